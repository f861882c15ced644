// The island map and the concept slides in the running application. With
// the reference backend the chapter and its videos come from it; otherwise a
// fixture chapter is put in the store (the slides then have no video).
// Screenshots go to the folder given with --screenshots.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <set>
#include <string>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "data/json/Record.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/IslandScene.h"
#include "shell/LearnScene.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace {

using zr::SceneName;
using zr::uitest::BackKey;
using zr::uitest::Enabled;
using zr::uitest::gAppShell;
using zr::uitest::gWithBackend;
using zr::uitest::Item;
using zr::uitest::OnScene;
using zr::uitest::Press;
using zr::uitest::Shell;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::Singleton;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;
using zr::uitest::WaitUntilStill;

constexpr const char* kSlug = "basic-geometrical-ideas-vi";

zr::qt::IslandScene& Island() {
    return *Singleton<zr::qt::IslandScene>("Island");
}
zr::qt::LearnScene& Learn() {
    return *Singleton<zr::qt::LearnScene>("Learn");
}

// ---- fixture ----------------------------------------------------------------------

zr::MainUserData::Root Student() {
    zr::MainUserData::Root u;
    u.id = "u-map-1";
    u.first_name = "Zoya";
    u.last_name = "Khan";
    u.user_email = "zoya@example.org";
    u.user_mobile = "9811100001";
    u.lang_pref = "en";
    u.grade_name = "VI";
    u.board_name = "Sunrise Board";
    u.knowledge_wealth = 12;
    u.knowledge_currency = 30;
    return u;
}

// Three topics of four text concepts, as the sample syllabus has them.
zr::ContentHandler::Chapter FixtureChapter() {
    zr::ContentHandler::Chapter c;
    c.chapter_id = "ch-vi-geom";
    c.chapter_name = "Basic Geometrical Ideas";
    c.slug = kSlug;
    c.subject_id = "sub-maths-vi";
    c.subject_name = "Maths";
    c.subject_slug = "maths-vi";
    const char* names[] = {"Points, Lines and Rays", "Intersecting and Parallel Lines",
                           "Curves, Polygons and Angles"};
    for (int t = 1; t <= 3; ++t) {
        zr::ContentHandler::Topic topic;
        topic.topic_id = "tp-" + std::to_string(t);
        topic.topic_name = names[t - 1];
        topic.slug = "topic-" + std::to_string(t);
        topic.chapter_id = c.chapter_id;
        for (int k = 1; k <= 4; ++k) {
            zr::ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "-c" + std::to_string(k);
            concept_.topic_id = topic.topic_id;
            concept_.name = "Concept " + std::to_string(k);
            concept_.concept_ = "<p>A <b>point</b> shows an exact position.</p>";
            topic.concept_.push_back(concept_);
        }
        c.topic.push_back(topic);
    }
    return c;
}

// The feed as far as the map reads it: the chapter's subject and topics.
zr::ContentHandler::Root FeedOf(const zr::ContentHandler::Chapter& chapter) {
    zr::ContentHandler::Root root;
    zr::ContentHandler::Subject s;
    s.subject_id = chapter.subject_id;
    s.subject_name = chapter.subject_name;
    s.slug = chapter.subject_slug;
    zr::ContentHandler::Chapter inFeed = chapter;
    for (auto& t : inFeed.topic) t.concept_.clear();
    s.chapter = {inFeed};
    root.content.subjects = {s};
    return root;
}

// The chapter as the student's device has it: from the backend, or the fixture.
const zr::ContentHandler::Chapter& LoadChapter() {
    static zr::ContentHandler::Chapter chapter;
    if (!chapter.chapter_id.empty()) return chapter;
    auto& session = Shell().session();
    session.currentUserData = Student();
    if (!gWithBackend) {
        chapter = FixtureChapter();
        return chapter;
    }
    session.currentChapterData = {};
    zr::APIHandler::Instance().WholeChapterDownloadForSyllabus(kSlug);
    EXPECT_TRUE(WaitUntil([&] { return !session.currentChapterData.chapter_id.empty(); }, 15000))
        << "the backend did not give the chapter";
    WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000);
    chapter = session.currentChapterData;
    return chapter;
}

