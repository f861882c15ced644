// The home screen controller on doubles: virtual time with a local clock, the
// real API client on scripted HTTP, preferences in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/ChapterPictureCache.h"
#include "core/Quotes.h"
#include "core/SoundPrefs.h"
#include "home/SubjectChapterScreen.h"
#include "support/FakeImageLoader.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

using test::RecordingAnalytics;
using test::ScriptedHttpClient;

// Every test builds a HomeHarness, prepares its session, preferences, clock or scripted answers,
// opens a screen and checks the outcome in view(), the session and the records kept by the audio,
// analytics, UI and HTTP doubles. MakeSubject supplies the content and Played the progress on it,
// tied together by chapter and topic ids. The session and the doubles belong to the harness and
// outlive the screen, so a second Open() shows what one screen leaves to the next. Feed data must
// be in place before Open(), because the lists are built while opening. Scripted answers take
// effect only once Run() is called.
constexpr int32_t kIndiaOffset = 5 * 3600 + 1800;

// Derives every text from the id, so tests can spell out expected values. Id "scic2" with 2
// islands gives the name "Chapter scic2", the slug "ch-scic2" and topics "scic2-t1" and "scic2-t2"
// named "Island 1" and "Island 2". The subject's name and slug stay unset here; MakeSubject adds
// them.
ContentHandler::Chapter MakeChapter(const std::string& subjectId, const std::string& id,
                                    int islands) {
    ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = "Chapter " + id;
    c.slug = "ch-" + id;
    c.subject_id = subjectId;
    c.image_url = "https://img.test/" + id + ".png";
    for (int i = 1; i <= islands; ++i) {
        ContentHandler::Topic t;
        t.topic_id = id + "-t" + std::to_string(i);
        t.topic_name = "Island " + std::to_string(i);
        t.slug = "island-" + std::to_string(i);
        c.topic.push_back(t);
    }
    return c;
}

// Builds one chapter for each entry of `islands`, the entry being its island count. Chapter ids
// count from 1 while vector positions count from 0, so chapter[1] of "sci" is "scic2".
ContentHandler::Subject MakeSubject(const std::string& id, const std::string& name,
                                    const std::string& slug, std::vector<int> islands) {
    ContentHandler::Subject s;
    s.subject_id = id;
    s.subject_name = name;
    s.slug = slug;
    int n = 0;
    for (int count : islands) {
        s.chapter.push_back(MakeChapter(id, id + "c" + std::to_string(++n), count));
        // Each chapter carries its subject's name and slug as well, because a chapter can be
        // opened on its own, from search or homework, without its subject being selected first.
        s.chapter.back().subject_name = name;
        s.chapter.back().subject_slug = slug;
    }
    return s;
}

// Played islands of one chapter, `wealth` > 0 for a finished treasure.
MainUserData::Chapter Played(const ContentHandler::Chapter& chapter, int islandsPlayed,
                             int wealth = 0) {
    // The ids are copied from the content chapter, since progress is matched to content by id.
    // `islandsPlayed` must not exceed the chapter's topic count, as the loop below indexes the
    // topics unchecked.
    MainUserData::Chapter c;
    c.chapterId = chapter.chapter_id;
    c.slug = chapter.slug;
    // This is the full island count of the content, not the number played: two played islands of
    // scic4 still give 5 here.
    c.noOfIsland = static_cast<int32_t>(chapter.topic.size());
    c.knowledge_wealth = wealth;
    // Islands are taken from the front, so the played ones are a run starting at Island 1.
    for (int i = 0; i < islandsPlayed; ++i) {
        MainUserData::Topic t;
        t.topicId = chapter.topic[static_cast<size_t>(i)].topic_id;
        c.topic.push_back(t);
    }
    return c;
}

// Member order matters. `sounds` is built from `audio` and from the base's preferences and
// session, and `images` from the base's clock. `screen` comes last so that it is destroyed first,
// while the doubles it refers to still exist.
struct HomeHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    test::FakeImageLoader images{&clock};
    ChapterPictureCache pictures;
    test::FakeWebView web;
    std::unique_ptr<SubjectChapterScreen> screen;

    HomeHarness() {
        // Science (4 chapters), Science II, Maths: the first two share a word.
        auto& subjects = session.currentContentData.content.subjects;
        // The numbers are islands per chapter, so scic1 to scic4 have 3, 2, 4 and 5 islands. The
        // expected progress texts rest on these counts.
        subjects.push_back(MakeSubject("sci", "Science", "science-vi", {3, 2, 4, 5}));
        subjects.push_back(MakeSubject("sci2", "Science II", "science-ii-vi", {2}));
        subjects.push_back(MakeSubject("m", "Maths", "maths-vi", {3}));
        // A fixed mid-morning start keeps tests that don't care about time independent of the real
        // date.
        SetLocal(2024, 3, 14, 10, 0);
    }

    void SetLocal(int year, int month, int day, int hour, int minute) {
        clock.SetLocalOffset(kIndiaOffset);
        CivilTime local{year, month, day, hour, minute};
        // FromCivil reads the local fields as if they were UTC, in milliseconds, so the offset has
        // to be taken off again. 02:00 on 1 March local becomes 20:30 on 29 February UTC.
        clock.SetUtc(IClock::FromCivil(local) - int64_t{kIndiaOffset} * 1000);
    }

    // A new home screen, not opened yet.
    SubjectChapterScreen& Make() {
        // The old screen is destroyed before its successor is constructed. With a plain assignment
        // the new one would be built first, and the old one's teardown, which clears the API
        // client's OnProfileUpdated, would run after it.
        screen.reset();
        // One UI double fills three service slots and one clock fills two, so everything the
        // screen asks of them lands in a single record.
        screen = std::make_unique<SubjectChapterScreen>(HomeServices{
            session, api(), analytics, sounds, ui, ui, ui, clock, clock, images, pictures});
        // The web view is attached before the caller can open the screen, because opening on a
        // remembered dashboard already uses it.
        screen->dashboardPage().SetView(&web);
        return *screen;
    }
    // Replaces the previous screen, so a reference obtained from view() or from the old screen
    // must not be used after this call.
    SubjectChapterScreen& Open() {
        Make().Open();
        return *screen;
    }
    const SubjectChapterScreenView& view() const { return screen->view(); }

    // Caches a chapter so that opening it needs no request.
    void CacheChapter(const ContentHandler::Chapter& chapter) {
        // Stored in the same preferences the API client reads, under a key made of slug and
        // language. The entry therefore serves only lookups for English.
        prefs.SetString(APIHandler::ChapterKey(chapter.slug, "en"), ToJson(chapter));
    }
    size_t Clicks() const {
        // Counts from the creation of the harness, across all of its screens. Other effects and
        // other kinds of audio call are left out by the two conditions.
        const auto& calls = audio.Calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& c) {
            return c.what == "effect" && c.name == SoundPrefs::kClickSound;
        }));
    }
    // Names in the order they were reported since the last Clear() of the analytics client, so
    // tests clear it first when they compare the whole list.
    std::vector<std::string> Events() const { return analyticsClient.Names(); }
    const ContentHandler::Subject& Subject(size_t i) const {
        return session.currentContentData.content.subjects[i];
    }
};

