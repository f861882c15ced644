// The bookmarks screen on preferences in memory and a page-less web view.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "data/json/JsonWriter.h"
#include "home/BookmarkStore.h"
#include "home/BookmarksPopulator.h"
#include "support/FakeWebView.h"

namespace zr {
namespace {

using test::RecordingAnalytics;

// The ids follow from `id`: "c1" gives "ref-c1", "c1.webm" and the question "q-c1". The video
// address checked later is built from these. The question is there so tests can see it kept in the
// store but left out of what the page receives.
BookmarkedConcept Bookmarked(const std::string& id, const std::string& name,
                             const std::string& chapter) {
    BookmarkedConcept b;
    b.concept_.concept_id = id;
    b.concept_.name = name;
    b.concept_.ref_id = "ref-" + id;
    b.concept_.video = id + ".webm";
    b.concept_.concept_ = "<p>About " + name + "</p>";
    ContentHandler::Question q;
    q.questionId = "q-" + id;
    b.concept_.question = {q};
    b.chapterName = chapter;
    return b;
}

// Extends the API harness, so the screen works on the same session, preferences, analytics and UI
// recording. The screen is declared after the web view and therefore goes first, while the view it
// points to still exists.
struct BookmarksHarness : test::ApiHarness {
    test::FakeWebView web;
    std::unique_ptr<BookmarksPopulator> screen;

    std::string Key() const { return BookmarkStore::Key(test::kMobile); }
    void Store(const BookmarkDataWrapper& w) { prefs.SetString(Key(), ToJson(w)); }
    // An unreadable store fails the test here and comes back empty, so the caller goes on to its
    // own size checks without reading a value that is not there.
    BookmarkDataWrapper Stored() {
        auto read = FromJson<BookmarkDataWrapper>(prefs.GetString(Key(), ""));
        EXPECT_TRUE(read) << read.error();
        return read ? *read : BookmarkDataWrapper{};
    }
    // The web view is handed over before Open, and an earlier screen is destroyed before the new
    // one is made. The returned reference holds until the next call.
    BookmarksPopulator& Open() {
        screen.reset();
        screen = std::make_unique<BookmarksPopulator>(
            BookmarksServices{session, prefs, analytics, ui, "https://assets.test/"});
        screen->viewer().SetWebView(&web);
        screen->Open();
        return *screen;
    }
    const BookmarksView& view() const { return screen->view(); }
    std::vector<std::string> Numbers() const {
        std::vector<std::string> out;
        for (const auto& row : view().conceptList) out.push_back(row.numberText);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& row : view().conceptList) out.push_back(row.conceptName);
        return out;
    }
    size_t Count(const std::string& event) const {
        const auto names = analyticsClient.Names();
        return static_cast<size_t>(std::count(names.begin(), names.end(), event));
    }
};

// Science with four concepts, an emptied History entry, Maths with one.
BookmarkDataWrapper TwoSubjects() {
    // The concept names mix capitals and small letters on purpose, to exercise the title casing of
    // the rows: "LAWS OF MOTION" and "friction" must both come out with capital initials. The
    // emptied History entry sits in the middle, so positions of tabs and of store entries differ
    // from there on.
    BookmarkDataWrapper w;
    w.bookmarks = {
        {"Science",
         "science-vi",
         {Bookmarked("c1", "LAWS OF MOTION", "Force"), Bookmarked("c2", "friction", "Force"),
          Bookmarked("c3", "newton's third law", "Force"),
          Bookmarked("c4", "light and shadow", "Light")}},
        {"History", "history-vi", {}},
        {"Maths", "maths-vi", {Bookmarked("m1", "what is a fraction", "Fractions")}},
    };
    return w;
}

TEST(Bookmarks, NoStoreOrOnlyEmptyEntriesShowTheMessage) {
    for (bool withEmptyStore : {false, true}) {
        SCOPED_TRACE(withEmptyStore ? "empty entries" : "no store");
        BookmarksHarness h;
        if (withEmptyStore) {
            BookmarkDataWrapper w;
            w.bookmarks = {{"Science", "science-vi", {}}};
            h.Store(w);
        }
        h.Open();
        EXPECT_TRUE(h.view().noBookmarksVisible);
        EXPECT_EQ(h.view().noBookmarksText, BookmarksPopulator::kNoBookmarks);
        EXPECT_TRUE(h.view().tabs.empty());
        // The page load is reported even with nothing to show, while the tab event needs a tab to
        // be selected.
        EXPECT_EQ(h.Count("kriv_bookmarks_page_load"), 1u);
        EXPECT_EQ(h.Count("kriv_bookmark_subject_tab_selected"), 0u);
    }
}

TEST(Bookmarks, TabsPerSubjectWithTheFirstOnAndItsRows) {
    BookmarksHarness h;
    h.Store(TwoSubjects());
    h.Open();
    const auto& v = h.view();
    EXPECT_FALSE(v.noBookmarksVisible);
    // Maths is tab 1 but entry 2 in the store. Code that takes a tab's index for a store index
    // would delete from History.
    ASSERT_EQ(v.tabs.size(), 2u) << "the emptied History entry has no tab";
    EXPECT_EQ(v.tabs[0].title, "Science");
    EXPECT_EQ(v.tabs[1].title, "Maths");
    EXPECT_TRUE(v.tabs[0].isOn);
    // The tab that is on cannot be pressed again; switching swaps the two roles.
    EXPECT_FALSE(v.tabs[0].interactable);
    EXPECT_EQ(v.tabs[0].backgroundColor, BookmarksPopulator::kActiveBackground);
    EXPECT_TRUE(v.tabs[1].interactable);
    EXPECT_EQ(v.tabs[1].titleColor, BookmarksPopulator::kInactiveTitle);
    // Casing capitalises the first letter of a word and lowers the rest. The letter after an
    // apostrophe stays small: "newton's" becomes "Newton's", not "Newton'S".
    EXPECT_EQ(h.Names(), (std::vector<std::string>{"Laws Of Motion", "Friction",
                                                   "Newton's Third Law", "Light And Shadow"}));
    EXPECT_EQ(h.Numbers(), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
    // The row's rich text puts the chapter first, in bold with a colon, and the concept's name on
    // a second line in smaller grey type. The bare name is kept separately in conceptName.
    EXPECT_EQ(v.conceptList[0].title,
              "<b><cspace=-0.75>Force:</b></cspace>\n<size=85%><color=#8D8D8D>Laws Of Motion");
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_bookmark_subject_tab_selected").properties,
                  "subject_selected"),
              "Science");