zr::MainUserData::Chapter Progress(const zr::ContentHandler::Chapter& c, int islands) {
    zr::MainUserData::Chapter p;
    p.slug = c.slug;
    p.chapterId = c.chapter_id;
    p.chapterName = c.chapter_name;
    p.noOfIsland = static_cast<int32_t>(c.topic.size());
    for (int i = 0; i < islands; ++i) {
        zr::MainUserData::Topic t;
        t.topicId = c.topic[static_cast<size_t>(i)].topic_id;
        t.topicName = c.topic[static_cast<size_t>(i)].topic_name;
        t.learning_currency = 70 + 9 * i;
        p.topic.push_back(t);
        p.learning_currency += t.learning_currency;
    }
    return p;
}

// A right-first-time statement of island `i`, stored as a round leaves it.
void StoreStatement(const zr::MainUserData::Root& user, const zr::ContentHandler::Chapter& c,
                    size_t i) {
    zr::MainSavedData::Root s;
    s.actor.mobile_number = user.user_mobile;
    s.verb = "COMPLETED";
    s.learn_object_type = "Quiz";
    s.learn_object.slug = c.topic[i].slug;
    s.learn_object.chapterSlug = c.slug;
    s.learn_object_id = c.topic[i].topic_id;
    s.isSavedToserver = true;
    Shell().preferences().SetString(
        zr::APIHandler::IslandStatementKey(user.user_mobile, c.slug, c.topic[i].slug),
        zr::ToJson(s));
}

// Opens the map of the chapter for a student who played its first `played`
// islands; `lastLevel` is the island the student comes back from.
void OpenMap(int played, int lastLevel = 0) {
    const auto& chapter = LoadChapter();
    ASSERT_FALSE(chapter.topic.empty());
    auto& session = Shell().session();
    auto user = Student();
    for (const auto& t : chapter.topic) {
        Shell().preferences().DeleteKey(
            zr::APIHandler::IslandStatementKey(user.user_mobile, chapter.slug, t.slug));
    }
    Shell().preferences().DeleteKey(
        zr::APIHandler::ReviseMarkerKey(user.user_mobile, chapter.slug));
    if (played > 0) {
        zr::MainUserData::SubjectDetail d;
        d.subjectId = chapter.subject_id;
        d.slug = chapter.subject_slug;
        d.chapter = {Progress(chapter, played)};
        user.subjectDetails = {d};
        for (int i = 0; i < played; ++i) StoreStatement(user, chapter, static_cast<size_t>(i));
    }
    session.currentUserData = user;
    session.currentContentData = FeedOf(chapter);
    session.currentChapterData = chapter;
    session.subjectID = chapter.subject_id;
    session.currentSubjectName = chapter.subject_name;
    session.currentSubjectSlug = chapter.subject_slug;
    session.currentChapterID = chapter.chapter_id;
    session.currentChapterName = chapter.chapter_name;
    session.currentChapterSlug = chapter.slug;
    session.currentLevelNumber = lastLevel;
    session.isAlreadyPlaying = false;
    session.directIslandCurrentLevelNumber = false;
    Shell().navigation().HideDownloadingScreen();
    // Another screen first, so that the map opens afresh.
    Shell().navigation().ChangeScene(SceneName::Bookmarks, false);
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::Bookmarks); }, 30000));
    Shell().navigation().ChangeScene(SceneName::IslandScreen, false);
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::IslandScreen) && Shown("islandMap"); }, 30000))
        << "the island map did not open";
    // Requests of the screens passed on the way may still hold the overlay.
    WaitUntil([] { return !Shell().navigation().view().downloadingScreenVisible; }, 30000);
    Shell().navigation().HideDownloadingScreen();
    // Ready for the student; an unlocking lock may still be on its way.
    ASSERT_TRUE(WaitUntil(
        [] {
            return Shell().navigation().view().inputEnabled &&
                   Enabled(QStringLiteral("islandBack"));
        },
        30000));
    WaitForFrames(Shell().window());
}