// The cases sit on both sides of each boundary: morning starts at 5:00, afternoon at 12:00 and
// evening at 16:00, and evening lasts through midnight until 4:59.
TEST(HomeScreen, GreetingFollowsTheLocalHour) {
    // Times are minutes since local midnight. 4 * 60 + 59 is 299, which the loop splits into hour
    // 4 and minute 59.
    const std::pair<int, const char*> cases[] = {
        {4 * 60 + 59, "Good evening!"},    {5 * 60, "Good morning!"},
        {11 * 60 + 59, "Good morning!"},   {12 * 60, "Good afternoon!"},
        {15 * 60 + 59, "Good afternoon!"}, {16 * 60, "Good evening!"},
        {23 * 60 + 59, "Good evening!"},   {0, "Good evening!"},
    };
    HomeHarness h;
    for (const auto& [minutes, greeting] : cases) {
        SCOPED_TRACE(greeting + std::string(" at ") + std::to_string(minutes));
        // In UTC these moments fall 5:30 earlier: only the local hour decides.
        h.SetLocal(2024, 3, 14, minutes / 60, minutes % 60);
        // A new screen for each case, so the greeting is worked out afresh from the time just set.
        h.Open();
        EXPECT_EQ(h.view().homeFeed.greeting, greeting);
    }
}

// The quote's index is the local day of the month minus one, so day 1 takes entry 0 and day 31
// takes entry 30.
TEST(HomeScreen, QuoteOfTheLocalDay) {
    HomeHarness h;
    h.SetLocal(2024, 3, 1, 2, 0);  // still the last day of February in UTC
    h.Open();
    // The UTC date at this moment is 29 February, which would pick entry 28. Entry 0 shows that
    // the local date counts.
    EXPECT_EQ(h.view().homeFeed.quote, QuoteTable()[0].description);
    EXPECT_EQ(h.view().homeFeed.quoteAuthor, "~" + std::string(QuoteTable()[0].author));
    h.SetLocal(2024, 3, 31, 12, 0);
    h.Open();
    EXPECT_EQ(h.view().homeFeed.quote, QuoteTable()[30].description);
}

// A chapter is in progress once an island has been played and its treasure is not finished. Both
// continue lists follow this rule but count the islands differently.
TEST(HomeScreen, ContinueListsFollowTheLastPlayedRule) {
    HomeHarness h;
    const auto& sci = h.Subject(0);
    // c1: every island and the revise island (-2); c2: finished (-1);
    // c3: never played (0); c4: two of five islands.
    auto& record = h.session.currentUserData.subjectDetails.emplace_back();
    record.subjectId = "sci";
    record.subjectName = "Science";
    // Chapter index 2 is left out altogether, which is how a chapter that was never played looks
    // in the user record. The 40 on the second chapter marks it as finished.
    record.chapter = {Played(sci.chapter[0], 3), Played(sci.chapter[1], 2, 40),
                      Played(sci.chapter[3], 2)};
    // The marker lives in the preferences, not in the user record, under the mobile number and the
    // chapter slug. It must be written before the lists are built.
    h.prefs.SetString(APIHandler::ReviseMarkerKey(test::kMobile, "ch-scic1"), "Revised");
    h.Open();

    const auto& feed = h.view().homeFeed;
    EXPECT_TRUE(feed.continueSectionVisible);
    // Only c1 and c4 remain, in content order, so list position 1 holds the fourth chapter.
    ASSERT_EQ(feed.continueList.size(), 2u);
    // Names in the continue lists are chapter numbers counted from 1.
    EXPECT_EQ(feed.continueList[0].name, "1");
    // The home feed counts one step more than the chapter has islands. c1 has 3 islands and shows
    // 3/4; c4 has 5 and shows 2/6.
    EXPECT_EQ(feed.continueList[0].progressText, "3/4 Islands completed");
    // The first island is named and the others are counted: 3 islands leave 2 more.
    EXPECT_EQ(feed.continueList[0].chapterDescription, "Island 1,\n2 more islands");
    EXPECT_TRUE(feed.continueList[0].clickable);  // wired by the home screen
    EXPECT_EQ(feed.continueList[1].name, "4");
    EXPECT_EQ(feed.continueList[1].progressText, "2/6 Islands completed");

    h.screen->OnButtonClick(2, "Science");
    const auto& page = h.view().subjectPage;
    EXPECT_TRUE(page.continueVisible);
    ASSERT_EQ(page.continueList.size(), 2u);
    EXPECT_EQ(page.continueList[0].name, "1");
    // The subject page counts islands alone, so the same chapter that reads 3/4 on the home feed
    // reads 3/3 here.
    EXPECT_EQ(page.continueList[0].progressText, "<b>3/3</b> islands completed");
    EXPECT_EQ(page.continueList[1].name, "4");
    EXPECT_EQ(page.continueList[1].progressText, "<b>2/5</b> islands completed");
    EXPECT_EQ(page.chapterListHeading, (AnchoredPosition{60, -446}));

    // A subject with nothing in progress.
    h.screen->BackBtnClickOnChapterScreen();
    // Maths has no entry in the user record at all, which must count the same as no progress.
    h.screen->OnButtonClick(2, "Maths");
    EXPECT_FALSE(h.view().subjectPage.continueVisible);
    EXPECT_TRUE(h.view().subjectPage.continueList.empty());
    // Without the continue section the heading's y goes from -446 to -110, closing the 336 units
    // which that section takes up.
    EXPECT_EQ(h.view().subjectPage.chapterListHeading, (AnchoredPosition{60, -110}));

    // Nobody played anything: the home feed hides its continue section.
    h.session.currentUserData.subjectDetails.clear();
    // Clearing the record does not alter lists already built, so a new screen is opened. The clear
    // also ends the `record` reference taken above.
    h.Open();
    EXPECT_FALSE(h.view().homeFeed.continueSectionVisible);
    EXPECT_TRUE(h.view().homeFeed.continueList.empty());
}

