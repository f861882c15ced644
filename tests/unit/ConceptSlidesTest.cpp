// The concept page, the concept slides and the bookmark store on doubles:
// a fake web view plays the page's part.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "data/json/Record.h"
#include "home/BookmarkStore.h"
#include "play/CommonForLearnRelearn.h"
#include "play/LearnScene.h"
#include "support/FakeWebView.h"

namespace zr {
namespace {

using test::kMobile;
using test::RecordingAnalytics;

// Ends in a slash; the addresses expected below continue straight after it.
constexpr const char* kBase = "https://cdn.test/assets/";

// Carries what the tests look for later: a text, a video file named after the id, and one question
// that the page must not receive but the store must keep.
ContentHandler::Concept MakeConcept(const std::string& id) {
    ContentHandler::Concept c;
    c.concept_id = id;
    c.topic_id = "t1";
    c.name = "Concept " + id;
    c.concept_ = "<p>Text of " + id + "</p>";
    c.video = id + ".webm";
    c.ref_id = "ref-1";
    ContentHandler::Question q;
    q.questionId = id + "q1";
    c.question = {q};
    return c;
}

ContentHandler::Topic MakeTopic(int concepts) {
    ContentHandler::Topic t;
    t.topic_id = "t1";
    // After C++ escaping the name holds two backslashes followed by an n, an escaped line break as
    // content may carry it. The screen is expected to show "Fractions of a whole".
    t.topic_name = "Fractions\\\\nof a whole";
    t.slug = "fractions-of-a-whole";
    // Ids count from 1 while slide numbers count from 0, so slide 2 shows "c3".
    for (int i = 1; i <= concepts; ++i) t.concept_.push_back(MakeConcept("c" + std::to_string(i)));
    return t;
}

TEST(ConceptPage, VideoAddressHasTheLanguageOnlyWhenNotEnglish) {
    auto c = MakeConcept("c7");
    c.video = "fractions.webm";
    // English has no language part in the path; another language goes between the concept id and
    // "encoded", as "hi" does below.
    EXPECT_EQ(CommonForLearnRelearn::GetMP4URL(c, "en", kBase),
              "https://cdn.test/assets/ref-1/c7/encoded/fractions.webm");
    EXPECT_EQ(CommonForLearnRelearn::GetMP4URL(c, "hi", kBase),
              "https://cdn.test/assets/ref-1/c7/hi/encoded/fractions.webm");
    // No part of the content can step out of its place in the address.
    c.ref_id = "..";
    c.video = "../../admin?x=1";
    // Slashes, question mark and equals sign are percent-encoded, so the file name stays one path
    // segment. A segment that is just ".." gets its dots encoded too, since it would otherwise
    // mean the parent folder; dots inside a longer name may stay.
    EXPECT_EQ(CommonForLearnRelearn::GetMP4URL(c, "en", kBase),
              "https://cdn.test/assets/%2E%2E/c7/encoded/..%2F..%2Fadmin%3Fx%3D1");
}

TEST(ConceptPage, LoadsOnceReadyAndSendsTheDecodedConcept) {
    test::FakeWebView web;
    CommonForLearnRelearn page(kBase);
    page.SetPageView(&web);
    auto c = MakeConcept("c1");
    // The text contains the escape sequences themselves, a backslash with u00e9 and a backslash
    // with n, not the characters they stand for.
    c.concept_ = "caf\\u00e9\\nau lait";  // as read from the feed
    // The concept is kept until the view reports that it is ready; loading earlier would address a
    // view that cannot take it yet.
    page.ShowConcept(c, "en");
    EXPECT_TRUE(web.Loads().empty()) << "the view is not ready yet";
    web.BecomeReady();
    ASSERT_EQ(web.Loads().size(), 1u);
    EXPECT_EQ(web.Loads()[0].content, CommonForLearnRelearn::CONTROLS_HTML);

    // Loading the page is not enough: the concept is posted in answer to this message, when the
    // page's script can receive it.
    ASSERT_TRUE(web.EmitMessage("CONTROLS_INITIALIZED"));
    ASSERT_EQ(web.Posted().size(), 1u);
    const auto sent = FromJson<ContentHandler::Concept>(web.Posted()[0]).value();
    // The escape has become the two UTF-8 bytes of the accented e, and the line break a space.
    EXPECT_EQ(sent.concept_, "caf\xC3\xA9 au lait");
    EXPECT_EQ(sent.video_url, "https://cdn.test/assets/ref-1/c1/encoded/c1.webm");
    EXPECT_TRUE(sent.question.empty());
    EXPECT_EQ(sent.ref_id, "ref-1");

    // Swipes go to the screen's handler; other texts are ignored.
    std::vector<int> swipes;
    page.MySwipe = [&](int d) { swipes.push_back(d); };
    web.EmitMessage("LEFT_SWIPE");
    web.EmitMessage("RIGHT_SWIPE");
    web.EmitMessage("SOMETHING_ELSE");
    // A left swipe passes 1 and a right swipe 0, the same numbers ForwardBackwardBtnClick takes
    // for next and previous.
    EXPECT_EQ(swipes, (std::vector<int>{1, 0}));
    // Still the one post from the start: neither swipes nor unknown messages send the concept
    // again.
    EXPECT_EQ(web.Posted().size(), 1u);

    page.PauseMedia();
    EXPECT_EQ(web.Scripts().back(), CommonForLearnRelearn::kPauseMediaScript);
}

TEST(ConceptPage, AConceptWithoutAVideoHasNoAddress) {
    auto c = MakeConcept("c1");
    c.video.clear();
    // Without a file name the address stays empty; the path is not built up to a dangling
    // "encoded/".
    EXPECT_EQ(CommonForLearnRelearn::ConceptForPage(c, "en", kBase).video_url, "");
}

// ---- the slides screen -----------------------------------------------------------

struct SlidesHarness : test::ApiHarness {
    test::FakeWebView web;
    // Declared after the web view it points to, so it is destroyed before it.
    std::unique_ptr<LearnScreenUI> screen;

