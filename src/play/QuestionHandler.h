#pragma once

// QuestionHandler: what the island round and the treasure round share: the
// round's answers and counters, which become progress statements and
// user-record figures, and the per-question machinery (the one-second timer
// with its warning, recording a wrong answer or a time over, the solution
// panel). The machinery needs the round's services; a handler made without
// them only records.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HelperScript.h"
#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuestionData.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "play/AnimationManager.h"
#include "sync/ProgressUpload.h"

namespace zr {

class GameManagerForGame;
class QuestionPages;
class SegmentAnalytics;

// What a question round uses; all outlive it.
struct RoundServices {
    GameManagerForGame& session;
    IPreferences& preferences;
    IScheduler& scheduler;
    IClock& clock;
    IAudio& audio;
    IRandom& random;
    IProgressUpload& upload;
    SegmentAnalytics& analytics;
    QuestionPages& pages;
};

// The question screen as drawn: answer buttons, timer, solution panel and
// its choices.
struct QuestionRoundView {
    bool trueButtonInteractable = false;
    bool falseButtonInteractable = false;
    std::string trueButtonColor = "normal";  // "normal", "right" or "wrong"
    std::string falseButtonColor = "normal";
    bool rightWrongTextVisible = false;
    std::string rightWrongText;
    std::string timerText;
    float timerFillAmount = 0;     // 0 to 1 of the time used
    bool timerObjectVisible = true;
    bool timerTextShown = true;    // off during the warning blink's hidden phases
    bool timerWarning = false;     // the last five seconds
    bool questionViewVisible = true;
    bool solutionPanelVisible = false;
    bool solutionViewVisible = false;
    // The panel's first child: in place (true) or below, out of sight,
    // reached over solutionSlideSeconds.
    bool solutionSlidIn = false;
    double solutionSlideSeconds = 0;
    bool retestButtonVisible = true;  // replay
    bool relearnButtonVisible = true;
    bool relearnButtonInteractable = false;  // only where the screen has a relearn
    bool skipButtonVisible = true;
    bool retriesExhaustedTextVisible = false;
    std::string retriesExhaustedText;
    bool touchBlockerVisible = false;  // raycastBlockerForQuestionAndTreasureQuestionScreen
    int32_t questionIndicator = 0;     // the concept asked, among questionIndicatorCount
    int32_t questionIndicatorCount = 4;
    std::string answerText;  // the question's correct answer (not shown)
    std::string questionID;
    std::string islandName;
    // A clear message when the island cannot be played; empty otherwise.
    std::string notice;
    bool operator==(const QuestionRoundView&) const = default;
    ZR_FIELDS(QuestionRoundView, ZR_F(trueButtonInteractable), ZR_F(falseButtonInteractable),
              ZR_F(trueButtonColor), ZR_F(falseButtonColor), ZR_F(rightWrongTextVisible),
              ZR_F(rightWrongText), ZR_F(timerText), ZR_F(timerFillAmount),
              ZR_F(timerObjectVisible), ZR_F(timerTextShown), ZR_F(timerWarning),
              ZR_F(questionViewVisible), ZR_F(solutionPanelVisible), ZR_F(solutionViewVisible),
              ZR_F(solutionSlidIn), ZR_F(solutionSlideSeconds), ZR_F(retestButtonVisible),
              ZR_F(relearnButtonVisible), ZR_F(relearnButtonInteractable),
              ZR_F(skipButtonVisible), ZR_F(retriesExhaustedTextVisible),
              ZR_F(retriesExhaustedText), ZR_F(touchBlockerVisible), ZR_F(questionIndicator),
              ZR_F(questionIndicatorCount), ZR_F(answerText), ZR_F(questionID),
              ZR_F(islandName), ZR_F(notice))
};

class QuestionHandler {
  public:
    QuestionHandler(GameManagerForGame& session, IPreferences& preferences, IClock& clock,
                    IProgressUpload& upload)
        : session_(session), preferences_(preferences), clock_(clock), upload_(upload) {}
    // With the per-question machinery.
    explicit QuestionHandler(const RoundServices& services);
    virtual ~QuestionHandler();
    QuestionHandler(const QuestionHandler&) = delete;
    QuestionHandler& operator=(const QuestionHandler&) = delete;

    // ---- the round's answers -------------------------------------------------
    int rightAttemptedQuestion = 0;
    int wrongAttemptedQuestion = 0;  // timeouts included
    float timeTakenToPlay = 0;       // seconds of the whole round
    std::vector<QuestionData> questionData;

