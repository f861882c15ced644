// The home screen in the running application, with a fixture student and
// syllabus put straight into the session and the preferences store, so no
// server is needed. Screenshots go to the folder given with --screenshots.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <cstdio>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "data/json/JsonWriter.h"
#include "data/json/Record.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/HomeScene.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace {

using zr::uitest::FindItem;
using zr::uitest::Item;
using zr::uitest::Shell;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::Singleton;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;

using zr::ContentHandler::Chapter;
using zr::ContentHandler::Subject;
using zr::ContentHandler::Topic;

// Looks the controller up by its QML name at each call. View(), the bridge calls and the details
// form all go through here, so a test reads the same object the QML page is bound to.
zr::qt::HomeScene& Home() {
    return *Singleton<zr::qt::HomeScene>("Home");
}

// ---- fixture: three subjects of the sample class VI syllabus ---------------------

Chapter MakeChapter(const char* subjectId, const char* subjectName, const char* subjectSlug,
                    const char* id, const char* name, const char* slug,
                    std::initializer_list<const char*> topics) {
    // The subject's id, name and slug are repeated in each chapter, so they must match those given
    // to MakeSubject. Topics get no slug and no concepts.
    Chapter c;
    c.chapter_id = id;
    c.chapter_name = name;
    c.slug = slug;
    c.subject_id = subjectId;
    c.subject_name = subjectName;
    c.subject_slug = subjectSlug;
    int n = 0;
    for (const char* t : topics) {
        Topic topic;
        // The counter is raised before use, so ids start at 1: the topics of "ch-vi-frac" become
        // "ch-vi-frac-1", "ch-vi-frac-2" and "ch-vi-frac-3".
        topic.topic_id = std::string(id) + "-" + std::to_string(++n);
        topic.topic_name = t;
        topic.chapter_id = id;
        topic.chapter_slug = slug;
        c.topic.push_back(topic);
    }
    return c;
}

Subject MakeSubject(const char* id, const char* name, const char* slug,
                    std::vector<Chapter> chapters) {
    Subject s;
    s.subject_id = id;
    s.subject_name = name;
    s.slug = slug;
    // Counted before the vector is moved from on the next line; after the move its size could no
    // longer be relied on.
    s.totalChaptersCount = static_cast<int32_t>(chapters.size());
    s.chapter = std::move(chapters);
    return s;
}

// Built anew at each call, so a test may change its copy without touching another's. The order is
// part of the fixture: tests take Maths, Science and Geography as subjects 0, 1 and 2, and Maps as
// chapter 1 of Geography.
zr::ContentHandler::Root Syllabus() {
    zr::ContentHandler::Root root;
    root.content.subjects = {
        MakeSubject(
            "sub-maths-vi", "Maths", "maths-vi",
            {MakeChapter("sub-maths-vi", "Maths", "maths-vi", "ch-vi-frac", "Fractions",
                         "fractions-vi",
                         {"What is a Fraction", "Equivalent Fractions", "Comparing Fractions"}),
             MakeChapter("sub-maths-vi", "Maths", "maths-vi", "ch-vi-geo",
                         "Basic Geometrical Ideas", "basic-geometrical-ideas-vi",
                         {"Points and Lines", "Angles", "Polygons"})}),
        MakeSubject(
            "sub-science-vi", "Science", "science-vi",
            {MakeChapter("sub-science-vi", "Science", "science-vi", "ch-vi-light",
                         "Light, Shadows and Reflections", "light-shadows-and-reflections-vi",
                         {"Sources of Light", "Shadows", "Mirrors"}),
             MakeChapter("sub-science-vi", "Science", "science-vi", "ch-vi-living",
                         "Living Things and Their Surroundings",
                         "living-things-and-their-surroundings-vi", {"Habitats", "Adaptation"})}),
        MakeSubject("sub-geography-vi", "Geography", "geography-vi",
                    {MakeChapter("sub-geography-vi", "Geography", "geography-vi", "ch-vi-earth",
                                 "Earth in the Solar System", "earth-in-the-solar-system-vi",
                                 {"The Sun and Planets", "The Moon"}),
                     MakeChapter("sub-geography-vi", "Geography", "geography-vi", "ch-vi-maps",
                                 "Maps", "maps-vi", {"Kinds of Maps", "Directions"})}),
    };
    return root;
}