// The picture cache belongs to the harness, not to the screen, which is how a picture loaded for
// one screen reaches the next.
TEST(HomeScreen, PicturesOfAnEarlierHomeScreenShowAtOnceOnTheNextOne) {
    HomeHarness h;
    const auto& sci = h.Subject(0);
    auto& record = h.session.currentUserData.subjectDetails.emplace_back();
    record.subjectId = "sci";
    // One of three and two of five islands put scic1 and scic4 in the continue list, at positions
    // 0 and 1.
    record.chapter = {Played(sci.chapter[0], 1), Played(sci.chapter[3], 2)};
    h.Open();
    ASSERT_EQ(h.view().homeFeed.continueList.size(), 2u);
    // The image double completes a load only when the test says so, so the card exists before its
    // picture does.
    EXPECT_FALSE(h.view().homeFeed.continueList[1].picture.loaded);
    h.images.Succeed("https://img.test/scic1.png");
    h.images.Succeed("https://img.test/scic4.png");
    EXPECT_TRUE(h.view().homeFeed.continueList[1].picture.loaded);

    // The next home screen takes them from the cache while it builds its lists.
    const size_t requested = h.images.Requested().size();
    h.Open();
    const auto& feed = h.view().homeFeed;
    ASSERT_EQ(feed.continueList.size(), 2u);
    EXPECT_TRUE(feed.continueList[0].picture.loaded);
    EXPECT_TRUE(feed.continueList[1].picture.loaded);
    // This has to be checked before the subject page opens, because that page also shows chapters
    // whose pictures were never loaded.
    EXPECT_EQ(h.images.Requested().size(), requested);
    h.screen->OnButtonClick(2, "Science");
    const auto& cards = h.view().subjectPage.chapters;
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_TRUE(cards[0].picture.loaded);
    // scic2 had no successful load, so its card still waits while its neighbours are filled. The
    // cache works chapter by chapter.
    EXPECT_FALSE(cards[1].picture.loaded);
    EXPECT_TRUE(cards[3].picture.loaded);
}

// Follows one path from the home feed into a subject and back, checking panels, card texts and the
// events reported on the way.
TEST(HomeScreen, SubjectRailAndSubjectPage) {
    HomeHarness h;
    h.screen.reset();
    h.Open();
    const auto& rail = h.view().homeFeed.subjectRail;
    ASSERT_EQ(rail.size(), 3u);
    EXPECT_EQ(rail[0].name, "Science");
    EXPECT_EQ(rail[0].icon, "science.svg");
    EXPECT_EQ(rail[2].icon, "maths.svg");
    // Maths has a single chapter and nobody has finished it, hence 0 of 1.
    EXPECT_EQ(rail[2].progressText, "0/1 Chapters");
    EXPECT_EQ(h.Events().back(), "kriv_home_page_load");

    // A slug without an icon key keeps the default icon; keys ignore case.
    h.Make().subjectIcons = {{"SCIENCE", "s.svg"}};
    h.screen->Open();
    EXPECT_EQ(h.view().homeFeed.subjectRail[0].icon, "s.svg");
    EXPECT_EQ(h.view().homeFeed.subjectRail[2].icon, "");

    // Clears the home page's own events so that the list compared below holds just those of this
    // tap.
    h.analyticsClient.Clear();
    h.screen->OnButtonClick(2, "Science");
    const auto& v = h.view();
    EXPECT_TRUE(v.panels.chapterSelectScreen);
    EXPECT_FALSE(v.panels.subjectScreen);
    EXPECT_FALSE(v.panels.feedScreen);
    EXPECT_EQ(v.subjectPage.title, "Science");
    EXPECT_EQ(v.subjectPage.subtitle, "4 Chapters");
    ASSERT_EQ(v.subjectPage.chapters.size(), 4u);
    // Cards in the full chapter list are named by position from 0, unlike the continue lists,
    // which count from 1.
    EXPECT_EQ(v.subjectPage.chapters[0].name, "0");
    EXPECT_EQ(v.subjectPage.chapters[3].name, "3");
    // The fourth chapter has 5 islands, and the 20 concepts are four for each of them.
    EXPECT_EQ(v.subjectPage.chapters[3].infoText, "5 Islands \u00B7  20 Concepts");
    EXPECT_EQ(v.subjectPage.chapterListFade, (FadeRequest{0, 1, 0.5, 2}));
    // The order is part of the check: the tap on the card is reported before the page it opens.
    EXPECT_EQ(h.Events(),
              (std::vector<std::string>{"kriv_subjectcard_cta", "kriv_subject_page_load"}));
    const auto& load = h.analyticsClient.Last("kriv_subject_page_load");
    EXPECT_EQ(load.kind, "screen");
    // Vectors are compared, so the order of the properties counts as well as their presence.
    EXPECT_EQ(RecordingAnalytics::Keys(load.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "subject_slug", "login_code", "user_id"}));
    EXPECT_EQ(RecordingAnalytics::Value(load.properties, "subject_slug"), "science-vi");

    // The chapter pictures arrive later and reach the page's view.
    h.images.Succeed("https://img.test/scic1.png");
    EXPECT_TRUE(h.view().subjectPage.chapters[0].picture.loaded);
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(h.screen->ChapterCardAt(0), nullptr);
    EXPECT_NE(h.screen->ChapterCardAt(0)->picture(), nullptr);

    h.screen->BackBtnClickOnChapterScreen();
    EXPECT_TRUE(h.view().panels.subjectScreen);
    EXPECT_TRUE(h.view().panels.feedScreen);
    EXPECT_FALSE(h.view().panels.chapterSelectScreen);
    // The back event still names the subject being left, so it must be reported while the
    // selection is in place.
    EXPECT_EQ(RecordingAnalytics::Value(h.analyticsClient.Last("kriv_subject_page_back").properties,
                                        "subject_id"),
              "sci");
}

