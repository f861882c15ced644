// The search panel on doubles: preferences in memory, analytics recorded, the
// home screen's two openers recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/SoundPrefs.h"
#include "home/SearchBar.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

// The id doubles as the slug, and topic ids join it to the name, as in "c1-Inertia". Any subject
// other than "phy" gets the Hindi name.
ContentHandler::Chapter Chapter(const std::string& subject, const std::string& id,
                                const std::string& name, std::vector<std::string> topics) {
    ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = name;
    c.slug = id;
    c.subject_id = subject;
    c.subject_name = subject == "phy" ? "Physics" : "हिंदी";
    for (const auto& t : topics) {
        ContentHandler::Topic topic;
        topic.topic_id = id + "-" + t;
        topic.topic_name = t;
        c.topic.push_back(topic);
    }
    return c;
}

// Both openers write to one list. The chapter opener leaves `island` empty, so a test can tell
// which of the two was called.
struct SearchHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    struct Opened {
        std::string chapter, subject, island;
    };
    std::vector<Opened> opened;
    SearchBar search{session, prefs, analytics, sounds,
                     SearchOpeners{
                         [this](const ContentHandler::Chapter& c, const std::string& s) {
                             opened.push_back({c.chapter_id, s, ""});
                         },
                         [this](const ContentHandler::Chapter& c, const std::string& s,
                                const std::string& t) { opened.push_back({c.chapter_id, s, t}); }}};

    // The content goes into the session after `search` is constructed, so each test calls
    // InitSearchBar() itself, once its own changes to content or preferences are in place.
    SearchHarness() {
        ContentHandler::Subject physics;
        physics.subject_id = "phy";
        physics.subject_name = "Physics";
        physics.chapter = {Chapter("phy", "c1", "Newton's Laws", {"Inertia", "Force and Mass"}),
                           Chapter("phy", "c2", "Light", {"Mirrors", "Lenses", "Laws of Reflection"})};
        ContentHandler::Subject hindi;
        hindi.subject_id = "hin";
        hindi.subject_name = "हिंदी";
        hindi.chapter = {Chapter("hin", "c3", "गति के नियम", {"बल और गति"})};
        session.currentContentData.content.subjects = {physics, hindi};
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        const auto& v = search.view();
        // searchedResults is a pool of rows that can be longer than the current result, so only
        // the first shownCount rows are read. Rows past them may be left over from an earlier
        // search.
        for (int i = 0; i < v.shownCount; ++i) {
            const auto& row = v.searchedResults[static_cast<size_t>(i)];
            out.push_back(row.typeLabel + " " + row.searchName);
        }
        return out;
    }
    std::vector<std::string> Search(const std::string& query) {
        search.SetQuery(query);
        return Names();
    }
};

using Names = std::vector<std::string>;

