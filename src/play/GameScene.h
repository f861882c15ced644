#pragma once

// GameUI: the question screen (GameScene). It shows one of its panels by the
// session's screenNameForGameScreen, starts the island round in GameScreen
// mode, asks before the round is left, and opens the report when the round
// has been recorded. In TreasureScreen mode it runs the chapter's treasure
// and opens the treasure report at its end. The retest and relearn modes are
// other screens' rounds; until they exist the screen says so and offers the
// way back. In RetestScreen and RelearnScreen modes it retests or shows the
// concept handed over from a list of mistakes.

#include <functional>
#include <memory>
#include <string>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "play/QuestionController.h"
#include "play/RelearnScreen.h"
#include "play/RetestQuestionController.h"
#include "play/TreasureQuestionController.h"

namespace zr {

struct GameUIView {
    bool gameScreen = false;
    bool relearnScreen = false;
    bool treasureScreen = false;
    bool retestScreen = false;
    // Shown instead of a round that cannot be played here yet.
    std::string unavailableText;
    bool operator==(const GameUIView&) const = default;
    ZR_FIELDS(GameUIView, ZR_F(gameScreen), ZR_F(relearnScreen), ZR_F(treasureScreen),
              ZR_F(retestScreen), ZR_F(unavailableText))
};

class GameUI : public IGameUI {
  public:
    static constexpr const char* kPerformanceOrWinKey = "PerformanceOrWin";
    static constexpr const char* kUnavailableText =
        "This round is not ready yet. Close it to go back to the island map.";

    GameUI(const RoundServices& services, INavigator& navigator, IConfirmationDialog& dialog);
    ~GameUI() override;
    GameUI(const GameUI&) = delete;
    GameUI& operator=(const GameUI&) = delete;

    // The screen has opened: one frame later the panel of the mode shows.
    void Open();
    void GameScreenActivate();
    void AfterGamePlayed() override;
    // The in-round relearn: the concept's slide over the round; done returns
    // to the solution still shown.
    void RelearnButtonClick() override;
    // The concept slide of the relearn (owned by the caller); without one the
    // round's relearn choice stays off.
    void SetRelearn(RelearnScreenUI* relearn) {
        relearn_ = relearn;
        questionController_.relearnOffered = relearn != nullptr;
    }
    // The close button (and the device back key).
    void BackButtonForGameScreen();
    // The screen goes: timers and sounds stop.
    void Leave();

    QuestionController& questionController() { return questionController_; }
    TreasureQuestionController& treasureController() { return treasureController_; }
    // The round on show: the treasure's in TreasureScreen mode, else the island's.
    QuestionHandler& activeRound() {
        if (treasureMode_) return treasureController_;
        return questionController_;
    }
    bool treasureMode() const { return treasureMode_; }
    RetestQuestionController& retestController() { return retestController_; }
    // The values the screen before handed over (storeValue), read when it opens.
    void SetHandedValues(std::vector<std::string> values) { handed_ = std::move(values); }
    const GameUIView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Changed();

    RoundServices services_;
    INavigator& navigator_;
    IConfirmationDialog& dialog_;
    QuestionController questionController_;
    TreasureQuestionController treasureController_;
    RetestQuestionController retestController_;
    std::vector<std::string> handed_;
    RelearnScreenUI* relearn_ = nullptr;
    bool treasureMode_ = false;
    GameUIView view_;
    TaskId opening_ = kNoTask;
    std::function<void()> listener_;
};

}  // namespace zr