    // ---- subject counts --------------------------------------------------------
    // Topics of all chapters, and chapters, of the current subject in the feed.
    int NoOfIslandsPerSubject() const;
    int NoOfChapterssPerSubject() const;
    // Over the chapter records: topic records, plus 1 per completed treasure.
    static int CalculateSubjectCompletion(const MainUserData::SubjectDetail& sub);
    // round(CalculateSubjectCompletion / (islands + chapters) * 100); 0 when
    // the subject has no islands in the feed.
    int SubjectCompletion(const MainUserData::SubjectDetail& sub) const;

    // ---- treasure ------------------------------------------------------------
    // After every treasure answer: stores the treasure statement; at the tenth
    // answer also sends it and records the chapter's knowledge figures.
    void SavingTreasureDataAfterPlayedTreasure();
    void UpdateUserTreasureData(double timeTakenToPlay, int knowledge_currency,
                                int knowledge_wealth);

    static constexpr int kAnswersPerTreasure = 10;

    // ---- the per-question machinery (with the round's services) ----------------

    static constexpr const char* kFiveSecondSound = "AudioClips/Android/FiveSecondTimer";
    static constexpr double kFlickerWait = 0.25;
    static constexpr double kSolutionSlideSeconds = 0.3;
    static constexpr const char* kRetriesExhaustedText =
        "No more replays left for this island. Skip to see your report.";

    bool canTimerStart = false;
    float timeRemainingToQuestion = 0;
    float currentTime = 0;
    std::string questionResult;  // the correct answer of the question shown, upper case
    std::string questionID;
    int totalIncorrect = 0;  // since the screen opened, never reset while it is open

    // One second of the question shown.
    void OnUpdate(bool arePlayingTreasure);
    void CallbackForTimeResetter(bool arePlayingTreasure, bool isTimeOver);
    void WrongAnswerOrTimeOver(bool arePlayingTreasure);
    void ShowSolutionForGameScreenAndTreasureScreen(bool arePlayingTreasure, bool isTimeOver);
    void ButtonIntractability(const std::string& userAnswer, bool isRightAttempted);
    void SaveQuestionData();
    void ResetTimerIntractableTrueFalseAndGameScreenColor();
    void FlickerTimer();
    // The tick: the first at once, then every second.
    void StartTick(bool arePlayingTreasure);
    void StopTick();
    // The screen goes: the tick, the blink, the sounds and the animation stop.
    void Leave();
    // The application went to the background (true) or came back: no time
    // passes for the question meanwhile.
    void OnApplicationPause(bool paused);

    AnimationManager* animationManager() { return animation_.get(); }
    const QuestionRoundView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  protected:
    void Changed();
    // round(100 x seconds used) / 100.
    float SecondsTaken() const;
    // The concept id of the question shown, for the events.
    virtual std::string SlideId() const { return {}; }
    // The round's events carry the island's properties (the treasure's do not).
    virtual bool IslandEvents() const { return true; }
    // Chapter and island properties, `extra`, then the user's.
    void Track(const std::string& eventName, const JsonObject& extra);
    // After the solution is shown, in the island round only.
    virtual void OfferChoices(bool /*isTimeOver*/) {}


    // The answer lists of questionData, as a statement holds them.
    struct AnswerLists {
        std::vector<std::string> questionIds;
        std::vector<std::string> correctAnswers;
        std::vector<std::string> givenAnswers;
        std::vector<int32_t> milliseconds;
        std::vector<float> seconds;
        float sumOfSeconds = 0;
    };
    AnswerLists BuildAnswerLists() const;

    // A statement with every field both kinds share, written now.
    MainSavedData::Root BuildStatement(const AnswerLists& answers) const;

    // The subject record of the current subject (by slug), or nullptr.
    MainUserData::SubjectDetail* FindCurrentSubject() const;
    static MainUserData::Chapter* FindChapterBySlug(MainUserData::SubjectDetail& subject,
                                                    const std::string& slug);
    // Subject and user totals as sums of their children.
    static void SumSubjectTotals(MainUserData::SubjectDetail& subject);
    static void SumUserTotals(MainUserData::Root& user);
    void StoreUserRecord() const;

    QuestionTimeSettings TimeSettings() const;

    // Seconds to milliseconds, the fraction cut off (single precision).
    static int32_t Milliseconds(float seconds);

    GameManagerForGame& session_;
    IPreferences& preferences_;
    IClock& clock_;
    IProgressUpload& upload_;

    // The per-question machinery's services and state.
    std::optional<RoundServices> round_;
    std::unique_ptr<AnimationManager> animation_;
    QuestionRoundView view_;
    TaskId tick_ = kNoTask;
    bool tickTreasure_ = false;
    bool pausedTick_ = false;  // the tick was running when the application paused
    std::vector<TaskId> flicker_;
    std::function<void()> listener_;
};

}  // namespace zr