// A student with no progress at all. The email is the one parameter because an empty one makes the
// home screen open on the details form instead of the feed.
zr::MainUserData::Root Student(const char* email) {
    zr::MainUserData::Root u;
    u.id = "u-1";
    u.first_name = "Asha";
    u.last_name = "Verma";
    u.user_email = email;
    u.user_mobile = "9800000001";
    u.lang_pref = "en";
    u.grade_name = "VI";
    u.board_name = "Sunrise Board";
    return u;
}

// Marks the first `islands` topics of the chapter as played, 40 coins each. `islands` must not
// exceed the number of topics, as the index is not checked. The island count covers the whole
// chapter, played or not: Fractions with 2 gives 3 islands, 2 topic records and 80 learning coins.
zr::MainUserData::Chapter Played(const Chapter& c, int islands, int knowledgeWealth = 0) {
    zr::MainUserData::Chapter p;
    p.slug = c.slug;
    p.chapterId = c.chapter_id;
    p.chapterName = c.chapter_name;
    p.noOfIsland = static_cast<int32_t>(c.topic.size());
    p.knowledge_wealth = knowledgeWealth;
    p.knowledge_currency = knowledgeWealth;
    for (int i = 0; i < islands; ++i) {
        zr::MainUserData::Topic t;
        t.topicId = c.topic[static_cast<size_t>(i)].topic_id;
        t.topicName = c.topic[static_cast<size_t>(i)].topic_name;
        t.learning_currency = 40;
        t.attempt = 1;
        t.total_questions_attempt = 8;
        p.topic.push_back(t);
        p.learning_currency += 40;
    }
    return p;
}

// Adds up the totals of the chapters passed in, so islands of chapters the student never opened
// are not counted. The completion figure is taken as given, not worked out. For Science with Light
// finished this gives 3 islands, 120 learning coins and 120 knowledge coins.
zr::MainUserData::SubjectDetail Progress(const Subject& s,
                                         std::vector<zr::MainUserData::Chapter> chapters,
                                         double completion) {
    zr::MainUserData::SubjectDetail d;
    d.slug = s.slug;
    d.subjectId = s.subject_id;
    d.subjectName = s.subject_name;
    d.chapter_completion = completion;
    for (const auto& c : chapters) {
        d.noOfIsland += c.noOfIsland;
        d.learning_currency += c.learning_currency;
        d.knowledge_currency += c.knowledge_currency;
    }
    // Moved only after the loop above has read the chapters for the totals.
    d.chapter = std::move(chapters);
    return d;
}

// A student with Fractions half played and Light finished; the rest untouched.
zr::MainUserData::Root StudentWithProgress() {
    // Kept in a local because the two references below point into it; taken from a temporary they
    // would dangle.
    const auto syllabus = Syllabus();
    const auto& maths = syllabus.content.subjects[0];
    const auto& science = syllabus.content.subjects[1];
    auto u = Student("asha.parent@example.org");
    u.subjectDetails = {Progress(maths, {Played(maths.chapter[0], 2)}, 25),
                        Progress(science, {Played(science.chapter[0], 3, 120)}, 50)};
    return u;
}

// Opens the home screen afresh for this student.
void OpenHome(const zr::MainUserData::Root& user,
              const zr::ContentHandler::Root& content = Syllabus()) {
    // The application and its session live on from test to test, so each test sets the student and
    // the content here first, and only then changes the scene, so that the screen opens on the new
    // data.
    auto& session = Shell().session();
    session.currentUserData = user;
    session.currentContentData = content;
    session.screenNameForSubjectChapter = "Default";
    Shell().navigation().HideDownloadingScreen();
    Shell().navigation().ChangeScene(zr::SceneName::SubjectChapterScreen, true);
    // A failed ASSERT in a helper leaves the helper only: the failure is recorded, but the calling
    // test carries on with its next line.
    ASSERT_TRUE(WaitUntil([] { return Item("homeScreen") != nullptr; }, 30000))
        << "the home screen did not open";
    // Finding the item is not enough, since navigation may still be loading. The frames after it
    // let the page be laid out and drawn before a test looks at it.
    ASSERT_TRUE(WaitUntil([] { return !Shell().navigation().loading(); }, 30000));
    WaitForFrames(Shell().window());
}

// The subject page's chapter list has faded in to its end and is drawn.
void WaitForChapterList() {
    // Visibility alone turns true at the start of the fade, and a screenshot taken then would show
    // a half-transparent list. The opacity is compared with 0.999 rather than 1 because it is a
    // floating-point value at the end of an animation.
    EXPECT_TRUE(WaitUntil(
        [] {
            QQuickItem* list = Item("chapterList");
            return list && list->isVisible() && list->opacity() >= 0.999;
        },
        30000))
        << "the chapter list did not fade in";
    WaitForFrames(Shell().window());
}