TEST(SearchBar, NormalisedNamesMatchIgnoringCaseAndSpaces) {
    // Spaces go everywhere, but a tab inside the text stays; the line break at the end is trimmed.
    // Lower case also covers letters outside ASCII, as the next line shows.
    EXPECT_EQ(SearchBar::Normalise("  New Ton's\tLAWS \n"), "newton's\tlaws");
    EXPECT_EQ(SearchBar::Normalise("\xC3\x89t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // Été
    EXPECT_EQ(SearchBar::Normalise("  "), "");

    SearchHarness h;
    h.search.InitSearchBar();
    const std::pair<const char*, Names> cases[] = {
        {"new ton", {"CHAPTER Newton's Laws"}},
        {"LAWS", {"CHAPTER Newton's Laws", "ISLAND Laws of Reflection"}},
        {" forceand MASS ", {"ISLAND Force and Mass"}},
        {"गति", {"CHAPTER गति के नियम", "ISLAND बल और गति"}},
        {"के  नि", {"CHAPTER गति के नियम"}},
        {"gravity", {}},
    };
    // All cases run on one search bar, so each query also has to replace the rows of the one
    // before. A match may start anywhere in the normalised name: "forceand MASS" becomes
    // "forceandmass".
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(query);
        EXPECT_EQ(h.Search(query), expected);
        EXPECT_EQ(h.search.view().searchResultText,
                  expected.empty() ? std::string("No Result Found")
                                   : "Result Found : " + std::to_string(expected.size()));
    }
    // Only blanks: everything, in content order.
    EXPECT_EQ(h.Search("   ").size(), 9u);
    EXPECT_EQ(h.Names().front(), "CHAPTER Newton's Laws");
}

TEST(SearchBar, PathsAreCutAndThePoolGrows) {
    SearchHarness h;
    // A reference into the session: the changes have to be made before InitSearchBar() below.
    auto& subjects = h.session.currentContentData.content.subjects;
    subjects[0].subject_name = "Physics and the Natural World";  // 29 characters
    std::vector<std::string> islands;
    for (int i = 0; i < 60; ++i) islands.push_back("Wave " + std::to_string(i));
    subjects[0].chapter.push_back(Chapter("phy", "c9", "Sound and Its Travel", islands));
    h.search.InitSearchBar();
    // The chapter's own name has no "wave" in it, so the 60 results are all islands.
    EXPECT_EQ(h.Search("wave").size(), 60u);
    const auto& v = h.search.view();
    EXPECT_EQ(v.searchedResults.size(), 60u) << "more than 50 results add rows";
    // The path is cut after 40 characters and the dots are added: 29 for the subject, 3 for the
    // separator and 8 for "Sound an".
    EXPECT_EQ(v.searchedResults[0].rootOfSearch, "Physics and the Natural World > Sound an...");
    EXPECT_EQ(h.Search("light").front(), "CHAPTER Light");
    // `v` is a reference and shows the new search. A chapter's path is its subject alone, and the
    // name is not cut. The second row stays in the pool, hidden.
    EXPECT_EQ(v.searchedResults[0].rootOfSearch, "Physics and the Natural World");
    EXPECT_FALSE(v.searchedResults[1].visible);
}

TEST(SearchBar, FiltersListOnlyTheirKindAndAreStored) {
    SearchHarness h;
    h.search.InitSearchBar();
    EXPECT_TRUE(h.search.view().filterScreen.bothIslandChapterFilter);
    h.search.SetQuery("laws");
    h.search.PageFilterClick();
    EXPECT_TRUE(h.search.view().filterScreen.visible);
    // SetFilter() changes the choice on the sheet; FilterSearch() applies it, stores it, closes
    // the sheet and lists the current query again. The chapter "Newton's Laws" matches "laws" too
    // but now drops out.
    h.search.SetFilter(0);  // islands
    h.search.FilterSearch();
    EXPECT_FALSE(h.search.view().filterScreen.visible);
    EXPECT_EQ(h.Names(), (Names{"ISLAND Laws of Reflection"}));
    EXPECT_EQ(h.search.view().searchResultText, "Result Found : 1");
    EXPECT_EQ(h.Stored(h.search.FiltersKey()),
              R"({"islandFilter":true,"chapterFilter":false,"bothIslandChapterFilter":false})");
    const auto& apply = h.analyticsClient.Last("kriv_search_page_filter_apply");
    EXPECT_EQ(test::RecordingAnalytics::Value(apply.properties, "island_filter_state"), "true");
    EXPECT_EQ(test::RecordingAnalytics::Value(apply.properties, "chapter_island_filter_state"),
              "false");

    // Changed on the sheet but closed without applying: nothing changes.
    h.search.PageFilterClick();
    // Filter 1 is chapters. Closing the sheet throws the choice away, so the islands filter
    // applied before is back.
    h.search.SetFilter(1);
    h.search.CloseFilterSheet();
    EXPECT_TRUE(h.search.view().filterScreen.islandFilter);
    // Clear puts both back on the sheet.
    h.search.PageFilterClick();
    // Clearing does not store anything until it is applied, which is why the second search bar
    // below still starts with the islands filter.
    h.search.ClearFilter();
    EXPECT_TRUE(h.search.view().filterScreen.bothIslandChapterFilter);

    // The next showing reads the stored state.
    SearchBar again{h.session, h.prefs, h.analytics, h.sounds, {}};
    again.InitSearchBar();
    EXPECT_TRUE(again.view().filterScreen.islandFilter);
}

TEST(SearchBar, UnusableStoredFiltersFallBackToBothAndAreKeptAside) {
    // Three ways to be unusable: text that is not JSON, two filters on at once, and no filter on
    // at all.
    for (const char* stored : {"{not json", R"({"islandFilter":true,"chapterFilter":true})",
                               R"({"bothIslandChapterFilter":false})"}) {
        SCOPED_TRACE(stored);
        // A new harness for each case, so the text set aside by one cannot satisfy the check of
        // the next.
        SearchHarness h;
        h.prefs.SetString(h.search.FiltersKey(), stored);
        h.search.InitSearchBar();
        EXPECT_EQ(h.search.filters(), SearchBar::Filters{});
        // Both kinds are listed again: one chapter and one island match.
        EXPECT_EQ(h.Search("laws").size(), 2u);
        EXPECT_EQ(h.Stored(h.search.FiltersKey() + " Unreadable"), stored);
    }
}

TEST(SearchBar, RecentSearchesStartWithTheFirstIslandsAndDropTheOldest) {
    SearchHarness h;
    h.search.InitSearchBar();
    const auto& v = h.search.view();
    EXPECT_EQ(v.searchResultText, "Recent Searches");
    // With nothing stored, the list starts with the first four islands in content order: two from
    // the first chapter and two from the second. Chapters are passed over.
    EXPECT_EQ(h.Names(), (Names{"ISLAND Inertia", "ISLAND Force and Mass", "ISLAND Mirrors",
                                "ISLAND Lenses"}));
    // The first 78 characters are the opening bracket and one whole entry up to its closing brace,
    // so this pins the field names and their order without spelling out the other three.
    EXPECT_EQ(h.Stored(h.search.RecentSearchKey()).substr(0, 78),
              R"([{"isChapter":false,"subjectID":"phy","chapterID":"c1","searchName":"Inertia"})");
    EXPECT_EQ(h.search.RecentSearchKey(), "9876543210CBSEVI BRecentSearch");

    // An island already in the list: the list stays; it opens at the island.
    h.search.PressResult(1);
    EXPECT_EQ(h.search.recentSearched().size(), 4u);
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_EQ(h.opened[0].chapter, "c1");
    EXPECT_EQ(h.opened[0].subject, "Physics");
    // The opener is handed the island's name, not its id, which would be "c1-Force and Mass".
    EXPECT_EQ(h.opened[0].island, "Force and Mass");
    EXPECT_EQ(h.session.currentChapterName, "Newton's Laws");

    // A new chapter: the oldest goes, the chapter comes last.
    h.search.SetQuery("गति के");
    h.search.PressResult(0);
    EXPECT_EQ(h.opened.back().island, "");
    EXPECT_EQ(h.opened.back().subject, "हिंदी");
    EXPECT_EQ(h.session.subjectID, "hin");
    // An empty query brings back the recent searches, whereas a query of blanks lists the whole
    // content.
    h.search.SetQuery("");
    EXPECT_EQ(h.Names(), (Names{"ISLAND Force and Mass", "ISLAND Mirrors", "ISLAND Lenses",
                                "CHAPTER गति के नियम"}));

    // With the chapter filter on, the recent islands are not listed.
    h.search.SetFilter(1);
    // The query is still empty here, so the filter works on the recent list and leaves only the
    // chapter.
    h.search.FilterSearch();
    EXPECT_EQ(h.Names(), (Names{"CHAPTER गति के नियम"}));
}

TEST(SearchBar, UnreadableOrForeignRecentSearches) {
    SearchHarness h;
    const std::string key = h.search.RecentSearchKey();
    // Cut off in the middle of a value, so it cannot be parsed.
    h.prefs.SetString(key, "[{\"isChapter\":tru");
    h.search.InitSearchBar();
    EXPECT_EQ(h.search.view().shownCount, 4) << "a new starter list";
    EXPECT_EQ(h.Stored(key + " Unreadable"), "[{\"isChapter\":tru");

    // One of another syllabus is kept, but not shown.
    h.prefs.SetString(key, R"([{"isChapter":true,"subjectID":"gone","chapterID":"x","searchName":"Old"},)"
                           R"({"isChapter":true,"subjectID":"phy","chapterID":"c2","searchName":"Light"}])");
    // Initialising the same search bar again reads the preferences anew, in place of the starter
    // list.
    h.search.InitSearchBar();
    EXPECT_EQ(h.Names(), (Names{"CHAPTER Light"}));
    // Both entries stay in the list; the one whose subject "gone" is not in the content is only
    // left out of the rows.
    EXPECT_EQ(h.search.recentSearched().size(), 2u);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_search_page_load");
}

}  // namespace
}  // namespace zr
