#pragma once

// RelearnScreenUI: a concept's slide again, over the question screen. In a
// round (after a wrong answer or a time over) its done button returns to the
// solution still shown; from a list of mistakes (RelearnScreen mode) it
// offers the retest of the concept, and its back button leaves to the list.

#include <functional>
#include <string>
#include <vector>

#include "data/json/Record.h"
#include "play/CommonForLearnRelearn.h"

namespace zr {

class GameManagerForGame;
class IAudio;
class INavigator;

struct RelearnView {
    bool relearnScreen = false;
    bool relearnBackButton = false;       // list mode
    bool relearnBackArrowButton = false;  // in-round
    bool retestButtonForRelearnScreen = false;
    bool doneButtonForRelearnScreen = false;
    std::string conceptName;
    std::string notice;  // the concept cannot be shown
    bool operator==(const RelearnView&) const = default;
    ZR_FIELDS(RelearnView, ZR_F(relearnScreen), ZR_F(relearnBackButton),
              ZR_F(relearnBackArrowButton), ZR_F(retestButtonForRelearnScreen),
              ZR_F(doneButtonForRelearnScreen), ZR_F(conceptName), ZR_F(notice))
};

class RelearnScreenUI {
  public:
    static constexpr const char* kNotFoundNotice =
        "This concept cannot be shown: it is not in the island's content. Go back and choose "
        "another mistake.";

    RelearnScreenUI(GameManagerForGame& session, IAudio& audio, INavigator& navigator,
                    std::string contentAssetsBase);

    void SetPageView(IWebView* view) { page_.SetPageView(view); }
    CommonForLearnRelearn& page() { return page_; }

    // In a round: the slide of concept `conceptNumber` of the current topic.
    void InRound(int conceptNumber, std::function<void()> back);
    // From a list of mistakes: storeValue = {topic id, concept id}; `retest`
    // opens the retest of that concept. False when the concept is not there.
    bool LearnConceptButtonClicked(const std::vector<std::string>& storeValue,
                                   std::function<void()> retest);
    void ReplayBtnClickForLearnScreen();
    // Done and the back arrow of the in-round relearn: back to the round.
    void BackButtonForRelearnGameScreen();
    // The list mode's back button: to the list it came from.
    void BackButtonForListMode();
    void OpenRetestScreen();

    int conceptNumber = 0;

    const RelearnView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Changed();

    GameManagerForGame& session_;
    IAudio& audio_;
    INavigator& navigator_;
    CommonForLearnRelearn page_;
    RelearnView view_;
    std::function<void()> back_;
    std::function<void()> retest_;
    std::function<void()> listener_;
};

}  // namespace zr