// A reference to the live state, not a copy, so a test that reads it again after an operation sees
// the result of that operation.
const zr::SubjectChapterScreenView& View() {
    return Home().screen().view();
}

// ---------------------------------------------------------------------------

TEST(HomeScreen, NewStudentSeesGreetingSubjectsAndACarouselThatScrollsByItself) {
    OpenHome(Student("asha.parent@example.org"));
    EXPECT_TRUE(Shown("homeFeed"));
    EXPECT_TRUE(Shown("navBar"));
    EXPECT_FALSE(Shown("detailsForm"));
    // Compared with the controller's own text rather than a fixed wording: the check is that the
    // page shows what the controller holds.
    EXPECT_EQ(Item("homeGreeting")->property("text").toString().toStdString(),
              View().homeFeed.greeting);
    EXPECT_FALSE(View().homeFeed.quote.empty());
    EXPECT_FALSE(Shown("homeContinueList")) << "nothing played yet: no continue list";
    ASSERT_EQ(View().homeFeed.subjectRail.size(), 3u);
    for (const char* name : {"subject_Maths", "subject_Science", "subject_Geography"}) {
        QQuickItem* tile = Item(name);
        ASSERT_TRUE(tile) << name;
        EXPECT_TRUE(tile->isVisible()) << name;
    }
    Shot("home-01-feed-new-student");

    // The three feature cards advance by themselves.
    const auto& carousel = Home().screen().carousel().view();
    ASSERT_EQ(carousel.cells.size(), 3u);
    // The index is copied, while `carousel` is a reference: the wait below compares the value at
    // this moment with the live one.
    const int first = carousel.currentIndex;
    ASSERT_TRUE(WaitUntil([&] { return carousel.currentIndex != first; }, 30000))
        << "the carousel did not advance";
    QQuickItem* list = Item("homeCarousel");
    ASSERT_TRUE(list);
    // The controller's index changes first and the list then glides after it. Both are read again
    // on each try, because the carousel may advance once more during the wait; the condition holds
    // when they agree and the list is at rest.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return list->property("currentIndex").toInt() == carousel.currentIndex &&
                   !list->property("moving").toBool();
        },
        30000))
        << list->property("currentIndex").toInt() << " for " << carousel.currentIndex;
    QQuickItem* feed = Item("homeFeed");
    // Scrolls to the very end: content 1500 high in a view 900 high gives a position of 600.
    feed->setProperty("contentY", feed->property("contentHeight").toDouble() - feed->height());
    WaitForFrames(Shell().window());
    Shot("home-01b-feed-carousel");
}

TEST(HomeScreen, ControlsAreReachableByTabAndNamed) {
    OpenHome(Student("asha.parent@example.org"));
    QQuickWindow* window = Shell().window();
    // Counts the Tab stops where the focused item has a text, not distinct controls. Of the 12
    // presses at least 6 must land on such an item; a press that leaves nothing focused is passed
    // over.
    int named = 0;
    for (int i = 0; i < 12; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        WaitForFrames(window, 1);
        QQuickItem* focus = window->activeFocusItem();
        if (!focus) continue;
        const QString name = focus->property("text").toString();
        if (!name.isEmpty()) ++named;
    }
    EXPECT_GE(named, 6) << "Tab does not walk the home screen's named controls";
}