    // Fills the session as the screen expects to find it: chapter, chosen topic, subject and the
    // scene it was opened from. The view is ready beforehand, so loads are counted at once. The
    // number of concepts is a parameter for the tests with short or empty topics.
    explicit SlidesHarness(int concepts = 4) {
        web.BecomeReady();
        ContentHandler::Chapter chapter;
        chapter.topic = {MakeTopic(concepts)};
        session.currentChapterData = chapter;
        session.currentTopicData = chapter.topic[0];
        session.currentLevelNumber = 1;
        session.currentTopicID = "t1";
        session.currentTopicName = chapter.topic[0].topic_name;
        session.currentTopicSlug = chapter.topic[0].slug;
        session.currentSubjectSlug = "maths-vi";
        session.currentSubjectName = "Maths";
        session.currentChapterName = "Fractions";
        session.previousSceneIndex = ToIndex(SceneName::IslandScreen);
    }
    // Tests change the session before calling this, because the screen reads its topic and the
    // previous scene from there. The web view must be set before Open, which shows the first
    // slide.
    LearnScreenUI& Open() {
        screen = std::make_unique<LearnScreenUI>(LearnServices{session, prefs, analytics, ui, ui},
                                                 kBase);
        screen->SetWebView(&web);
        screen->Open();
        return *screen;
    }
    const LearnSceneView& view() const { return screen->view(); }
    // The concept id the page was last sent, once it announces itself.
    std::string Shown() {
        // Plays the page's part: the screen posts the concept in reply to this message, and the
        // last post is the slide shown. Use it only after a slide has been opened, since it reads
        // the last post without checking that there is one.
        web.EmitMessage("CONTROLS_INITIALIZED");
        return FromJson<ContentHandler::Concept>(web.Posted().back()).value().concept_id;
    }
};

TEST(ConceptSlides, NavigationButtonsDotsAndEvents) {
    SlidesHarness h;
    h.Open();
    EXPECT_EQ(h.view().islandName, "Fractions of a whole");
    EXPECT_EQ(h.Shown(), "c1");
    EXPECT_FALSE(h.view().backwardVisible);
    EXPECT_TRUE(h.view().forwardVisible);
    EXPECT_FALSE(h.view().playVisible);
    ASSERT_EQ(h.view().slideDots.size(), 4u);
    // The dot of the current slide is twice the size of the others and has its own colour, so
    // moving on must restyle two dots.
    EXPECT_EQ(h.view().slideDots[0], (LearnSlideDot{"#FF6B73", 60, 60, true}));
    EXPECT_EQ(h.view().slideDots[1], (LearnSlideDot{"#295899", 30, 30, false}));

    h.screen->ForwardBackwardBtnClick(1);
    EXPECT_EQ(h.session.currentSlideNumber, 1);
    EXPECT_EQ(h.Shown(), "c2");
    EXPECT_TRUE(h.view().backwardVisible);
    EXPECT_TRUE(h.view().forwardVisible);
    EXPECT_TRUE(h.view().slideDots[1].current);
    const auto& next = h.analyticsClient.Last("kriv_concept_page_next_icon_click");
    EXPECT_EQ(RecordingAnalytics::Keys(next.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "chapter_name", "chapter_id", "chapter_slug",
                                        "subject_slug", "island_name", "island_slug", "island_id",
                                        "slide_id", "login_code", "user_id"}));
    // The id belongs to the slide arrived at: going from c1 to c2 reports c2.
    EXPECT_EQ(RecordingAnalytics::Value(next.properties, "slide_id"), "c2");

