#pragma once

// The bookmarks screen (scene Bookmarks): one tab per subject with bookmarked
// concept slides, the rows of the selected subject, deleting a row (from the
// screen and the store), and a slide viewer on the same screen that shows a
// bookmarked concept on the shared concept page.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "data/records/Bookmarks.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "play/CommonForLearnRelearn.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;

struct BookmarksServices {
    GameManagerForGame& session;
    IPreferences& prefs;
    SegmentAnalytics& analytics;
    INavigator& navigator;
    std::string contentAssetsBase;  // ends with "/"
};

struct SubjectBookmarkView {
    std::string title;
    bool isOn = false;
    bool interactable = true;  // a tab that is on cannot be pressed again
    std::string titleColor;
    std::string backgroundColor;
    bool operator==(const SubjectBookmarkView&) const = default;
    ZR_FIELDS(SubjectBookmarkView, ZR_F(title), ZR_F(isOn), ZR_F(interactable), ZR_F(titleColor),
              ZR_F(backgroundColor))
};

struct ConceptBookmarkView {
    std::string title;        // the rich text: chapter name in bold, concept name in grey
    std::string chapterName;  // the two parts of the title, for views without those tags
    std::string conceptName;  // in title case
    std::string numberText;   // "1.", "2.", ...
    int32_t index = 0;        // position within the subject's list
    bool operator==(const ConceptBookmarkView&) const = default;
    ZR_FIELDS(ConceptBookmarkView, ZR_F(title), ZR_F(chapterName), ZR_F(conceptName),
              ZR_F(numberText), ZR_F(index))
};

struct BookmarkViewerView {
    bool visible = false;  // the viewer's overlay
    std::string title;
    int32_t loads = 0;  // changes with every (re)start of the page
    bool operator==(const BookmarkViewerView&) const = default;
    ZR_FIELDS(BookmarkViewerView, ZR_F(visible), ZR_F(title), ZR_F(loads))
};

struct BookmarksView {
    std::vector<SubjectBookmarkView> tabs;
    std::vector<ConceptBookmarkView> conceptList;
    bool noBookmarksVisible = false;
    std::string noBookmarksText;
    BookmarkViewerView viewer;
    bool operator==(const BookmarksView&) const = default;
    ZR_FIELDS(BookmarksView, ZR_F(tabs), ZR_F(conceptList), ZR_F(noBookmarksVisible),
              ZR_F(noBookmarksText), ZR_F(viewer))
};

// The slide viewer of the bookmarks screen: its own page on its own view.
// One at a time: a newer viewer takes over from the older.
class BookmarkLearnScreenUI {
  public:
    static BookmarkLearnScreenUI* instance;

    BookmarkLearnScreenUI(std::string contentAssetsBase, BookmarkViewerView& view);
    ~BookmarkLearnScreenUI();
    BookmarkLearnScreenUI(const BookmarkLearnScreenUI&) = delete;
    BookmarkLearnScreenUI& operator=(const BookmarkLearnScreenUI&) = delete;

    void SetWebView(IWebView* view) { page_.SetPageView(view); }
    void StartDisplay(const ContentHandler::Concept& shown, std::string_view lang_pref);
    void ReplayBtnClickForLearnScreen();
    // Pauses the page's media, then hides the overlay.
    void BackToBookmarkScreen();

    CommonForLearnRelearn& page() { return page_; }

  private:
    CommonForLearnRelearn page_;
    BookmarkViewerView& view_;
    ContentHandler::Concept concept_;
    std::string lang_;
};

class BookmarksPopulator {
  public:
    static constexpr const char* kNoBookmarks =
        "No bookmarks yet. Tap the bookmark on a concept slide to keep it here.";
    static constexpr const char* kUnreadable =
        "Your bookmarks could not be read. They are kept as they are.";
    static constexpr const char* kActiveTitle = "#FFFFFF";
    static constexpr const char* kActiveBackground = "#FF6B73";
    static constexpr const char* kInactiveTitle = "#1F4FA8";
    static constexpr const char* kInactiveBackground = "#EEF4FF";

    explicit BookmarksPopulator(BookmarksServices services);
    ~BookmarksPopulator();
    BookmarksPopulator(const BookmarksPopulator&) = delete;
    BookmarksPopulator& operator=(const BookmarksPopulator&) = delete;

    // The screen opens: the store is read once, then the tabs are built.
    void Open();
    void PullDataFromPrefs();
    void PopulateSubjects();
    // A tab's toggle changed.
    void OnValueChange(int tab, bool value);
    void OnBookmarkSubjectClick(const std::vector<BookmarkedConcept>& concepts,
                                const std::string& subjectName);
    // The delete button of the row at `index`.
    void DeleteConceptFromBookmarks(int index);
    // The row at `index` pressed: the slide viewer shows its concept.
    void SetUpBookmarkScene(int index);
    void ReplayBtnClickForLearnScreen();
    void BackToBookmarkScreen();
    void BackButtonClick();

    // The concept name lower-cased, then each word capitalised.
    static std::string TitleCase(std::string_view name);
    static std::string RowTitle(const std::string& chapterName, const std::string& conceptName);

    // The loaded bookmarks.
    const BookmarkDataWrapper& bookmarks() const { return bookmarks_; }
    BookmarkLearnScreenUI& viewer() { return viewer_; }
    const BookmarksView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    // The loaded entry of the tab that is on; null when none is.
    BookmarkData* ActiveEntry();
    void RemoveLocally(const std::string& subjectSlug, int index);
    void UpdateConceptIndexes(int index);
    void CleanConceptList();
    void SetState(int tab, bool isActive);
    void Track(const std::string& name, const JsonObject& extra, bool screen = false);
    void Changed();

    BookmarksServices s_;
    BookmarksView view_;
    BookmarkLearnScreenUI viewer_;
    BookmarkDataWrapper bookmarks_;
    bool readable_ = true;
    // For each tab, its entry in `bookmarks_`.
    std::vector<size_t> tabEntries_;
    std::function<void()> listener_;
};

}  // namespace zr