TEST(HomeScreen, ChapterCardsShowTheirWholeLandscapeCoverArt) {
    if (!zr::uitest::gWithBackend) GTEST_SKIP() << "the cover art comes from the reference backend";
    auto syllabus = Syllabus();
    for (auto& chapter : syllabus.content.subjects[0].chapter) {
        // Only the Maths chapters get art, at addresses made from their slugs, such as
        // "chapters/en/fractions-vi.svg" under the configured base.
        chapter.image_url =
            Shell().config().content_assets_base_url + "chapters/en/" + chapter.slug + ".svg";
    }
    OpenHome(Student("asha.parent@example.org"), syllabus);
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())
        ->call("OnSubjectClick", {QStringLiteral("Maths")});
    ASSERT_TRUE(WaitUntil([] { return Shown("subjectPage"); }, 30000));
    WaitForChapterList();
    for (const char* card : {"chapterCard0", "chapterCard1"}) {
        QQuickItem* frame = nullptr;
        // The picture is looked up inside its card, since both cards hold an item of that name,
        // and again on each try, as it may not exist yet. `frame` outlives the wait for the
        // measurements below.
        ASSERT_TRUE(WaitUntil(
            [&] {
                QQuickItem* c = Item(card);
                frame = c ? FindItem(c, QStringLiteral("chapterPicture"), true) : nullptr;
                return frame && frame->property("shown").toBool();
            },
            30000))
            << card << ": the cover art did not arrive";
        // The whole picture is drawn, in its own proportions (480 x 300), and
        // it fills its slot: nothing of it is cut off.
        const double w = frame->property("paintedWidth").toDouble();
        const double h = frame->property("paintedHeight").toDouble();
        // A picture cropped to fill its slot reports a painted size larger than the slot, so these
        // two checks rule out cropping. The half pixel allows for rounding.
        EXPECT_LE(w, frame->width() + 0.5) << card;
        EXPECT_LE(h, frame->height() + 0.5) << card;
        // The ratio is 1.6, so anything from 1.58 to 1.62 passes; a stretched picture would not.
        EXPECT_NEAR(w / h, 480.0 / 300.0, 0.02) << card;
        // Rules out wide empty bands, and so also checks the slot's shape. Art painted 320 x 200
        // in a slot of 320 x 220 covers about 91 percent and fails.
        EXPECT_GE(w * h, 0.95 * frame->width() * frame->height()) << card;
    }
    WaitForFrames(Shell().window());
    Shot("home-08-chapter-cards-with-art");
}

TEST(HomeScreen, AnEmptyFeedSaysSoAndOffersAnotherChoice) {
    auto u = Student("asha.parent@example.org");
    // The student's language is Hindi and the school has English too, hence the label "Switch to
    // English" expected below. The second board also has grade VI, so there is another choice
    // besides the language.
    u.lang_pref = "hi";
    u.school.activatedLanguages = {"en", "hi"};
    u.school.activatedBoards = {{"Sunrise Board", {"5", "VI"}}, {"Lotus Board", {"VI"}}};
    // Passes content without subjects in place of the default syllabus, which is what empties the
    // feed.
    OpenHome(u, zr::ContentHandler::Root{});
    ASSERT_TRUE(WaitUntil([] { return Shown("homeEmptyFeed"); }, 30000));
    EXPECT_TRUE(Shown("homeEmptyFeedChoice0"));
    EXPECT_TRUE(Shown("homeEmptyFeedChoice1"));
    EXPECT_EQ(Item("homeEmptyFeedChoice0")->property("text").toString(), "Switch to English");
    WaitForFrames(Shell().window());
    Shot("home-09-empty-feed");
}

TEST(HomeScreen, ProgressInTwoSubjectsShowsContinueListAndSubjectPages) {
    const auto user = StudentWithProgress();
    OpenHome(user);
    EXPECT_TRUE(Shown("homeContinueList"));
    EXPECT_TRUE(View().homeFeed.continueSectionVisible);
    EXPECT_GE(View().homeFeed.continueList.size(), 1u);
    Shot("home-02-feed-progress-two-subjects");

    // The subject page of Maths: Fractions in progress.
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())
        ->call("OnSubjectClick", {QStringLiteral("Maths")});
    ASSERT_TRUE(WaitUntil([] { return Shown("subjectPage"); }, 30000));
    EXPECT_FALSE(Shown("navBar"));
    EXPECT_EQ(View().subjectPage.title, "Maths");
    ASSERT_EQ(View().subjectPage.chapters.size(), 2u);
    EXPECT_TRUE(View().subjectPage.continueVisible);
    EXPECT_TRUE(
        WaitUntil([] { return Item("chapterCard0") && Item("chapterCard0")->isVisible(); }, 30000));
    WaitForChapterList();
    Shot("home-03-subject-with-progress");

    // Back, then Geography: nothing in progress.
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())
        ->call("BackBtnClickOnChapterScreen");
    // The feed must be back before the next subject is clicked, or the wait for the subject page
    // could be met by the Maths page still on show.
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())
        ->call("OnSubjectClick", {QStringLiteral("Geography")});
    ASSERT_TRUE(WaitUntil([] { return Shown("subjectPage"); }, 30000));
    EXPECT_EQ(View().subjectPage.title, "Geography");
    EXPECT_FALSE(View().subjectPage.continueVisible);
    WaitForChapterList();
    Shot("home-04-subject-without-progress");

    // A chapter already in the store opens the island map (a placeholder for now).
    const auto maps = Syllabus().content.subjects[2].chapter[1];
    // The key is made from the slug and the language, so it has to use this student's own language
    // for the chapter to be found without a server.
    Shell().preferences().SetString(zr::APIHandler::ChapterKey(maps.slug, user.lang_pref),
                                    zr::ToJson(maps));
    // The argument counts from 0 within the open subject: 1 is Maps, the chapter just stored.
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())
        ->call("LoadParticularChapter", {1});
    ASSERT_TRUE(WaitUntil(
        [] {
            return Shell().navigation().view().currentScene ==
                   zr::ToIndex(zr::SceneName::IslandScreen);
        },
        30000))
        << "opening a chapter did not go to the island map";
    EXPECT_EQ(Shell().session().currentChapterData.slug, maps.slug);
}