    h.web.EmitMessage("LEFT_SWIPE");  // the finger went left: the next slide
    h.web.EmitMessage("LEFT_SWIPE");
    // Two swipes from slide 1 reach 3, the last of four. There the forward button gives way to the
    // play button.
    EXPECT_EQ(h.session.currentSlideNumber, 3);
    EXPECT_FALSE(h.view().forwardVisible);
    EXPECT_TRUE(h.view().playVisible);
    // Event names give the direction of travel, not of the finger: a left swipe moves on and is
    // reported as right_swipe. Turning them round to match the message would break the meaning of
    // the recorded data.
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_right_swipe");

    // Past the last slide nothing happens, not even an event.
    const size_t events = h.analyticsClient.Calls().size();
    // Taken on the last slide, so that any extra event or reload caused by going too far shows up
    // as a difference.
    const size_t loads = h.web.Loads().size();
    h.web.EmitMessage("LEFT_SWIPE");
    h.screen->ForwardBackwardBtnClick(1);
    EXPECT_EQ(h.session.currentSlideNumber, 3);
    EXPECT_EQ(h.analyticsClient.Calls().size(), events);
    EXPECT_EQ(h.web.Loads().size(), loads);

    h.web.EmitMessage("RIGHT_SWIPE");
    EXPECT_EQ(h.session.currentSlideNumber, 2);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_left_swipe");
    h.screen->ForwardBackwardBtnClick(0);
    // The button went back from slide 2 to slide 1, which is why the replay below shows c2.
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_previous_icon_click");

    // Replay reloads the slide shown.
    h.screen->ReplayForLearnScreen();
    // One load for the swipe back to slide 2, one for the button back to slide 1 and one for the
    // replay.
    EXPECT_EQ(h.web.Loads().size(), loads + 3);
    EXPECT_EQ(h.Shown(), "c2");
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_replay_icon_cta");
}

TEST(ConceptSlides, SwipingBeforeTheFirstSlideDoesNothing) {
    SlidesHarness h;
    h.Open();
    // Cleared after opening, so that what is counted can only come from the swipe.
    h.analyticsClient.Clear();
    h.web.EmitMessage("RIGHT_SWIPE");
    EXPECT_EQ(h.session.currentSlideNumber, 0);
    EXPECT_TRUE(h.analyticsClient.Calls().empty());
}

TEST(ConceptSlides, PlayOnTheLastSlideStartsTheRound) {
    SlidesHarness h;
    // Set to another value first, so the check for GameScreen proves that the play button changed
    // it.
    h.session.screenNameForGameScreen = Screens::RetestScreen;
    h.Open();
    h.screen->PlayGameButtonClicked();  // not shown on slide 0
    EXPECT_TRUE(h.ui.scenes.empty());
    // Three steps from slide 0 to slide 3, where the play button is shown and its click counts.
    for (int i = 0; i < 3; ++i) h.screen->ForwardBackwardBtnClick(1);
    h.screen->PlayGameButtonClicked();
    EXPECT_EQ(h.ui.scenes, (std::vector<SceneName>{SceneName::GameScene}));
    EXPECT_EQ(h.session.screenNameForGameScreen, Screens::GameScreen);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_play_button_cta");
}

TEST(ConceptSlides, CloseGoesBackWhereTheSlidesWereOpened) {
    // The first value is the scene the slides were opened from, the second the scene closing must
    // lead to. The third pair is the exception: returning to GameScene would trap the student
    // between the round and the slides.
    const std::pair<SceneName, SceneName> cases[] = {
        {SceneName::IslandScreen, SceneName::IslandScreen},
        {SceneName::PerformanceScreen, SceneName::PerformanceScreen},
        // Back from the round (its back control returns here): not into it again.
        {SceneName::GameScene, SceneName::IslandScreen},
    };
    for (const auto& [previous, target] : cases) {
        SCOPED_TRACE(std::string(ToString(previous)));
        SlidesHarness h;
        // Overrides the harness default and must come before Open.
        h.session.previousSceneIndex = ToIndex(previous);
        h.Open();
        h.screen->BackButtonClicked();
        EXPECT_EQ(h.ui.scenes.back(), target);
        EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_concept_page_cross_icon_cta");
    }
}

TEST(ConceptSlides, ATopicWithFewerThanFourConceptsShowsWhatItHas) {
    {
        // With two concepts slide 1 is already the last: play appears there, and a further step
        // leaves the number at 1. The shortage is written to the log, not shown as an error.
        SlidesHarness h(2);
        h.Open();
        EXPECT_EQ(h.view().slideCount, 2);
        h.screen->ForwardBackwardBtnClick(1);
        EXPECT_TRUE(h.view().playVisible);
        h.screen->ForwardBackwardBtnClick(1);
        EXPECT_EQ(h.session.currentSlideNumber, 1);
        EXPECT_TRUE(h.log->Contains("has 2 concepts"));
    }
    {
        // Without concepts there is no slide to refer to, so stepping, replay and bookmarking must
        // return before they touch the empty list. Closing still works, or the student could not
        // leave the screen.
        SlidesHarness h(0);
        h.Open();
        EXPECT_EQ(h.view().message, LearnScreenUI::kNoSlides);
        EXPECT_TRUE(h.web.Loads().empty());
        EXPECT_FALSE(h.view().playVisible);
        EXPECT_FALSE(h.view().bookmarkEnabled);
        h.screen->ForwardBackwardBtnClick(1);
        h.screen->ReplayForLearnScreen();
        h.screen->BookmarkToggled(true);
        EXPECT_TRUE(h.ui.scenes.empty());
        h.screen->BackButtonClicked();
        EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);
    }
}