    // Pressing the tab that is on does nothing; the other lists its concepts.
    h.screen->OnValueChange(0, true);
    // The one event counted here came from opening the screen, so the press on the active tab
    // added none.
    EXPECT_EQ(h.Count("kriv_bookmark_subject_tab_selected"), 1u);
    h.screen->OnValueChange(1, true);
    EXPECT_FALSE(h.view().tabs[0].isOn);
    EXPECT_TRUE(h.view().tabs[1].isOn);
    EXPECT_EQ(h.Names(), (std::vector<std::string>{"What Is A Fraction"}));
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_bookmark_subject_tab_selected").properties,
                  "subject_selected"),
              "Maths");
}

TEST(Bookmarks, DeletingRenumbersTheRowsAndUpdatesTheStore) {
    BookmarksHarness h;
    h.Store(TwoSubjects());
    h.Open();
    h.screen->DeleteConceptFromBookmarks(1);  // friction
    EXPECT_EQ(h.Names(), (std::vector<std::string>{"Laws Of Motion", "Newton's Third Law",
                                                   "Light And Shadow"}));
    EXPECT_EQ(h.Numbers(), (std::vector<std::string>{"1.", "2.", "3."}));
    // Light and shadow was row 3 and is row 2 now. Rows pass their index back when pressed, so an
    // index left at 3 would point past the end.
    EXPECT_EQ(h.view().conceptList[2].index, 2);
    const auto& deleted = h.analyticsClient.Last("kriv_bookmark_delete");
    EXPECT_EQ(RecordingAnalytics::Keys(deleted.properties),
              (std::vector<std::string>{"platform", "timestamp", "slide_id", "slide_name",
                                        "login_code", "user_id"}));
    // The event has to carry the concept that was deleted, not the one that moved up into its row.
    EXPECT_EQ(RecordingAnalytics::Value(deleted.properties, "slide_id"), "c2");

    auto stored = h.Stored();
    // The store still has its three entries, History included; deleting shortens the list inside
    // one entry and leaves the others as they were.
    ASSERT_EQ(stored.bookmarks.size(), 3u);
    ASSERT_EQ(stored.bookmarks[0].concepts.size(), 3u);
    EXPECT_EQ(stored.bookmarks[0].concepts[1].concept_.concept_id, "c3");
    EXPECT_EQ(stored.bookmarks[0].concepts[0].concept_.question.size(), 1u)
        << "the rest of the store is kept whole";
    EXPECT_EQ(stored.bookmarks[2], TwoSubjects().bookmarks[2]);

    // The renumbered rows still delete the concept they show.
    h.screen->DeleteConceptFromBookmarks(2);  // light and shadow
    // Row 2 stood for c4 after the renumbering, so c1 and c3 remain.
    EXPECT_EQ(h.Stored().bookmarks[0].concepts.size(), 2u);
    EXPECT_EQ(h.Stored().bookmarks[0].concepts[1].concept_.concept_id, "c3");

    // The last concept of Maths: its tab goes, Science is shown again.
    h.screen->OnValueChange(1, true);
    // Row 0 of Maths, its only concept. With that list empty the tab disappears and the screen
    // falls back to the first remaining subject.
    h.screen->DeleteConceptFromBookmarks(0);
    ASSERT_EQ(h.view().tabs.size(), 1u);
    EXPECT_EQ(h.view().tabs[0].title, "Science");
    EXPECT_TRUE(h.view().tabs[0].isOn);
    EXPECT_EQ(h.view().conceptList.size(), 2u);
    // The entry stays in the store with an empty list; what has gone is its tab.
    EXPECT_TRUE(h.Stored().bookmarks[2].concepts.empty());

    // The last ones of the last subject: the message.
    h.screen->DeleteConceptFromBookmarks(0);
    // Row 0 again: after the first deletion the remaining concept has moved up to that place.
    h.screen->DeleteConceptFromBookmarks(0);
    EXPECT_TRUE(h.view().tabs.empty());
    EXPECT_TRUE(h.view().noBookmarksVisible);
    EXPECT_TRUE(h.view().conceptList.empty());
    for (const auto& entry : h.Stored().bookmarks) EXPECT_TRUE(entry.concepts.empty());
}

