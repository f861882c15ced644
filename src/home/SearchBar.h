#pragma once

// The search panel of the home screen: chapters and islands of the loaded
// content found by name, the recent searches while the query is empty, and
// the filter sheet (chapters, islands or both). A result opens its chapter,
// or the chapter at the island, through the home screen.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "data/records/ContentHandler.h"
#include "data/records/Search.h"
#include "platform/Preferences.h"

namespace zr {

class GameManagerForGame;
class SegmentAnalytics;
class SoundPrefs;

// One result row of the pool; free when hidden.
struct SearchResultView {
    bool visible = false;
    std::string typeLabel;     // "CHAPTER" or "ISLAND"
    std::string rootOfSearch;  // the path
    std::string searchName;
    bool canPlay = false;
    bool operator==(const SearchResultView&) const = default;
    ZR_FIELDS(SearchResultView, ZR_F(visible), ZR_F(typeLabel), ZR_F(rootOfSearch),
              ZR_F(searchName), ZR_F(canPlay))
};

struct SearchFilterSheetView {
    bool visible = false;  // filterScreen
    bool islandFilter = false;
    bool chapterFilter = false;
    bool bothIslandChapterFilter = true;
    bool operator==(const SearchFilterSheetView&) const = default;
    ZR_FIELDS(SearchFilterSheetView, ZR_F(visible), ZR_F(islandFilter), ZR_F(chapterFilter),
              ZR_F(bothIslandChapterFilter))
};

struct SearchBarView {
    std::string searchInputField;
    std::string searchResultText;  // the heading
    bool showingRecent = false;
    // The pool; rows are taken in order, so the shown rows come first.
    std::vector<SearchResultView> searchedResults;
    int32_t shownCount = 0;
    SearchFilterSheetView filterScreen;
    bool operator==(const SearchBarView&) const = default;
    ZR_FIELDS(SearchBarView, ZR_F(searchInputField), ZR_F(searchResultText), ZR_F(showingRecent),
              ZR_F(searchedResults), ZR_F(shownCount), ZR_F(filterScreen))
};

// How a result is opened: the home screen's two entry points.
struct SearchOpeners {
    std::function<void(const ContentHandler::Chapter&, const std::string& subjectName)>
        OpenContinueChapterFromHomeScreen;
    std::function<void(const ContentHandler::Chapter&, const std::string& subjectName,
                       const std::string& topic_name)>
        OpenContinueTopicFromHomeScreen;
};

class SearchBar {
  public:
    using Searches = SearchRecords::Searches;
    using Filters = SearchRecords::Filters;

    static constexpr size_t kInitialPool = 50;
    static constexpr size_t kMaxRecent = 4;
    static constexpr size_t kPathCharacters = 40;
    static constexpr const char* kRecentHeading = "Recent Searches";
    static constexpr const char* kNoResult = "No Result Found";

    SearchBar(GameManagerForGame& session, IPreferences& prefs, SegmentAnalytics& analytics,
              SoundPrefs& sounds, SearchOpeners openers);

    // Lower case, blanks at both ends removed, then every space removed.
    static std::string Normalise(std::string_view text);

    // The keys of the stored recent list and filter choice.
    std::string RecentSearchKey() const;
    std::string FiltersKey() const;

    // The panel is shown: the filters from the store, the query emptied, the
    // recent searches; rebuilds the name index of the loaded content.
    void InitSearchBar();
    // The query typed; runs the search.
    void SetQuery(const std::string& text);
    void UpdateSearchList();
    void ShowRecentSearch();
    void UpdateRecentSearchList(const Searches& searched);
    // A result row pressed, by its position in the pool.
    void PressResult(int index);

    // The filter sheet.
    void PageFilterClick();
    void SetFilter(int which);  // 0 islands, 1 chapters, 2 both
    void ClearFilter();
    void FilterSearch();
    // Closed without applying: the toggles go back to the applied state.
    void CloseFilterSheet();
    // true: read the stored state into the toggles; false: store the toggles.
    void SaveLoadFilters(bool loadFilterData);

    const std::vector<Searches>& recentSearched() const { return recentSearched_; }
    const Filters& filters() const { return filters_; }
    const SearchBarView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    // One name of the loaded content, normalised once per showing of the panel.
    struct Entry {
        std::string normalised;
        bool isChapter = false;
        uint32_t subject = 0;
        uint32_t chapter = 0;
        uint32_t topic = 0;
    };
    // What a shown row opens.
    struct RowTarget {
        bool isChapter = false;
        uint32_t subject = 0;
        uint32_t chapter = 0;
        std::string name;
    };

    void BuildIndex();
    // Shows a row for a name that matched (the filters unless skipped).
    void GenerateFoundResult(bool isChapter, uint32_t subject, uint32_t chapter,
                             const std::string& name, bool skipFilter);
    size_t GetObjectFromPool();
    void ResetPool();
    const std::string& PathText(bool isChapter, uint32_t subject, uint32_t chapter);
    void Heading();
    void Track(const std::string& name, const JsonObject& extra = {});
    void Changed();

    GameManagerForGame& session_;
    IPreferences& prefs_;
    SegmentAnalytics& analytics_;
    SoundPrefs& sounds_;
    SearchOpeners openers_;

    SearchBarView view_;
    std::vector<RowTarget> targets_;  // beside the pool's rows
    std::vector<Searches> recentSearched_;
    Filters filters_;  // as applied (the sheet's toggles are in the view)
    std::vector<Entry> index_;
    // The path text of each chapter's islands, cut; built with the index.
    std::vector<std::vector<std::string>> islandPaths_;
    std::vector<std::string> subjectPaths_;
    std::string scratch_;
    // The content the index was built from (a syllabus switch replaces it).
    std::pair<const void*, size_t> indexed_{nullptr, 0};
    std::function<void()> listener_;
};

}  // namespace zr