TEST(ConceptSlides, BookmarkToggleIsSetOnOpeningOnlyAndActsOnTheSlideShown) {
    SlidesHarness h;
    // A second store over the same preferences and session. It reads what the screen writes and
    // the other way round, so the test can prepare and check bookmarks without going through the
    // screen.
    BookmarkStore store(h.prefs, h.session, h.ui);
    store.Add(h.session.currentTopicData.concept_[0]);
    // Adding the bookmark showed a banner of its own; it is dropped so that the check after
    // opening sees only what the screen reports.
    h.ui.events.clear();
    h.Open();
    // Opening starts on c1, the concept just bookmarked.
    EXPECT_TRUE(h.view().bookmarked);
    EXPECT_TRUE(h.ui.events.empty()) << "setting the toggle reports nothing";
    h.screen->ForwardBackwardBtnClick(1);
    h.screen->ForwardBackwardBtnClick(1);
    EXPECT_TRUE(h.view().bookmarked) << "moving on keeps the toggle";

    h.screen->BookmarkToggled(false);  // slide 2's concept, not bookmarked
    // The banner appears although c3 was not in the store. A store that does not exist at all is
    // different: removing then reports nothing.
    EXPECT_EQ(h.ui.events.back(), "banner Removed Bookmark | 3s dark");
    // Removing works on the slide shown, so the bookmark of c1 stays even though it was the one
    // that set the toggle.
    EXPECT_TRUE(store.IsBookmarked(h.session.currentTopicData.concept_[0]));
    h.screen->BookmarkToggled(true);
    EXPECT_EQ(h.ui.events.back(), "banner Bookmarked Concept! | 3s dark");
    EXPECT_TRUE(store.IsBookmarked(h.session.currentTopicData.concept_[2]));
    EXPECT_EQ(
        RecordingAnalytics::Value(
            h.analyticsClient.Last("kriv_concept_page_bookmark_icon_cta").properties, "slide_id"),
        "c3");
}

// ---- the bookmark store -------------------------------------------------------------

struct StoreHarness : test::ApiHarness {
    // Built on the harness's own members, so changes to the session take effect on the next call
    // without making a new store.
    BookmarkStore store{prefs, session, ui};
    // The store files a concept under the session's current subject, so this call decides where
    // the next Add, Remove or IsBookmarked looks.
    void Subject(const std::string& slug) {
        session.currentSubjectSlug = slug;
        session.currentSubjectName = "Name of " + slug;
    }
    BookmarkDataWrapper Stored() {
        return FromJson<BookmarkDataWrapper>(prefs.GetString(BookmarkStore::Key(kMobile), ""))
            .value();
    }
};