// Runs a script in the slides' page and waits for its result.
QVariant Eval(const char* script) {
    QQuickItem* item = Item(QStringLiteral("learnPage"));
    auto* page = item ? item->property("adapter").value<zr::qt::QtWebView*>() : nullptr;
    if (!page) return {};
    return zr::uitest::Eval(page, QString::fromLatin1(script), 5000);
}

// What the page shows: "text", "picture" or nothing yet.
QString PageShows() {
    return Eval(
               "(function(){var c=document.getElementById('content');"
               "return c ? (c.dataset.shows || '') : '';})()")
        .toString();
}

const zr::IslandScreenView& MapView() {
    return Island().screen().view();
}

// ---------------------------------------------------------------------------

TEST(PlayMap, NewChapterOffersEveryTopicAndLocksReviseAndTreasure) {
    OpenMap(0);
    const auto& v = MapView();
    const size_t n = LoadChapter().topic.size();
    ASSERT_EQ(v.islands.size(), n + 2);
    for (size_t k = 0; k < n; ++k) EXPECT_EQ(v.islands[k].status, 3) << k;
    EXPECT_EQ(v.islands[n].status, 2);
    EXPECT_EQ(v.islands[n + 1].status, 2);
    EXPECT_EQ(v.characterPoint, 0);
    EXPECT_TRUE(Shown("island1"));
    EXPECT_TRUE(Shown("islandLock4"));
    // The map may keep a small animation going on a busy machine; the shot waits
    // for it to end, but does not fail the test when it does not.
    WaitUntilStill(QStringLiteral("islandMap"), 30000);
    Shot("map-01-new-chapter");

    // Tab walks the map's controls, the islands among them.
    std::set<QString> reached;
    for (int i = 0; i < 10; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(Shell().window(), &tab);
        WaitForFrames(Shell().window(), 1);
        if (QQuickItem* focus = Shell().window()->activeFocusItem())
            reached.insert(focus->objectName());
    }
    for (const char* name : {"islandBack", "island1", "island2", "island4", "islandLeaderboard"})
        EXPECT_TRUE(reached.count(QLatin1String(name))) << name << " is not reached by Tab";

    // The first island explains the round; the back key closes the pop-up first.
    Press(QStringLiteral("island1"));
    ASSERT_TRUE(WaitUntil([] { return Shown("topicInstructions"); }, 10000));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("topicInstructions")));
    Shot("map-02-topic-instructions");
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return !Shown("topicInstructions"); }, 30000));
    EXPECT_TRUE(OnScene(SceneName::IslandScreen));

    // A locked island says what to play first.
    Press(QStringLiteral("island") + QString::number(n + 2));
    ASSERT_TRUE(WaitUntil(
        [] { return Shell().banner().view().text.find("Cannot play Treasure") == 0; }, 10000));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("messagePanel")));
    Shot("map-03-locked-treasure-banner");
    Shell().banner().ErrorAndSuccessMessageCloser();
    // While a banner is up its backdrop holds the back key.
    ASSERT_TRUE(WaitUntil([] { return !Shell().banner().view().backdropVisible; }, 5000));
    zr::uitest::WaitForFrames(Shell().window());

    // The back key leaves for the chapters.
    ASSERT_TRUE(WaitUntil([] { return Enabled(QStringLiteral("islandBack")); }, 10000));
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::SubjectChapterScreen); }, 30000))
        << "on scene " << Shell().navigation().view().currentScene << ", loading "
        << Shell().navigation().loading();
}