// The search text only has to occur somewhere in the subject's name, and content order breaks
// ties. "Science" occurs in both Science and Science II and picks the first; "II" occurs only in
// the second.
TEST(HomeScreen, SelectingASubjectByNameTakesTheFirstThatContainsIt) {
    HomeHarness h;
    h.Open();
    const std::pair<const char*, const char*> cases[] = {
        {"Science", "sci"}, {"Science II", "sci2"}, {"Math", "m"}, {"II", "sci2"}};
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(h.screen->SelectSubjectID(name));
        EXPECT_EQ(h.session.subjectID, id);
        // The session keeps the text that was searched for, not the subject's full name: after
        // "Math" it holds "Math", though the subject is Maths.
        EXPECT_EQ(h.session.currentSubjectName, name);
    }
    EXPECT_EQ(h.session.currentSubjectSlug, "science-ii-vi");
    // Case-sensitive; nothing found leaves the id and slug.
    EXPECT_FALSE(h.screen->SelectSubjectID("science"));
    EXPECT_EQ(h.session.subjectID, "sci2");
    EXPECT_EQ(h.session.currentSubjectName, "science");
}

// Opening reads the panel name left in the session and either restores that panel or falls back. A
// missing email turns the default into the details form, and a remembered search returns to the
// home feed.
TEST(HomeScreen, ReopensTheRememberedPanel) {
    struct Case {
        const char* remembered;
        bool hasEmail;
        const char* active;  // activeScreen after opening
        int tab;
        bool navEvent;  // the tab's handler ran
        const char* request;
    };
    const Case cases[] = {
        {"Default", true, "Subject Screen", 0, false, nullptr},
        {"Default", false, "Details Form", 0, false, nullptr},
        {"Search Screen", true, "Subject Screen", 0, false, nullptr},
        {"Details Form", true, "Details Form", 0, false, nullptr},
        {"Chapter Select Screen", true, "Chapter Select Screen", 0, false, nullptr},
        {"Profile Screen", true, "Profile Screen", 3, true, nullptr},
        {"Dashboard", true, "Dashboard", 2, true, nullptr},
        {"Homework Screen", true, "Homework Screen", 0, false,
         "https://api.test/feed/student-chapter-homework"},
        {"Quiz Preview Screen", true, "Quiz Preview Screen", 1, false,
         "https://api.test/feed/assessment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        // Each case has its own harness, so the click, event and request counts start from zero.
        HomeHarness h;
        h.session.screenNameForSubjectChapter = c.remembered;
        if (!c.hasEmail) h.session.currentUserData.user_email.clear();
        // A subject is selected up front because the remembered chapter selection page can be
        // rebuilt only from the session's subject.
        h.session.subjectID = "sci";
        h.session.currentSubjectSlug = "science-vi";
        h.session.currentSubjectName = "Science";
        int profileFills = 0;
        // The hook is set before Open(), since a remembered profile panel is filled during the
        // opening itself.
        h.Make().panelHooks.HandleProfileScreen = [&] { ++profileFills; };
        h.screen->Open();
        // The std::string makes this a comparison of text. Comparing the two char pointers would
        // compare addresses.
        const bool profile = std::string(c.remembered) == "Profile Screen";
        EXPECT_EQ(profileFills, profile ? 1 : 0);
        if (profile) {
            EXPECT_EQ(h.view().profileScroll.position, 0.5f);
        }
        const auto& v = h.view();
        EXPECT_EQ(v.activeScreen, c.active);
        // The session takes over the panel actually shown, so after the fallback "Search Screen"
        // is no longer remembered.
        EXPECT_EQ(h.session.screenNameForSubjectChapter, c.active);
        EXPECT_EQ(v.selectedTab, c.tab);
        const auto events = h.Events();
        // Profile and Dashboard are restored through the handler of their tab, which also reports
        // a selection and plays a click. The quiz is restored without it, although its tab is
        // selected.
        EXPECT_EQ(std::count(events.begin(), events.end(), "kriv_nav_bar_selection"),
                  c.navEvent ? 1 : 0);
        EXPECT_EQ(h.Clicks(), c.navEvent ? 1u : 0u);
        if (c.request) {
            EXPECT_EQ(h.http.CountTo(c.request), 1u);
        }

        const std::string active = c.active;
        const auto& p = v.panels;
        EXPECT_EQ(p.detailsFormForUserNameAndEmail, active == "Details Form");
        EXPECT_EQ(p.chapterSelectScreen, active == "Chapter Select Screen");
        EXPECT_EQ(p.profileScreen, active == "Profile Screen");
        EXPECT_EQ(p.dashboard, active == "Dashboard");
        EXPECT_EQ(p.homeworkScreen, active == "Homework Screen");
        EXPECT_EQ(p.quizPreviewScreen, active == "Quiz Preview Screen");
        EXPECT_EQ(p.subjectScreen, active == "Subject Screen");
        const bool inTabs = active == "Subject Screen" || active == "Profile Screen" ||
                            active == "Dashboard" || active == "Quiz Preview Screen";
        // The feed panel is the shared frame of these four panels. The details form, the chapter
        // selection and the homework panel stand outside it and need it hidden.
        EXPECT_EQ(p.feedScreen, inTabs);
    }
}

// Whatever the entry point, the same chapter must leave the same session fields and send one
// request. Only the event, the island data and the remembered panel differ.
TEST(HomeScreen, EveryWayOfOpeningAChapterReportsItsEvent) {
    const std::vector<std::string> chapterKeys = {
        "platform",   "timestamp",    "subject_id",   "subject_name", "chapter_name",
        "chapter_id", "chapter_slug", "subject_slug", "login_code",   "user_id"};
    std::vector<std::string> islandKeys = chapterKeys;
    // Position 8 is just behind subject_slug, so topic_name comes before login_code, where the
    // island events report it.
    islandKeys.insert(islandKeys.begin() + 8, "topic_name");

    struct Case {
        const char* event;
        bool island;
        // The action takes the harness as an argument, because the loop creates a new one for each
        // case after this table is built.
        std::function<void(HomeHarness&)> open;
    };
    const Case cases[] = {
        {"kriv_subject_page_chapter_cta", false,
         [](HomeHarness& h) {
             h.screen->OnButtonClick(2, "Science");
             // The position counts from 0, so 1 is scic2, the chapter all the cases open.
             h.screen->LoadParticularChapter(1);
         }},
        {"kriv_home_continue_playing_cta", false,
         [](HomeHarness& h) { h.screen->HomeContinueClick(0); }},
        {"kriv_subject_page_continue_playing_cta", false,
         [](HomeHarness& h) {
             h.screen->OnButtonClick(2, "Science");
             h.screen->SubjectContinuePlay(0);
         }},
        {"kriv_homework_chapter_cta", false,
         [](HomeHarness& h) {
             // A homework element with its own click handler.
             ContinueChapterSetter element(h.pictures, h.images, nullptr);
             // The element is given no screen, only pictures and images, yet its click must end in
             // the same session fields as the screen's own lists.
             element.SetContinueChapterElement(h.Subject(0).chapter[1], "Chapter scic2", "", "", 0,
                                               3, true, false);
             element.Click();
         }},
        {"kriv_homework_topic_cta", true,
         [](HomeHarness& h) {
             ContinueChapterSetter element(h.pictures, h.images, nullptr);
             // Differs from the chapter form above in title, count and last flag. The title
             // "Island 2" is what later gives level number 2.
             element.SetContinueChapterElement(h.Subject(0).chapter[1], "Island 2", "", "", 0, 1,
                                               true, true);
             element.Click();
         }},
        {"kriv_search_page_search_result_click", false,
         [](HomeHarness& h) {
             h.screen->OpenContinueChapterFromHomeScreen(h.Subject(0).chapter[1], "Science", true);
         }},
        {"kriv_search_page_search_result_click", true,
         [](HomeHarness& h) {
             h.screen->OpenContinueTopicFromHomeScreen(h.Subject(0).chapter[1], "Science",
                                                       "Island 2", true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.island ? " island" : ""));
        HomeHarness h;
        for (auto& chapter : h.session.currentContentData.content.subjects[0].chapter) {
            chapter.subject_name = "Science";
        }
        // The second Science chapter is in progress, so both continue lists hold it.
        auto& record = h.session.currentUserData.subjectDetails.emplace_back();
        record.subjectId = "sci";
        // One of two islands makes this the only chapter in progress, so index 0 means scic2 in
        // both lists.
        record.chapter = {Played(h.Subject(0).chapter[1], 1)};
        // Starting from Maths makes the checks below meaningful: Science can only be there if
        // opening the chapter selected it.
        h.session.subjectID = "m";  // another subject was selected before
        h.session.currentSubjectName = "Maths";
        h.session.screenNameForSubjectChapter = "Default";
        h.Open();
        h.analyticsClient.Clear();

        c.open(h);

        EXPECT_EQ(h.session.subjectID, "sci");
        EXPECT_EQ(h.session.currentSubjectName, "Science");
        EXPECT_EQ(h.session.currentSubjectSlug, "science-vi");
        EXPECT_EQ(h.session.currentChapterID, "scic2");
        EXPECT_EQ(h.session.currentChapterName, "Chapter scic2");
        EXPECT_EQ(h.session.currentChapterSlug, "ch-scic2");
        // An island opened directly sets its number and the flag beside it. A whole chapter leaves
        // 0 and false, so neither value may linger from an earlier opening.
        EXPECT_EQ(h.session.currentLevelNumber, c.island ? 2 : 0);
        EXPECT_EQ(h.session.directIslandCurrentLevelNumber, c.island);
        const auto& event = h.analyticsClient.Last(c.event);
        EXPECT_EQ(event.kind, "track");
        EXPECT_EQ(RecordingAnalytics::Keys(event.properties), c.island ? islandKeys : chapterKeys);
        EXPECT_EQ(RecordingAnalytics::Value(event.properties, "chapter_slug"), "ch-scic2");
        if (c.island) {
            EXPECT_EQ(RecordingAnalytics::Value(event.properties, "topic_name"), "Island 2");
        }
        // Not cached yet: the chapter is requested; the island map waits for it.
        EXPECT_EQ(h.http.CountTo("https://api.test/chapter/ch-scic2"), 1u);
        EXPECT_TRUE(h.ui.scenes.empty());
        const bool fromSubjectPage =
            std::string(c.event) == "kriv_subject_page_chapter_cta" ||
            std::string(c.event) == "kriv_subject_page_continue_playing_cta";
        // The panel to return to is the one the chapter was opened from. Search and homework
        // entries count as the home feed.
        EXPECT_EQ(h.session.screenNameForSubjectChapter,
                  fromSubjectPage ? "Chapter Select Screen" : "Subject Screen");
    }
}

// With the chapter in the preferences the island map opens at once, without Run() and without a
// request.
TEST(HomeScreen, ACachedChapterOpensTheIslandMapAndTheSubjectPageIsRemembered) {
    HomeHarness h;
    h.CacheChapter(h.Subject(0).chapter[2]);
    h.Open();
    h.screen->OnButtonClick(2, "Science");
    h.screen->LoadParticularChapter(2);
    EXPECT_TRUE(h.http.Requests().empty());
    // Scenes are recorded by the UI double and not cleared on reopening, so the count of 1 further
    // down still refers to this opening.
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
    EXPECT_EQ(h.session.currentChapterData.chapter_id, "scic3");
    EXPECT_EQ(h.session.screenNameForSubjectChapter, "Chapter Select Screen");

    // Back on the home screen: the same subject page.
    h.Open();
    EXPECT_TRUE(h.view().panels.chapterSelectScreen);
    EXPECT_EQ(h.view().subjectPage.title, "Science");
    ASSERT_EQ(h.view().subjectPage.chapters.size(), 4u);

    // A position outside the subject does nothing.
    h.screen->LoadParticularChapter(4);
    h.screen->LoadParticularChapter(-1);
    EXPECT_EQ(h.ui.scenes.size(), 1u);
    EXPECT_TRUE(h.http.Requests().empty());
}

// The index of a button is not the number of its tab: button 1 selects tab 3, button 3 tab 2 and
// button 5 tab 1. Indexes without an action leave panel and tab as they were.
TEST(HomeScreen, NavigationBar) {
    struct Case {
        int index;
        const char* event;
        const char* item;
        const char* active;
        int tab;
    };
    const Case cases[] = {
        {0, "kriv_nav_bar_selection", "Learn", "Subject Screen", 0},
        {1, "kriv_nav_bar_selection", "Profile", "Profile Screen", 3},
        {3, "kriv_nav_bar_selection", "Dashboard", "Dashboard", 2},
        {4, "kriv_search_bar_cta", nullptr, "Search Screen", 0},
        {5, "kriv_nav_bar_selection", "Quiz", "Subject Screen", 1},
        {2, nullptr, nullptr, "Subject Screen", 0},
        {9, nullptr, nullptr, "Subject Screen", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        HomeHarness h;
        h.Open();
        int searches = 0;
        // Set after Open() because only a press of the search button, index 4, calls it.
        h.screen->panelHooks.InitSearchBar = [&] { ++searches; };
        h.analyticsClient.Clear();
        h.screen->OnBottomBarClick(c.index);
        // The click sounds for every press, even for an index that does nothing else.
        EXPECT_EQ(h.Clicks(), 1u);
        EXPECT_EQ(h.view().activeScreen, c.active);
        EXPECT_EQ(h.session.screenNameForSubjectChapter, c.active);
        EXPECT_EQ(h.view().selectedTab, c.tab);
        const auto events = h.Events();
        if (!c.event) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_FALSE(events.empty());
        const auto& call = h.analyticsClient.Last(c.event);
        // The search event has no item_selected, and a missing property reads as an empty string.
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, "item_selected"),
                  c.item ? c.item : "");
        EXPECT_EQ(searches, c.index == 4 ? 1 : 0);
        if (c.index == 5) {
            // Shown over the home feed, which stays the remembered panel.
            EXPECT_TRUE(h.view().panels.quizPreviewScreen);
            EXPECT_FALSE(h.view().panels.subjectScreen);
            EXPECT_EQ(h.http.CountTo("https://api.test/feed/assessment"), 1u);
        }
    }
}

// The entries that play a click change the scene only when its sound has ended, while the
// leaderboard changes at once.
TEST(HomeScreen, FeatureEntriesAndBackControls) {
    HomeHarness h;
    h.Open();
    h.analyticsClient.Clear();

    h.screen->OnLeaderboardClick(false);
    // The flag tells where the press came from: false reports a feed card, true the profile page.
    // The scene is the same.
    h.screen->OnLeaderboardClick(true);
    for (const auto& press : std::vector<std::function<void()>>{
             [&] { h.screen->LoadBookmarkFromSubjectScreen(); }, [&] { h.screen->LoadScene(10); },
             [&] { h.screen->LoadScene(42); }}) {
        press();
        // Ends the click so that the waiting scene change goes through before the next press.
        // Without this the bookmark scenes would not be recorded.
        h.audio.FinishEffect(SoundPrefs::kClickSound);
    }
    EXPECT_EQ(h.ui.scenes, (std::vector<SceneName>{SceneName::LeaderBoard, SceneName::LeaderBoard,
                                                   SceneName::Bookmarks, SceneName::Bookmarks}));
    EXPECT_EQ(h.Events(), (std::vector<std::string>{
                              "kriv_feedcard_cta", "kriv_profile_page_knowledge_wealth_cta",
                              "kriv_feedcard_cta", "kriv_profile_page_bookmarks_cta"}));
    const auto& calls = h.analyticsClient.Calls();
    EXPECT_EQ(RecordingAnalytics::Value(calls[0].properties, "feedcard_name"), "leaderboard");
    EXPECT_EQ(RecordingAnalytics::Value(calls[2].properties, "feedcard_name"), "bookmark");
    EXPECT_EQ(RecordingAnalytics::Keys(calls[1].properties),
              (std::vector<std::string>{"platform", "timestamp", "login_code", "user_id"}));
    // The two leaderboard presses play nothing, which leaves the three presses of the loop.
    EXPECT_EQ(h.Clicks(), 3u);  // bookmarks and both LoadScene calls

    h.analyticsClient.Clear();
    h.screen->LoadQuizFromSubjectScreen();
    EXPECT_EQ(RecordingAnalytics::Value(h.analyticsClient.Last("kriv_feedcard_cta").properties,
                                        "feedcard_name"),
              "quiz");
    EXPECT_TRUE(h.view().panels.quizPreviewScreen);
    // The quiz lies over the home feed, so the active screen keeps the feed's name.
    EXPECT_EQ(h.view().activeScreen, "Subject Screen");

    // Homework: the panel is filled when the answer arrives.
    int homeworkFills = 0;
    h.screen->panelHooks.ShowHomework = [&] { ++homeworkFills; };
    h.http.OnPrefix("https://api.test/feed/student-chapter-homework",
                    ScriptedHttpClient::Ok(R"({"statusCode":200,"body":[]})"));
    h.screen->GetToHomeworkScene();
    EXPECT_TRUE(h.view().panels.homeworkScreen);
    EXPECT_FALSE(h.view().panels.feedScreen);
    // The panel is already visible but still unfilled, because the scripted answer is delivered
    // only by Run().
    EXPECT_EQ(homeworkFills, 0);
    h.Run();
    EXPECT_EQ(homeworkFills, 1);
    h.screen->BackFromHomeworkScreen();
    EXPECT_TRUE(h.view().panels.subjectScreen);
    // Going back opens the home feed anew, so its load event comes last and the back event has to
    // be searched for before it.
    EXPECT_EQ(h.Events().back(), "kriv_home_page_load");
    const auto events = h.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "kriv_homework_page_back"), events.end());

    // A screen that goes before the answer: nothing runs for it.
    h.screen->GetToHomeworkScene();
    // The request is still under way when the screen is destroyed. Its answer must not call back
    // into the screen, so the count stays at 1.
    h.screen.reset();
    h.Run();
    EXPECT_EQ(homeworkFills, 1);
}