TEST(BookmarkStore, AddAppendsToItsSubjectOrANewEntryAtTheEnd) {
    StoreHarness h;
    h.session.currentChapterName = "Fractions";
    h.Subject("maths");
    h.store.Add(MakeConcept("a"));
    h.Subject("science");
    h.store.Add(MakeConcept("b"));
    h.Subject("maths");
    // Returning to maths after science shows that the entry is found by its slug; adding to the
    // newest entry would put "c" beside "b".
    h.store.Add(MakeConcept("c"));
    const auto w = h.Stored();
    ASSERT_EQ(w.bookmarks.size(), 2u);
    EXPECT_EQ(w.bookmarks[0].subjectSlug, "maths");
    EXPECT_EQ(w.bookmarks[0].subjectName, "Name of maths");
    ASSERT_EQ(w.bookmarks[0].concepts.size(), 2u);
    EXPECT_EQ(w.bookmarks[0].concepts[1].concept_.concept_id, "c");
    EXPECT_EQ(w.bookmarks[0].concepts[0].chapterName, "Fractions");
    // The question is still there, unlike in the copy sent to the page.
    EXPECT_EQ(w.bookmarks[0].concepts[0].concept_.question.size(), 1u) << "kept whole";
    EXPECT_EQ(w.bookmarks[1].subjectSlug, "science");
    EXPECT_TRUE(h.store.IsBookmarked(MakeConcept("c")));
    // The current subject is maths, and "b" is filed under science, so the search does not find
    // it.
    EXPECT_FALSE(h.store.IsBookmarked(MakeConcept("b"))) << "another subject's";
}

TEST(BookmarkStore, RemoveTakesTheFirstMatchAndNothingWithoutAStore) {
    StoreHarness h;
    h.Subject("maths");
    // Nothing has been stored yet. Removing must neither create an empty store nor show a banner.
    h.store.Remove(MakeConcept("a"));
    EXPECT_FALSE(h.prefs.HasKey(BookmarkStore::Key(kMobile)));
    EXPECT_TRUE(h.ui.events.empty());

    h.store.Add(MakeConcept("a"));
    h.store.Add(MakeConcept("a"));  // no check against duplicates
    h.store.Remove(MakeConcept("a"));
    // Two equal entries were stored and one removal takes one of them, so "a" is still bookmarked
    // afterwards.
    EXPECT_EQ(h.Stored().bookmarks[0].concepts.size(), 1u);
    EXPECT_EQ(h.ui.events.back(), "banner Removed Bookmark | 3s dark");
}

TEST(BookmarkStore, EachStudentHasTheirOwn) {
    StoreHarness h;
    h.Subject("maths");
    h.store.Add(MakeConcept("a"));
    // The key is made of the mobile number and "Bookmarks", so a new number in the session
    // switches to another store at once.
    h.session.currentUserData.user_mobile = "9000000009";
    EXPECT_FALSE(h.store.IsBookmarked(MakeConcept("a")));
    h.store.Add(MakeConcept("b"));
    EXPECT_TRUE(h.prefs.HasKey("9000000009Bookmarks"));
    // Stored reads under kMobile whatever the session says; the first student's list still has its
    // one concept.
    EXPECT_EQ(h.Stored().bookmarks[0].concepts.size(), 1u);
}

TEST(BookmarkStore, AnUnreadableStoreIsKeptAsideNotOverwritten) {
    StoreHarness h;
    h.Subject("maths");
    const std::string broken = "{\"bookmarks\": [{\"subjectSlug\": \"maths\", ";
    h.prefs.SetString(BookmarkStore::Key(kMobile), broken);
    EXPECT_FALSE(h.store.IsBookmarked(MakeConcept("a")));
    h.store.Remove(MakeConcept("a"));
    // Looking up and removing treat the broken text as having no match and leave it byte for byte
    // as it was.
    EXPECT_EQ(h.prefs.GetString(BookmarkStore::Key(kMobile), ""), broken);

    h.store.Add(MakeConcept("a"));
    // Adding has to write, so the old text is first copied to a second key and a new store begins
    // under the usual one. Without the copy this write would destroy the only remains of the
    // student's bookmarks.
    EXPECT_EQ(h.prefs.GetString(BookmarkStore::UnreadableKey(kMobile), ""), broken);
    EXPECT_TRUE(h.store.IsBookmarked(MakeConcept("a")));
    EXPECT_EQ(h.ui.events.back(), "banner Bookmarked Concept! | 3s dark");
}

}  // namespace
}  // namespace zr