TEST(PlayMap, TwoPlayedIslandsShowTheirCoinsAndTheExplorerMovesOn) {
    OpenMap(2);
    const auto& v = MapView();
    EXPECT_EQ(v.islands[0].status, 1);
    EXPECT_EQ(v.islands[0].badgeNumber, 70);
    EXPECT_EQ(v.islands[1].badgeNumber, 79);
    EXPECT_TRUE(v.islands[1].playedMark);
    EXPECT_EQ(v.islands[2].status, 3);
    EXPECT_EQ(v.characterPoint, 2);
    EXPECT_TRUE(Shown("playedFlag1"));
    // The map may keep a small animation going on a busy machine; the shot waits
    // for it to end, but does not fail the test when it does not.
    WaitUntilStill(QStringLiteral("islandMap"), 30000);
    Shot("map-04-two-islands-played");
}

TEST(PlayMap, ReturningFromTheLastTopicUnlocksRevise) {
    const int n = static_cast<int>(LoadChapter().topic.size());
    OpenMap(n, n);
    const auto& v = MapView();
    EXPECT_TRUE(Island().screen().unlocking());
    ASSERT_TRUE(WaitUntil([&] { return v.islands[static_cast<size_t>(n)].lockAnimating; }, 30000))
        << "the Revise island's lock did not open";
    // Shot once the shackle is up and the lock grows as it fades.
    WaitUntil(
        [&] {
            QQuickItem* lock = Item(QStringLiteral("islandLock") + QString::number(n + 1));
            return !lock || lock->scale() > 1.05;
        },
        10000);
    Shot("map-05-revise-unlocking");
    ASSERT_TRUE(WaitUntil([] { return !Island().screen().unlocking(); }, 10000));
    EXPECT_EQ(v.islands[static_cast<size_t>(n)].status, 3);
    EXPECT_FALSE(v.islands[static_cast<size_t>(n)].lockVisible);
    EXPECT_EQ(v.islands[static_cast<size_t>(n) + 1].status, 2);
    EXPECT_FALSE(Shell().navigation().view().raycastBlockerVisible);
    Shot("map-06-revise-unlocked");
}

TEST(PlayMap, SlidesPlayTheirVideoAndLeadToTheQuestions) {
    OpenMap(1);
    // Island 2 is not played: it opens its slides at once.
    Press(QStringLiteral("island2"));
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::LearnScene) && Shown("learnPage"); }, 30000));
    const auto& v = Learn().screen().view();
    EXPECT_EQ(v.slideCount, 4);
    EXPECT_FALSE(v.backwardVisible);
    EXPECT_TRUE(v.forwardVisible);
    auto* page = Item(QStringLiteral("learnPage"))->property("adapter").value<zr::qt::QtWebView*>();
    ASSERT_TRUE(page);
    auto eval = [&](const char* script) {
        return zr::uitest::Eval(page, QString::fromLatin1(script), 5000);
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            return eval(
                       "(function(){var c=document.getElementById('content');"
                       "return c ? (c.dataset.shows || '') : '';})()") == "text";
        },
        30000))
        << "the page did not show the concept";
    if (gWithBackend) {
        // The video plays: it has a frame and its time moves on.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return eval(
                           "(function(){var v=document.getElementById('video');"
                           "return v.readyState >= 2 && v.currentTime > 0.6 && !v.paused;})()")
                    .toBool();
            },
            20000))
            << "the slide's video does not play: "
            << eval(
                   "(function(){var v=document.getElementById('video');return v.src + ' ' + "
                   "v.readyState + ' ' + (v.error ? v.error.code : '-');})()")
                   .toString()
                   .toStdString();
    }
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
    Shot("learn-01-slide-with-video");

    // Bookmarked, with its banner.
    Press(QStringLiteral("learnBookmark"));
    EXPECT_TRUE(v.bookmarked);
    EXPECT_TRUE(
        WaitUntil([] { return Shell().banner().view().text == "Bookmarked Concept!"; }, 30000));
    Shell().banner().ErrorAndSuccessMessageCloser();

    for (int i = 0; i < 3; ++i) Press(QStringLiteral("learnNext"));
    EXPECT_EQ(v.currentSlide, 3);
    ASSERT_TRUE(WaitUntil([] { return Shown("learnPlay"); }, 30000));
    EXPECT_FALSE(Shown("learnNext"));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
    Shot("learn-02-last-slide");

    // Play goes to the questions.
    Press(QStringLiteral("learnPlay"));
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::GameScene); }, 30000));
    EXPECT_EQ(Shell().session().screenNameForGameScreen, zr::Screens::GameScreen);
    if (!zr::qt::SceneHost::IsBuilt(SceneName::GameScene)) {
        EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));

        // Its stand-in's back control returns to the slides, whose close then
        // goes to the map rather than into the questions again.
        BackKey();
        ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::LearnScene); }, 30000));
        EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
        BackKey();
        EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000));
    }
}

