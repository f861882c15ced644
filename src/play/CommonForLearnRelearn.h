#pragma once

// The concept page shared by every screen that shows a concept slide (the
// slides before a round, relearning during a round, a bookmarked concept):
// the packaged page, the concept it is sent once it announces itself, its
// swipes, and the video address of a concept.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/records/ContentHandler.h"
#include "platform/WebView.h"

namespace zr {

class CommonForLearnRelearn {
  public:
    // The packaged page.
    static constexpr const char* CONTROLS_HTML = "streaming-assets://concept/concept.html";
    // What the page posts.
    static constexpr const char* kInitialized = "CONTROLS_INITIALIZED";
    static constexpr const char* kLeftSwipe = "LEFT_SWIPE";
    static constexpr const char* kRightSwipe = "RIGHT_SWIPE";
    static constexpr const char* kPauseMediaScript =
        "document.querySelectorAll('video, audio').forEach(mediaElement => "
        "mediaElement.pause())";

    // `contentAssetsBase` is the content-assets address, ending with "/".
    explicit CommonForLearnRelearn(std::string contentAssetsBase);
    ~CommonForLearnRelearn();
    CommonForLearnRelearn(const CommonForLearnRelearn&) = delete;
    CommonForLearnRelearn& operator=(const CommonForLearnRelearn&) = delete;

    // The concept to show, as JSON; decoded and cleaned when the page is ready.
    std::string commonData;
    // 1: swipe to the next slide, 0: to the previous one. May be unset.
    std::function<void(int)> MySwipe;

    // The view the page is loaded into; it must outlive this object or be
    // replaced (null: none) before it goes.
    void SetPageView(IWebView* view);
    IWebView* pageView() const { return view_; }

    // Loads the page once the view is ready; the page is then sent `commonData`.
    void LoadPage();
    // Sets `commonData` to the concept as the page shows it, then loads the page.
    void ShowConcept(const ContentHandler::Concept& concept_, std::string_view lang_pref);
    void Controls_MessageEmitted(const std::string& message);
    // Pauses every video and audio of the page.
    void PauseMedia();

    // base + ref_id + "/" + concept_id [+ "/" + lang when not "en"] +
    // "/encoded/" + video. Each part is escaped as one path segment, so no
    // part can change the address's path.
    static std::string GetMP4URL(const ContentHandler::Concept& concept_,
                                 std::string_view lang_pref, std::string_view base);
    std::string GetMP4URL(const ContentHandler::Concept& concept_,
                          std::string_view lang_pref) const {
        return GetMP4URL(concept_, lang_pref, base_);
    }
    // The concept as sent to the page: every field, `video_url` the video
    // address (empty without a video), no questions.
    static ContentHandler::Concept ConceptForPage(const ContentHandler::Concept& concept_,
                                                  std::string_view lang_pref,
                                                  std::string_view base);

  private:
    std::string base_;
    IWebView* view_ = nullptr;
    bool subscribed_ = false;
    // Ready callbacks of an earlier view or of a gone object do nothing.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace zr