// A record without an email opens the form. The form checks the address itself, sends the update,
// and gives way to the home feed once the answer has arrived.
TEST(HomeScreen, DetailsFormLeavesForTheHomeFeedAfterTheUpdate) {
    HomeHarness h;
    h.session.currentUserData.user_email.clear();
    h.Open();
    ASSERT_TRUE(h.view().panels.detailsFormForUserNameAndEmail);
    EXPECT_FALSE(h.view().panels.feedScreen);
    // The names on the record are filled in.
    EXPECT_EQ(h.screen->detailsForm().view().firstName, "Asha");

    auto& form = h.screen->detailsForm();
    // An address whose domain has no dot is refused on the spot, with an error in the view and no
    // request.
    form.SetEmail("parent@example");
    form.PressNext();
    EXPECT_TRUE(h.http.Requests().empty());
    EXPECT_TRUE(form.view().emailErrorVisible);

    // The scripted answer is a full copy of the record with the new email, since the session takes
    // over the record the server returns.
    MainUserData::Root updated = h.session.currentUserData;
    updated.user_email = "parent@example.org";
    h.http.OnPrefix("https://api.test/user", ScriptedHttpClient::Ok(ToJson(updated)));
    h.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(R"({"statusCode":404})"));
    form.SetEmail("parent@example.org");
    form.PressNext();
    h.Run();
    ASSERT_EQ(h.http.CountTo("https://api.test/user"), 1u);
    const std::string body = h.http.RequestsTo("https://api.test/user")[0].body;
    // The names were never typed in this test. They come from the prefilled form and must be sent
    // along with the email.
    EXPECT_NE(
        body.find(R"("first_name":"Asha","last_name":"Rao","user_email":"parent@example.org")"),
        std::string::npos);
    EXPECT_EQ(h.session.currentUserData.user_email, "parent@example.org");
    EXPECT_TRUE(h.view().panels.subjectScreen);
    EXPECT_FALSE(h.view().panels.detailsFormForUserNameAndEmail);
    EXPECT_EQ(h.view().activeScreen, "Subject Screen");
    EXPECT_NE(std::find(h.ui.events.begin(), h.ui.events.end(),
                        "banner Username updated successfully | 2s light"),
              h.ui.events.end());

    // The screen's link to profile updates goes with it.
    h.screen.reset();
    // An empty function means the link is gone. Left in place, a later profile update would call
    // into a destroyed screen.
    EXPECT_FALSE(h.api().OnProfileUpdated);
}