TEST(PlayMap, SlidesWithoutTheirVideoOrPictureStillShowTheirText) {
    OpenMap(0);
    const std::string assets = Shell().config().content_assets_base_url;
    auto& concepts = Shell().session().currentChapterData.topic[2].concept_;
    concepts[0].video = "no-such-video.webm";
    concepts[0].is_reviewed = 0;
    concepts[1].is_reviewed = 1;
    concepts[1].concept_image = assets + "pictures/vi-living-concept-fish.svg";
    concepts[2].is_reviewed = 1;
    concepts[2].concept_image = assets + "pictures/no-such-picture.svg";
    Press(QStringLiteral("island3"));
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::LearnScene) && Shown("learnPage"); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return PageShows() == "text"; }, 30000))
        << Eval("(window.zozurud && window.zozurud.ready) + ' ' + document.body.innerHTML")
               .toString()
               .left(400)
               .toStdString();
    // The player gives way to a note once the video cannot be had.
    EXPECT_TRUE(WaitUntil(
        [] { return Eval("!document.getElementById('no-video').hidden").toBool(); }, 30000));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
    Shot("learn-03-slide-without-video");

    if (gWithBackend) {
        Press(QStringLiteral("learnNext"));
        EXPECT_TRUE(WaitUntil(
            [] {
                return PageShows() == "picture" &&
                       Eval(
                           "(function(){var i=document.querySelector('img.picture');"
                           "return !!i && i.complete && i.naturalWidth > 0;})()")
                           .toBool();
            },
            30000))
            << "the reviewed concept's picture did not show";
        EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
        Shot("learn-04-slide-with-picture");
    }
    // A picture that cannot be had gives way to the title and text.
    Shell().session().currentSlideNumber = 1;
    Learn().screen().ForwardBackwardBtnClick(1);
    EXPECT_EQ(Learn().screen().view().currentSlide, 2);
    EXPECT_TRUE(WaitUntil(
        [] {
            return PageShows() == "text" &&
                   Eval("document.querySelector('#content .title') !== null").toBool();
        },
        30000));
}

TEST(PlayMap, SlidesCloseBackToTheMap) {
    OpenMap(1);
    Press(QStringLiteral("island3"));
    ASSERT_TRUE(
        WaitUntil([] { return OnScene(SceneName::LearnScene) && Shown("learnClose"); }, 30000));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000));
}

TEST(PlayMap, EveryPlaceholderScreenHasAWayBack) {
    OpenMap(0);
    for (SceneName scene : {SceneName::LeaderBoard, SceneName::PerformanceScreen,
                            SceneName::ReviseScreen, SceneName::TreasureCompletionScreen,
                            SceneName::Bookmarks, SceneName::QuizScene, SceneName::GameScene}) {
        if (zr::qt::SceneHost::IsBuilt(scene)) continue;
        SCOPED_TRACE(std::string(zr::ToString(scene)));
        Shell().navigation().ChangeScene(scene, false);
        ASSERT_TRUE(WaitUntil([&] { return OnScene(scene) && Shown("placeholderBack"); }, 30000));
        BackKey();
        ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 30000))
            << "the back key did not return to the map";
    }
    Shell().navigation().ChangeScene(SceneName::ReviseScreen, false);
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::ReviseScreen); }, 30000));
    EXPECT_TRUE(WaitUntilStill(QStringLiteral("sceneLoader")));
    Shot("placeholder-01-with-back");
}

}  // namespace
