#pragma once

// The concept slides of a topic island (scene LearnScene): the topic's
// concepts one at a time on the concept page, with position dots, next and
// previous buttons and swipes, replay, a bookmark toggle, and on the last
// slide the play button that starts the question round.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "home/BookmarkStore.h"
#include "platform/Preferences.h"
#include "play/CommonForLearnRelearn.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;

struct LearnServices {
    GameManagerForGame& session;
    IPreferences& prefs;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    IMessages& messages;
};

// One position dot as drawn.
struct LearnSlideDot {
    std::string color;
    int32_t width = 0;
    int32_t height = 0;
    bool current = false;  // its inner mark shows
    bool operator==(const LearnSlideDot&) const = default;
    ZR_FIELDS(LearnSlideDot, ZR_F(color), ZR_F(width), ZR_F(height), ZR_F(current))
};

struct LearnSceneView {
    bool learnScreen = false;  // shown once the screen has opened
    std::string islandName;
    std::string conceptName;  // the slide's concept, for the accessible name
    int32_t currentSlide = 0;
    int32_t slideCount = 0;
    std::vector<LearnSlideDot> slideDots;
    bool backwardVisible = false;
    bool forwardVisible = false;
    bool playVisible = false;
    bool bookmarked = false;
    bool bookmarkEnabled = false;
    // Shown instead of the page when the island has no slides.
    std::string message;
    int32_t pageLoads = 0;  // one more for every load of the page
    bool operator==(const LearnSceneView&) const = default;
    ZR_FIELDS(LearnSceneView, ZR_F(learnScreen), ZR_F(islandName), ZR_F(conceptName),
              ZR_F(currentSlide), ZR_F(slideCount), ZR_F(slideDots), ZR_F(backwardVisible),
              ZR_F(forwardVisible), ZR_F(playVisible), ZR_F(bookmarked), ZR_F(bookmarkEnabled),
              ZR_F(message), ZR_F(pageLoads))
};

class LearnScreenUI {
  public:
    static constexpr int kSlides = 4;
    static constexpr const char* kCurrentDot = "#FF6B73";
    static constexpr const char* kOtherDot = "#295899";
    static constexpr const char* kNoSlides = "The slides of this island are not ready yet.";

    LearnScreenUI(LearnServices services, std::string contentAssetsBase);
    ~LearnScreenUI();
    LearnScreenUI(const LearnScreenUI&) = delete;
    LearnScreenUI& operator=(const LearnScreenUI&) = delete;

    // The screen's own web view (null while it has none).
    void SetWebView(IWebView* view) { page_.SetPageView(view); }
    CommonForLearnRelearn& page() { return page_; }

    // The screen opens on slide 0.
    void Open();

    // 1 next, 0 previous.
    void ForwardBackwardBtnClick(int decider);
    void SwipeHandler(int decider);
    void ReplayForLearnScreen();
    void PlayGameButtonClicked();
    void BackButtonClicked();
    // The bookmark toggle was switched to `on` by the student.
    void BookmarkToggled(bool on);

    const LearnSceneView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void PlayAudioVideoClip();
    bool Move(int decider, const char* nextEvent, const char* previousEvent);
    const ContentHandler::Concept* SlideConcept(int slide) const;
    // The concept the bookmark acts on: slide `slide` of the chapter's topic
    // at currentLevelNumber - 1, or of the topic shown when there is none.
    const ContentHandler::Concept* BookmarkConcept(int slide) const;
    void Track(const std::string& name, const std::string& slideId);
    void Changed();

    LearnServices s_;
    CommonForLearnRelearn page_;
    BookmarkStore bookmarks_;
    LearnSceneView view_;
    std::function<void()> listener_;
};

}  // namespace zr