// The text depends on the connection at the moment of the call. Both banners appear after Run(),
// in call order, so the second does not replace the first.
TEST(HomeScreen, DownloadInternetConectionPopup) {
    HomeHarness h;
    h.Open();
    h.screen->DownloadInternetConectionPopup();
    h.ui.connected = false;
    h.screen->DownloadInternetConectionPopup();
    h.Run();
    EXPECT_EQ(h.ui.events, (std::vector<std::string>{
                               "banner Topic Data Not Yet Downloaded. \n Please wait.... | 3s dark",
                               "banner Internet Not Connected. \n Please Login Again With Internet "
                               "Connected. | 3s dark"}));
}

// Loading waits until the web view is ready, and the user record waits until the page says its
// controls are initialized.
TEST(HomeScreen, DashboardPageGetsTheUserRecordWhenItIsReady) {
    HomeHarness h;
    h.Open();
    h.screen->OnBottomBarClick(3);
    h.screen->OnBottomBarClick(3);  // twice before the view is ready: one load
    EXPECT_TRUE(h.web.Loads().empty());
    h.web.BecomeReady();
    ASSERT_EQ(h.web.Loads().size(), 1u);
    EXPECT_EQ(h.web.Loads()[0], (test::FakeWebView::Load{true, DashboardPage::kUrl}));

    // Any other message is ignored, so the record is not posted before the page can take it.
    h.web.EmitMessage("something else");
    EXPECT_TRUE(h.web.Posted().empty());
    h.web.EmitMessage("CONTROLS_INITIALIZED");
    ASSERT_EQ(h.web.Posted().size(), 1u);
    EXPECT_EQ(h.web.Posted()[0], ToJson(h.session.currentUserData));
    // Parsing the posted text back shows that the page receives the complete record, with nothing
    // lost on the way to JSON.
    auto back = FromJson<MainUserData::Root>(h.web.Posted()[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, h.session.currentUserData);

    // Shown again once ready: loaded again at once. The view shows only
    // with its panel.
    h.screen->OnBottomBarClick(3);
    EXPECT_EQ(h.web.Loads().size(), 2u);
    EXPECT_TRUE(h.web.Visible());
    h.screen->OnBottomBarClick(0);
    EXPECT_FALSE(h.web.Visible());

    // The screen goes while a start waits for the view: nothing runs later.
    h.web.BecomeUnready();
    h.screen->OnBottomBarClick(3);
    h.screen.reset();
    EXPECT_FALSE(h.web.HasMessageHandler());
    h.web.BecomeReady();
    EXPECT_EQ(h.web.Loads().size(), 2u);
}

TEST(HomeScreen, FeatureCarousel) {
    HomeHarness h;
    h.Open();
    auto& carousel = h.screen->carousel();
    // A reference to the live view, so the checks below see each change without fetching it again.
    const auto& v = carousel.view();
    ASSERT_EQ(v.cells.size(), 3u);
    EXPECT_EQ(v.cells[0].title, "Homework");
    EXPECT_EQ(v.cells[1].title, "Leaderboard");
    EXPECT_EQ(v.cells[2].title, "Bookmarks");
    EXPECT_EQ(v.cells[0].buttonColor, "#FC787F");
    EXPECT_EQ(v.cells[2].description, "Access your bookmarked concepts here");
    EXPECT_TRUE(v.autoScroll);
    EXPECT_EQ(v.builds, 1);

    // It advances by itself, looping; a card out of view ignores taps.
    EXPECT_EQ(v.currentIndex, 0);
    // Three steps over three cards lead back to 0. The single step that follows gives 1 and shows
    // that the carousel really moved.
    h.clock.Advance(3 * Demo::kAutoScrollSeconds);
    EXPECT_EQ(v.currentIndex, 0);
    h.clock.Advance(Demo::kAutoScrollSeconds);
    EXPECT_EQ(v.currentIndex, 1);
    EXPECT_FALSE(v.cells[0].listening);
    carousel.Click(0);
    EXPECT_TRUE(h.view().panels.subjectScreen);
    EXPECT_TRUE(h.Events().back() == "kriv_home_page_load");

    // A swipe back to Homework; the visible card opens the homework panel.
    carousel.ShowCell(0);
    carousel.Click(0);
    EXPECT_TRUE(h.view().panels.homeworkScreen);
    EXPECT_EQ(RecordingAnalytics::Value(h.analyticsClient.Last("kriv_feedcard_cta").properties,
                                        "feedcard_name"),
              "homework");

    // Out of view it stands still; each opening of the home feed builds the
    // cards again, three each time.
    h.clock.Advance(10 * Demo::kAutoScrollSeconds);
    EXPECT_EQ(carousel.view().currentIndex, 0);
    h.screen->BackFromHomeworkScreen();
    EXPECT_EQ(carousel.view().builds, 2);
    EXPECT_EQ(carousel.view().cells.size(), 3u);
    // Visibility is reported by hand here, as the rebuilt carousel starts on card 0 and a tap on
    // card 1 would otherwise be ignored.
    carousel.OnVisibilityChanged(1, true);
    carousel.Click(1);
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::LeaderBoard});
}

}  // namespace
}  // namespace zr