TEST(HomeScreen, RecordWithoutEmailGetsTheDetailsFormWithItsMarkers) {
    OpenHome(Student(""));
    ASSERT_TRUE(Shown("detailsForm"));
    EXPECT_FALSE(Shown("homeFeed"));
    QQuickItem* next = Item("detailsNext");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isEnabled());
    Shot("home-05-details-form-empty");

    auto* details = qobject_cast<zr::qt::ControllerBridge*>(Home().detailsBridge());
    // One name too short and one valid, so that a single pass shows both kinds of marker.
    details->call("SetFirstName", {QStringLiteral("A")});
    details->call("SetLastName", {QStringLiteral("Verma")});
    details->call("SetEmail", {QStringLiteral("asha.parent@example.org")});
    details->call("CheckuserName", {false});
    WaitForFrames(Shell().window());
    const auto& form = Home().screen().detailsForm().view();
    // First the controller's state, then the items on the page, which tells a wrong rule from a
    // wrong binding.
    EXPECT_TRUE(form.firstNameMarkers.errorVisible);
    EXPECT_TRUE(form.lastNameMarkers.correctVisible);
    EXPECT_TRUE(Shown("detailsFirstNameError"));
    EXPECT_TRUE(Shown("detailsFirstNameMark"));
    EXPECT_TRUE(Shown("detailsLastNameMark"));
    EXPECT_FALSE(next->isEnabled()) << "one name is too short";
    Shot("home-06-details-form-markers");

    // CheckuserName is not called again: the corrected name alone must enable the button.
    details->call("SetFirstName", {QStringLiteral("Asha")});
    EXPECT_TRUE(WaitUntil([&] { return next->isEnabled(); }, 30000));
}

TEST(HomeScreen, DashboardTabShowsThePackagedPageWithTheRecordsFigures) {
    OpenHome(StudentWithProgress());
    qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge())->call("OnBottomBarClick", {3});
    ASSERT_TRUE(WaitUntil([] { return Shown("dashboardPanel"); }, 30000));
    EXPECT_EQ(View().selectedTab, zr::SubjectChapterScreen::kDashboardTab);
    QQuickItem* web = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (web = Item("dashboardWebView")) != nullptr; }, 30000));
    auto* view = web->property("adapter").value<zr::qt::QtWebView*>();
    ASSERT_TRUE(view);
    // The page announces itself and receives the record; it then names the student.
    QVariant text;
    // The page loads and receives the record in its own time, so its text is polled. The script
    // allows for a page that has no body yet, and `text` is kept outside the lambda so that a
    // failure can print what was last seen.
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = zr::uitest::Eval(
                view, QStringLiteral("document.body ? document.body.innerText : ''"), 5000);
            return text.toString().contains(QStringLiteral("Asha"));
        },
        30000))
        << "the dashboard page did not show the record: " << text.toString().toStdString();
    WaitForFrames(Shell().window());
    Shot("home-07-dashboard");
}

TEST(HomeScreen, PlaceholderPanelsSayWhatTheyAreFor) {
    OpenHome(Student("asha.parent@example.org"));
    auto* home = qobject_cast<zr::qt::ControllerBridge*>(Home().screenBridge());
    home->call("OnBottomBarClick", {1});  // profile
    ASSERT_TRUE(WaitUntil([] { return Shown("profilePanel"); }, 30000));
    EXPECT_TRUE(Shown("profileName"));
    home->call("OnBottomBarClick", {4});  // search
    ASSERT_TRUE(WaitUntil([] { return Shown("searchPanel"); }, 30000));
    Shot("home-08-search");
    // Its back control is the device back key's.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Search was opened straight from the profile tab, yet going back leads to the home feed, not
    // to the profile.
    QCoreApplication::sendEvent(Shell().window(), &esc);
    EXPECT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
}

}  // namespace
