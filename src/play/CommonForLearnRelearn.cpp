/*
 * Shows one concept in a web page and passes the page's swipes on. ShowConcept stores the concept
 * as JSON and loads the page; when the page announces itself, the message handler decodes the JSON
 * and posts it back. The view is borrowed and can be swapped, so a generation token keeps a late
 * ready callback from touching an old view or a destroyed object.
 */
#include "play/CommonForLearnRelearn.h"

#include <utility>

#include "core/HelperScript.h"
#include "data/json/Record.h"

namespace zr {

namespace {

// RFC 3986 unreserved characters stay; everything else, "/" included, is escaped.
std::string EscapeSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up do not give a negative index into kHex. For example
        // "/" is 0x2F and becomes "%2F".
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // "." and ".." are path steps even when unescaped characters only.
    if (out == "." || out == "..") {
        std::string dots;
        for (size_t i = 0; i < out.size(); ++i) dots += "%2E";
        return dots;
    }
    return out;
}

}  // namespace

CommonForLearnRelearn::CommonForLearnRelearn(std::string contentAssetsBase)
    : base_(std::move(contentAssetsBase)) {}

CommonForLearnRelearn::~CommonForLearnRelearn() {
    // Takes the message handler, which captures this, off the view; the view must therefore still
    // exist here.
    SetPageView(nullptr);
}

void CommonForLearnRelearn::SetPageView(IWebView* view) {
    if (view == view_) return;
    if (view_ && subscribed_) view_->OnMessage(nullptr);
    subscribed_ = false;
    // Replacing the pointer frees the old token, so weak pointers held by waiting callbacks
    // expire. The number itself is not what they check.
    generation_ = std::make_shared<int>(*generation_ + 1);
    view_ = view;
}

void CommonForLearnRelearn::LoadPage() {
    if (!view_) return;
    IWebView* view = view_;
    auto load = [this, view] {
        view->LoadUrl(CONTROLS_HTML);
        // OnMessage replaces the earlier handler: registered exactly once.
        view->OnMessage([this](const std::string& message) { Controls_MessageEmitted(message); });
        subscribed_ = true;
    };
    if (view->IsReady()) {
        load();
        return;
    }
    // Weak, so that the waiting callback does not keep the token alive itself.
    std::weak_ptr<int> generation = generation_;
    view->OnReady([generation, load = std::move(load)] {
        if (!generation.expired()) load();
    });
}

void CommonForLearnRelearn::ShowConcept(const ContentHandler::Concept& concept_,
                                        std::string_view lang_pref) {
    // Must be set before LoadPage, because a ready view starts loading at once and the page is
    // answered from commonData.
    commonData = ToJson(ConceptForPage(concept_, lang_pref, base_));
    LoadPage();
}

void CommonForLearnRelearn::Controls_MessageEmitted(const std::string& message) {
    if (message == kInitialized) {
        // Decoding waits until now, so the page gets whatever commonData holds when it announces
        // itself.
        commonData = HelperScript::DecodeQuestionForPage(commonData);
        if (view_) view_->PostMessage(commonData);
    } else if (message == kLeftSwipe) {
        if (MySwipe) MySwipe(1);
    } else if (message == kRightSwipe) {
        if (MySwipe) MySwipe(0);
    }
}

void CommonForLearnRelearn::PauseMedia() {
    if (view_) view_->RunScript(kPauseMediaScript);
}

std::string CommonForLearnRelearn::GetMP4URL(const ContentHandler::Concept& concept_,
                                             std::string_view lang_pref, std::string_view base) {
    // The base is used unescaped. With base "b/", ref_id "r", concept_id "c", language "hi" and
    // video "v.mp4" the result is "b/r/c/hi/encoded/v.mp4"; with "en" the "hi" step drops out.
    std::string url(base);
    url += EscapeSegment(concept_.ref_id);
    url += '/';
    url += EscapeSegment(concept_.concept_id);
    if (lang_pref != "en") {
        url += '/';
        url += EscapeSegment(lang_pref);
    }
    url += "/encoded/";
    url += EscapeSegment(concept_.video);
    return url;
}

ContentHandler::Concept CommonForLearnRelearn::ConceptForPage(
    const ContentHandler::Concept& concept_, std::string_view lang_pref, std::string_view base) {
    // Works on a copy, so the caller's concept keeps its questions.
    ContentHandler::Concept page = concept_;
    page.question.clear();
    // Without a video file there is nothing to address; the page shows no player.
    page.video_url = concept_.video.empty() ? std::string() : GetMP4URL(concept_, lang_pref, base);
    return page;
}

}  // namespace zr