TEST(Bookmarks, AnUnreadableStoreIsLeftAsItIs) {
    BookmarksHarness h;
    // JSON cut off in the middle of a value, so parsing must fail.
    h.prefs.SetString(h.Key(), "{\"bookmarks\":[{\"subjectName\":");
    h.Open();
    EXPECT_TRUE(h.view().noBookmarksVisible);
    // A text of its own, so the student is not told that there are no bookmarks when the store
    // merely could not be read.
    EXPECT_EQ(h.view().noBookmarksText, BookmarksPopulator::kUnreadable);
    // Compared as text: opening the screen must not replace the broken store with an empty one,
    // which would lose what might still be recovered.
    EXPECT_EQ(h.prefs.GetString(h.Key(), ""), "{\"bookmarks\":[{\"subjectName\":");
}

TEST(Bookmarks, ARowOpensTheSlideViewerAndClosingPausesItsMedia) {
    BookmarksHarness h;
    h.Store(TwoSubjects());
    h.Open();
    // Made ready before the row is pressed, so the page load happens during the press and can be
    // counted right after it.
    h.web.BecomeReady();
    h.screen->SetUpBookmarkScene(0);
    EXPECT_TRUE(h.view().viewer.visible);
    EXPECT_EQ(h.session.bookmarkConceptData.concept_id, "c1");
    const auto& cta = h.analyticsClient.Last("kriv_bookmark_cta");
    // Analytics gets the name as stored, in capitals; the casing is for display alone.
    EXPECT_EQ(RecordingAnalytics::Value(cta.properties, "slide_name"), "LAWS OF MOTION");
    ASSERT_EQ(h.web.Loads().size(), 1u);
    EXPECT_EQ(h.web.Loads()[0].content, CommonForLearnRelearn::CONTROLS_HTML);

    // The page announces itself and gets the concept: video address, no questions.
    ASSERT_TRUE(h.web.EmitMessage(CommonForLearnRelearn::kInitialized));
    ASSERT_EQ(h.web.Posted().size(), 1u);
    auto sent = FromJson<ContentHandler::Concept>(h.web.Posted()[0]);
    ASSERT_TRUE(sent) << sent.error();
    // Base address, ref id, concept id, "encoded" and the file name. There is no language part
    // because the sample user's language is "en".
    EXPECT_EQ(sent->video_url, "https://assets.test/ref-c1/c1/encoded/c1.webm");
    // The stored concept has one question; the copy for the page is sent without it.
    EXPECT_TRUE(sent->question.empty());

    h.screen->ReplayBtnClickForLearnScreen();
    // Replay loads the page a second time and leaves the viewer open.
    EXPECT_EQ(h.web.Loads().size(), 2u);
    EXPECT_TRUE(h.view().viewer.visible);

    h.screen->BackToBookmarkScreen();
    ASSERT_EQ(h.web.Scripts().size(), 1u);
    // Closing has to run the pause script, or sound from the page could go on behind the list.
    EXPECT_EQ(h.web.Scripts()[0], CommonForLearnRelearn::kPauseMediaScript);
    EXPECT_FALSE(h.view().viewer.visible);

    h.screen->BackButtonClick();
    EXPECT_EQ(h.Count("kriv_bookmarks_page_back"), 1u);
    EXPECT_EQ(h.ui.scenes.back(), SceneName::SubjectChapterScreen);
}

}  // namespace
}  // namespace zr