namespace zr {
namespace {

// Choices are limited to what the school has activated, without the current language and board,
// and to boards that offer the user's grade.
TEST(HomeScreen, AnEmptyFeedSaysSoAndOffersTheSchoolsOtherLanguagesAndBoards) {
    HomeHarness h;
    h.Open();
    EXPECT_FALSE(h.view().homeFeed.emptyFeed.visible);

    auto& u = h.session.currentUserData;
    u.board_name = "Sunrise Board";
    u.grade_name = "VI";
    u.lang_pref = "hi";
    u.school.activatedLanguages = {"en", "hi"};
    // Sunrise is the current board and Dawn has no class VI, which leaves Lotus as the only board
    // to offer.
    u.school.activatedBoards = {
        {"Sunrise Board", {"5", "VI"}}, {"Lotus Board", {"VI"}}, {"Dawn Board", {"5"}}};
    h.session.currentContentData = {};
    h.Open();
    const auto& empty = h.view().homeFeed.emptyFeed;
    EXPECT_TRUE(empty.visible);
    EXPECT_TRUE(h.view().homeFeed.subjectRail.empty());
    EXPECT_EQ(empty.message,
              "There are no subjects yet for Sunrise Board, class VI, in "
              "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80. "
              "Choose another one to start learning:");
    // Languages come before boards, and each choice fills just one of its two value fields. The
    // position in this list is what ChooseForEmptyFeed takes.
    EXPECT_EQ(empty.choices,
              (std::vector<EmptyFeedChoice>{{"Switch to English", "en", ""},
                                            {"Switch to Lotus Board", "", "Lotus Board"}}));

    // A choice changes the language and downloads the new syllabus's feed.
    MainUserData::Root changed = u;
    changed.lang_pref = "en";
    h.http.OnPrefix("https://api.test/user", ScriptedHttpClient::Ok(ToJson(changed)));
    h.http.OnPrefix("https://api.test/feed/learning",
                    ScriptedHttpClient::Ok(ToJson(ContentHandler::Root{})));
    h.screen->ChooseForEmptyFeed(0);
    h.Run();
    // The order of the requests matters: the profile is updated first, and the feed is then asked
    // for in the new language. The size is asserted because both are indexed below.
    ASSERT_GE(h.http.Requests().size(), 2u);
    EXPECT_NE(h.http.Requests()[0].body.find(R"("lang_pref":"en")"), std::string::npos)
        << h.http.Requests()[0].body;
    EXPECT_NE(h.http.Requests()[1].url.find("&language=en&"), std::string::npos)
        << h.http.Requests()[1].url;
    EXPECT_EQ(h.session.currentUserData.lang_pref, "en");
    h.screen->ChooseForEmptyFeed(7);  // no such choice: nothing happens
}

}  // namespace
}  // namespace zr
