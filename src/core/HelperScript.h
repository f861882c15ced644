#pragma once

// HelperScript: the shared helper object of the screens. This part holds its
// display helpers (HelperScriptDisplay.cpp) and the scoring formulas of rounds
// and reports (HelperScriptScoring.cpp). Both are pure or read only the session
// state, so they are static; navigation and dialogs live in other files.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChapterPictureCache.h"
#include "data/records/ContentHandler.h"
#include "data/records/MainUserData.h"

namespace zr {

// One position dot as its view draws it.
struct SlideDot {
    std::string color;
    int width = 0;
    int height = 0;
    bool firstChildVisible = false;
    bool operator==(const SlideDot&) const = default;
};

// The two time settings the scores depend on (seconds).
struct QuestionTimeSettings {
    float timePerQuestion = 60;
    float timeToReadTheQuestion = 10;
};

class HelperScript {
  public:
    // ---- display ---------------------------------------------------------

    // Doubly escaped \n, \r, \t become spaces, "&colon" becomes ":".
    static std::string CreateGenericText(std::string_view mainString);
    // The first `count` characters and "..." when the text is longer;
    // characters are Unicode code points, so a cut never splits one.
    static std::string TakeFirstGivenNumberOfCharacterFromString(std::string_view str, int count);
    // "#RRGGBB" of the first subject word found in the slug.
    static std::string GetSubjectColor(std::string_view slug);
    // The quote of the day of the month; days without an entry (above 38, or
    // below 1) give the fallback quote.
    static std::string GetQuote(int date, std::string& authorName);
    // Index 0 to 7 of the avatar picture for an avatar name.
    static int AssignSpriteAccordingToName(std::string_view characterName);
    // The question record (JSON) as the question and solution pages receive
    // it (QuestionPages::DecodeForPage): always valid JSON.
    static std::string DecodeQuestionForPage(std::string_view commonDataForQuestionSolution);
    // Marks dot `counter` as the current one.
    static void SlideDotsHandler(std::vector<SlideDot>& slideDots, int counter);

    // ---- answer comparisons ------------------------------------------------
    // An answer as written in the content, upper case and without spaces
    // ("t " reads as "T").
    static std::string AnswerText(std::string_view answer);
    // Positions missing from one of the lists count as different.

    static int CalculateRightAttempted(const std::vector<std::string>& correctResponses,
                                       const std::vector<std::string>& userResponses);

    // Concepts of `topic` holding a wrongly answered question, in the order of
    // their first wrong answer.
    static std::vector<std::string> CalculateAllConceptMistakeLst(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects, const ContentHandler::Topic& topic);
    // The same over the topic `topicId` of the session's chapter (none found:
    // empty), or over the session's current topic.
    static std::vector<std::string> CalculateAllConceptMistakeLst(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects, std::string_view topicId);
    static std::vector<std::string> CalculateAllConceptMistakeLst(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects);

    // Concept id -> its last wrongly answered question id.
    static std::map<std::string, std::string> CalculateConceptLstWithQuestionIDs(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects, const ContentHandler::Topic& topic);
    static std::map<std::string, std::string> CalculateConceptLstWithQuestionIDs(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects, std::string_view topicId);
    static std::map<std::string, std::string> CalculateConceptLstWithQuestionIDs(
        const std::vector<std::string>& correctResponses,
        const std::vector<std::string>& userResponses,
        const std::vector<std::string>& mappedChildObjects);

    // The chapter pictures of this run (GetChapterSprite).
    ChapterPictureCache chapterPictureCache;

    void GetChapterSprite(IImageLoader& loader, const std::string& chapterID,
                          const std::string& imageURL, std::weak_ptr<ImageElement> image,
                          bool fadeIn) {
        chapterPictureCache.GetChapterSprite(loader, chapterID, imageURL, std::move(image), fadeIn);
    }

    // ---- scoring -----------------------------------------------------------
    // Island and treasure scores are single precision, knowledge wealth double.
    // The overloads without settings read them from the session.

    static QuestionTimeSettings SessionTimeSettings();

    // 40 when isConcept and the last answer is wrong, else
    // 100 - 10 * min(limit, wrong).
    static float CalculateCorrectionaccuracy(int wrongAttemptedQuestionsPerTopic, int limit,
                                             const std::vector<std::string>& userResponses,
                                             const std::vector<std::string>& correctResponses,
                                             bool isConcept);

    // At most 10: 10 at an average of the reading time or less, 0 at the full
    // time. 0 when nothing is right outside concept mode, and for no answers.
    static float CalculateTimeEfficiency(int rightAttemptedQuestionsPerTopic,
                                         const std::vector<float>& questionDataPerTopic,
                                         bool isConcept, QuestionTimeSettings settings);
    static float CalculateTimeEfficiency(int rightAttemptedQuestionsPerTopic,
                                         const std::vector<float>& questionDataPerTopic,
                                         bool isConcept);

    // (time efficiency + accuracy) / 110 * 100.
    static float CalculateScoreForTopicScreen(int rightAttemptedQuestionsPerTopic,
                                              int wrongAttemptedQuestionsPerTopic,
                                              const std::vector<float>& questionDataPerTopic,
                                              int limit, bool isConcept,
                                              const std::vector<std::string>& userResponses,
                                              const std::vector<std::string>& correctResponses,
                                              QuestionTimeSettings settings);
    static float CalculateScoreForTopicScreen(int rightAttemptedQuestionsPerTopic,
                                              int wrongAttemptedQuestionsPerTopic,
                                              const std::vector<float>& questionDataPerTopic,
                                              int limit, bool isConcept,
                                              const std::vector<std::string>& userResponses,
                                              const std::vector<std::string>& correctResponses);

    // truncate(knowledge_currency * 0.8 + (learning_currency / noOfIsland) * 0.2)
    // in double; 0 while the treasure is unplayed and the chapter incomplete.
    static int CalculateKnowledgeWealth(int knowledge_currency, int learning_currency,
                                        int noOfIsland, int chapterCompletion);

    // Diamonds of the home screen, from a user record or the session's.
    static int calculateDiamonds(const MainUserData::Root& user);
    static int calculateDiamonds();

    // ---- number conventions of the scores ------------------------------------
    // Whole numbers saturate at the int range; NaN gives 0.

    // Nearest whole number, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static int32_t RoundToEven(double v);
    // Drops the fraction toward zero.
    static int32_t Truncate(double v);
    // Integer division that gives 0 for a division by 0.
    static int32_t Divide(int64_t a, int64_t b);
};

}  // namespace zr
