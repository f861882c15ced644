// The leaderboard screen and the homework panel in the running application.
// The student and syllabus are put into the session; each request is let end
// (against the reference backend or a closed port), then a fixture answer is
// shown, so the screenshots do not depend on a server's data.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <string>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/GameManagerForGame.h"
#include "data/json/JsonWriter.h"
#include "data/json/Record.h"
#include "home/BookmarkStore.h"
#include "home/BookmarksPopulator.h"
#include "home/HomeworkPanel.h"
#include "home/LeaderBoardUI.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/HomeScene.h"
#include "shell/Screenshot.h"
#include "sync/APIHandler.h"

namespace {

using zr::uitest::BackKey;
using zr::uitest::FindItem;
using zr::uitest::gAppShell;
using zr::uitest::Item;
using zr::uitest::Press;
using zr::uitest::Shell;
using zr::uitest::Shot;
using zr::uitest::Shown;
using zr::uitest::TextOf;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;

// Tells that no request is in flight as far as the screens show: the downloading screen is down
// and the leaderboard flag is clear. Tests wait for this before putting in fixture data, so that a
// late answer does not replace it.
bool RequestsEnded() {
    return !Shell().navigation().view().downloadingScreenVisible &&
           !zr::APIHandler::Instance().isLeaderBoardAPIWaiting;
}

// ---- fixture ----------------------------------------------------------------------

zr::ContentHandler::Chapter Chapter(const char* id, const char* name, const char* slug,
                                    std::initializer_list<const char*> topics) {
    zr::ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = name;
    c.slug = slug;
    c.subject_id = "sub-science-vi";
    c.subject_name = "Science";
    c.subject_slug = "science-vi";
    int n = 0;
    for (const char* t : topics) {
        zr::ContentHandler::Topic topic;
        // Ids count from 1 within the chapter, so ch-light gets ch-light-1 to ch-light-3. Student
        // and HomeworkAnswer refer to topics by these ids, which ties the three fixtures together
        // and makes the order of the topics matter.
        topic.topic_id = std::string(id) + "-" + std::to_string(++n);
        topic.topic_name = t;
        topic.chapter_id = id;
        c.topic.push_back(topic);
    }
    return c;
}

zr::ContentHandler::Root Syllabus() {
    zr::ContentHandler::Subject science;
    science.subject_id = "sub-science-vi";
    science.subject_name = "Science";
    science.slug = "science-vi";
    science.chapter = {Chapter("ch-light", "Light, Shadows and Reflections", "light-vi",
                               {"Sources of Light", "Shadows", "Mirrors"}),
                       Chapter("ch-living", "Living Things and Their Surroundings", "living-vi",
                               {"Habitats", "Adaptation", "Life Processes"})};
    zr::ContentHandler::Root root;
    root.content.subjects = {science};
    return root;
}

// The id and username are repeated in the userRank entry of kRanking. The bookmark tests derive
// their preferences key from user_mobile, and the homework test uses the lang_pref value, en, in
// its chapter key.
zr::MainUserData::Root Student() {
    zr::MainUserData::Root u;
    u.id = "u-ui-board";
    u.first_name = "Asha";
    u.last_name = "Verma";
    u.username = "Asha Verma";
    u.avatar = "III";
    u.user_email = "asha.parent@example.org";
    u.user_mobile = "9800000002";
    u.lang_pref = "en";
    u.grade_name = "VI";
    u.board_name = "Sunrise Board";
    u.school_id = 1;
    // Light: two islands played.
    zr::MainUserData::SubjectDetail d;
    d.subjectId = "sub-science-vi";
    d.subjectName = "Science";
    zr::MainUserData::Chapter light;
    light.chapterId = "ch-light";
    light.slug = "light-vi";
    light.noOfIsland = 3;
    for (const char* t : {"ch-light-1", "ch-light-2"}) {
        zr::MainUserData::Topic topic;
        topic.topicId = t;
        topic.learning_currency = 70;
        light.topic.push_back(topic);
    }
    d.chapter = {light};
    u.subjectDetails = {d};
    return u;
}

// Starts a test from the home screen with a known student and syllabus. The session is filled
// before the scene change so that the data is there when the scene comes up. It returns void
// because gtest's ASSERT macros leave the function with a plain return.
void OpenHome() {
    auto& session = Shell().session();
    session.currentUserData = Student();
    session.currentContentData = Syllabus();
    session.screenNameForSubjectChapter = "Default";
    Shell().navigation().HideDownloadingScreen();
    Shell().navigation().ChangeScene(zr::SceneName::SubjectChapterScreen, true);
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000)) << "no home screen";
    ASSERT_TRUE(WaitUntil([] { return !Shell().navigation().loading(); }, 30000));
    WaitForFrames(Shell().window());
}

// Fetches the Home singleton from the QML engine, so the tests call the same object that the QML
// scene uses. It is looked up anew on each call, and nothing is kept between tests.
zr::qt::HomeScene& Home() {
    return *qobject_cast<zr::qt::HomeScene*>(
        Shell().engine().singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, "Home")));
}

// ---- leaderboard ------------------------------------------------------------------------

constexpr const char* kRanking = R"({"status":"success","final":{
  "userRank":{"username":"Asha Verma","user_id":"u-ui-board","score":420,"time":300,"avatar":"III","rank":6},
  "allRank":[
    {"user_id":11,"score":980,"username":"Aarav Sharma","rank":1,"time":900,"avatar":"I"},
    {"user_id":12,"score":910,"username":"Diya Patel","rank":2,"time":800,"avatar":"II"},
    {"user_id":13,"score":910,"username":"Kabir Singh Rathore","rank":2,"time":850,"avatar":"V"},
    {"user_id":14,"score":700,"username":"Meera Iyer","rank":4,"time":600,"avatar":"IV"},
    {"user_id":15,"score":520,"username":"  ","rank":5,"time":500,"avatar":"VI"},
    {"user_id":16,"score":420,"username":"Asha Verma","rank":6,"time":300,"avatar":"III"},
    {"user_id":17,"score":0,"username":"Rohan Gupta","rank":0,"time":0,"avatar":"VII"}]}})";

// Waits for the screen to have opened and its request to have ended.
void OpenLeaderboard() {
    // The controller instance must exist and loading must have ended before the request is looked
    // at; otherwise RequestsEnded could be true simply because the request had not gone out yet.
    ASSERT_TRUE(WaitUntil(
        [] { return zr::LeaderBoardUI::instance != nullptr && !Shell().navigation().loading(); },
        30000))
        << "the leaderboard did not open";
    ASSERT_TRUE(WaitUntil(RequestsEnded, 20000)) << "the leaderboard request did not end";
    ASSERT_TRUE(Shown("leaderBoardScreen"));
}

TEST(Board, LeaderboardShowsThePodiumTheRankingAndTheStudentsOwnRow) {
    OpenHome();
    Home().screen().OnLeaderboardClick(false);
    OpenLeaderboard();

    // Seven ranking entries with the odd cases built in: ranks 1, 2, 2, 4 hold a tie, the fifth
    // has a username of two spaces, and the last has rank 0. The userRank entry repeats the
    // student's own row.
    auto board = zr::FromJson<zr::LeaderboardHandler::Root>(kRanking);
    ASSERT_TRUE(board) << board.error();
    Shell().session().leaderboradData = *board;
    zr::LeaderBoardUI::instance->HandleLeaderboardElements();
    WaitForFrames(Shell().window());
    EXPECT_FALSE(Shown("leaderBoardFailed"));
    EXPECT_EQ(TextOf("podiumName1"), "Aarav Sharma");
    // The first name has exactly 12 characters and stays whole, while this one is cut to its first
    // 12 characters and three dots. This entry stands third though its rank is 2, so the podium
    // follows the list order and not the rank number.
    EXPECT_EQ(TextOf("podiumName3"), "Kabir Singh ...");
    EXPECT_EQ(TextOf("podiumScore2"), "910 pts");
    QQuickItem* list = Item("leaderBoardList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 7);
    ASSERT_TRUE(Item("leaderBoardRow4"));
    // Row numbers start at 0, so row 4 is the fifth entry. Its username is blank, and the user_id
    // 15 is shown in its place.
    EXPECT_EQ(Item("leaderBoardRow4")->property("name").toString(), "15");
    // The last row may appear later than the others, so its item is waited for before its rank is
    // read. Rank 0 is shown as N/A.
    ASSERT_TRUE(WaitUntil([] { return Item("leaderBoardRow6") != nullptr; }, 30000));
    EXPECT_EQ(Item("leaderBoardRow6")->property("rank").toString(), "N/A");
    EXPECT_EQ(Item("leaderBoardOwnRow")->property("rank").toString(), "6");
    Shot("board-01-leaderboard-podium");

    // The device back key returns home.
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000)) << "back did not go home";
    // The instance pointer has to be cleared on leaving, because OpenLeaderboard takes a non-null
    // one as the sign that the screen has opened.
    EXPECT_EQ(zr::LeaderBoardUI::instance, nullptr);
}

TEST(Board, LeaderboardWithoutAnAnswerSaysSoAndKeepsItsWayBack) {
    OpenHome();
    // As if a request were in flight: the screen sends nothing and waits for it.
    auto& api = zr::APIHandler::Instance();
    api.isLeaderBoardAPIWaiting = true;
    Home().screen().OnLeaderboardClick(false);
    ASSERT_TRUE(WaitUntil(
        [] { return zr::LeaderBoardUI::instance != nullptr && !Shell().navigation().loading(); },
        30000));
    // The downloading screen is what shows that the leaderboard is still waiting; the failure
    // below has to take it down.
    EXPECT_TRUE(Shell().navigation().view().downloadingScreenVisible);
    // That request fails (an unusable answer ends the same way).
    api.isLeaderBoardAPIWaiting = false;
    api.OnLeaderboardFailed();
    WaitForFrames(Shell().window());
    Shot("board-02-leaderboard-failed");
    EXPECT_TRUE(Shown("leaderBoardFailed"));
    EXPECT_TRUE(Shown("leaderBoardTryAgain"));
    EXPECT_FALSE(Shown("downloadingScreen"));
    Press("leaderBoardBack");
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
}

// ---- homework -----------------------------------------------------------------------------

std::string HomeworkAnswer() {
    // Two homework entries, one by chapters and one by topics. The chapter ch-gone is not in
    // Syllabus, and the second topic belongs to ch-light although its entry lists ch-living, so
    // the panel has to cope with both.
    return R"({"statusCode":200,"body":[
  {"homework_type":"chapters","teacher_name":"Ms. Anjali Mehta","dueDate_time":"2026-12-31T10:00:00",
   "chapters":[{"chapter_id":"ch-light","chapter_name":"Light, Shadows and Reflections","subject_id":"sub-science-vi","image_url":""},
               {"chapter_id":"ch-gone","chapter_name":"Motion and Measurement","subject_id":"sub-science-vi","image_url":""}]},
  {"homework_type":"topics","teacher_name":"Mr. Rahul Desai","dueDate_time":"2026-12-27T10:00:00","subject_id":"sub-science-vi",
   "chapters":[{"chapter_id":"ch-living","chapter_name":"Living Things and Their Surroundings","subject_id":"sub-science-vi","image_url":""}],
   "topics":[{"topic_id":"ch-living-1","topic_name":"Habitats","chapter_id":"ch-living"},
             {"topic_id":"ch-light-1","topic_name":"Sources of Light","chapter_id":"ch-light"}]}]})";
}

// The homework panel's view as its controller holds it. Read off the bridge,
// not the item tree: a home screen on its way out may still show a panel of
// the same names there, with what it last held.
// One of its values (invalid before there is a panel).
QVariant HomeworkView(const char* key) {
    // If the cast fails or no panel has set a view, the result is an invalid QVariant, which reads
    // as false, an empty list or an empty string. Callers can therefore poll it before the panel
    // exists.
    auto* bridge = qobject_cast<zr::qt::ControllerBridge*>(
        Shell().engine().singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, "Homework")));
    return bridge && bridge->view() ? bridge->view()->value(QString::fromLatin1(key)) : QVariant();
}

void ShowHomeworkPanel() {
    // The panel change sends the request. Its answer must be in before a test
    // puts its own list in, or the answer would replace that list: a status
    // no answer has marks the list until then.
    Shell().session().currentHomeworkData.statusCode = -1;
    Home().screen().GetToHomeworkScene();
    ASSERT_TRUE(WaitUntil([] { return Shown("homeworkPanel"); }, 30000));
    ASSERT_TRUE(WaitUntil(
        [] {
            // Two ways out: an answer replaces the -1 marker, or a failure leaves it and shows the
            // failed message.
            return Shell().session().currentHomeworkData.statusCode != -1 ||
                   HomeworkView("failedVisible").toBool();
        },
        30000))
        << "the homework request did not end";
    ASSERT_TRUE(WaitUntil(RequestsEnded, 30000)) << "the homework request did not end";
}

TEST(Board, HomeworkListsChaptersAndIslandsAndOpensAChapter) {
    OpenHome();
    ShowHomeworkPanel();
    auto homework = zr::FromJson<zr::Homework::Root>(HomeworkAnswer());
    ASSERT_TRUE(homework) << homework.error();
    Shell().session().currentHomeworkData = *homework;
    Home().screen().ShowHomework();
    EXPECT_TRUE(WaitUntil(
        [] {
            // Four elements come from two chapters in the first entry and two topics in the
            // second; the chapter listed beside those topics adds none. The count also guards the
            // second condition, which would hold with no panel at all.
            return HomeworkView("elements").toList().size() == 4 &&
                   !HomeworkView("emptyMessageVisible").toBool();
        },
        30000))
        << "the four elements are not listed: "
        << HomeworkView("elements").toList().size() << " listed";
    Shot("board-03-homework-items");

    // Play on the first card opens Light on the island map.
    const auto light = Syllabus().content.subjects[0].chapter[0];
    // Stores the chapter as JSON under the key for its slug and the student's language, en, before
    // Play is pressed, so that it is already in the preferences when the chapter is opened.
    Shell().preferences().SetString(zr::APIHandler::ChapterKey(light.slug, "en"),
                                    zr::ToJson(light));
    QQuickItem* card = Item("homeworkCard0");
    ASSERT_TRUE(card);
    // The search starts at the card because the button's name carries no card number. Card 0 is
    // the first chapter of the first entry, even though the topics entry is due four days earlier,
    // on the 27th and not the 31st.
    QQuickItem* play = FindItem(card, QStringLiteral("homeworkPlay"), true);
    ASSERT_TRUE(play);
    // Calls the QML method by name, with no mouse event, so the result does not depend on where
    // the card lies on the screen.
    QMetaObject::invokeMethod(play, "activate");
    ASSERT_TRUE(WaitUntil(
        [] {
            return Shell().navigation().view().currentScene ==
                   zr::ToIndex(zr::SceneName::IslandScreen);
        },
        30000))
        << "the homework chapter did not open";
    EXPECT_EQ(Shell().session().currentChapterID, "ch-light");
}

TEST(Board, HomeworkWithNothingSetSaysSo) {
    OpenHome();
    ShowHomeworkPanel();
    // Status 200 with an empty list is a good answer that holds no homework, which has to show the
    // empty message and not the failure one.
    Shell().session().currentHomeworkData = zr::Homework::Root{200, {}};
    Home().screen().ShowHomework();
    EXPECT_TRUE(WaitUntil(
        [] {
            return HomeworkView("emptyMessageVisible").toBool() &&
                   HomeworkView("emptyMessage").toString().toStdString() ==
                       zr::HomeworkPanel::kEmptyMessage &&
                   !HomeworkView("failedVisible").toBool();
        },
        30000))
        << "no empty-list message";
    EXPECT_TRUE(WaitUntil([] { return Shown("homeworkMessage"); }, 30000));
    Shot("board-04-homework-empty");
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
}

// ---- bookmarks ------------------------------------------------------------------------------

zr::BookmarkedConcept Bookmarked(const char* id, const char* name, const char* chapter) {
    zr::BookmarkedConcept b;
    b.concept_.concept_id = id;
    b.concept_.name = name;
    // The viewer test looks for the words "friendly lines" in the page text, so this sentence and
    // that test have to change together.
    b.concept_.concept_ = std::string("<p>") + name + " explained in a few friendly lines.</p>";
    b.concept_.ref_id = std::string("ref-") + id;
    b.chapterName = chapter;
    return b;
}

// The names are in capitals or small letters, and the tests expect a capital on each word: SOURCES
// OF LIGHT becomes Sources Of Light and what is a fraction becomes What Is A Fraction.
zr::BookmarkDataWrapper TwoSubjects() {
    zr::BookmarkDataWrapper w;
    w.bookmarks = {
        {"Science",
         "science-vi",
         {Bookmarked("c-light", "SOURCES OF LIGHT", "Light, Shadows and Reflections"),
          Bookmarked("c-shadow", "how shadows form", "Light, Shadows and Reflections"),
          Bookmarked("c-habitat", "habitats around us", "Living Things and Their Surroundings")}},
        {"Maths",
         "maths-vi",
         {Bookmarked("c-frac", "what is a fraction", "Fractions"),
          Bookmarked("c-eq", "equivalent fractions", "Fractions")}},
    };
    return w;
}

zr::BookmarksView BookmarksViewNow() {
    auto* bridge = qobject_cast<zr::qt::ControllerBridge*>(
        Shell().engine().singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, "Bookmarks")));
    // EXPECT and not ASSERT, since the function returns a value and ASSERT needs a void one. With
    // no bridge the result is an empty view.
    EXPECT_TRUE(bridge);
    zr::BookmarksView v;
    if (!bridge) return v;
    const QVariantList rows = bridge->view()->value(QStringLiteral("conceptList")).toList();
    for (const QVariant& r : rows) {
        zr::ConceptBookmarkView row;
        row.numberText = r.toMap().value(QStringLiteral("numberText")).toString().toStdString();
        row.conceptName = r.toMap().value(QStringLiteral("conceptName")).toString().toStdString();
        v.conceptList.push_back(row);
    }
    return v;
}

TEST(Board, BookmarksOfTwoSubjectsOpenDeleteAndGoBack) {
    OpenHome();
    const auto key = zr::BookmarkStore::Key(Student().user_mobile);
    Shell().preferences().SetString(key, zr::ToJson(TwoSubjects()));
    Home().screen().LoadBookmarkFromSubjectScreen();
    ASSERT_TRUE(WaitUntil(
        [] { return Shown("bookmarksScreen") && !Shell().navigation().loading(); }, 30000));
    ASSERT_TRUE(WaitUntil([] { return Item("bookmarkRow2") != nullptr; }, 30000));
    EXPECT_TRUE(Shown("bookmarkTab0"));
    EXPECT_TRUE(Shown("bookmarkTab1"));
    EXPECT_FALSE(Shown("noBookmarks"));
    EXPECT_EQ(BookmarksViewNow().conceptList.at(0).conceptName, "Sources Of Light");
    Shot("board-05-bookmarks-two-subjects");

    // The slide viewer shows the first concept on the concept page.
    Press("bookmarkOpen0");
    ASSERT_TRUE(WaitUntil([] { return Shown("bookmarkViewer"); }, 30000));
    QQuickItem* page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = Item("bookmarkPage")) != nullptr; }, 30000));
    auto* web = page->property("adapter").value<zr::qt::QtWebView*>();
    ASSERT_TRUE(web);
    QString text;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The page may have no body yet while it loads, and the script then gives an empty
            // string, which makes the wait ask again. The text variable lives outside the lambda
            // so that the failure message can show the last reading.
            text = zr::uitest::Eval(web, QStringLiteral("document.body ? document.body.innerText : ''"),
                                    5000)
                       .toString();
            return text.contains(QStringLiteral("friendly lines"));
        },
        30000))
        << "the concept page did not show the concept: " << text.toStdString();
    WaitForFrames(Shell().window());
    Shot("board-06-bookmark-viewer");
    BackKey();  // closes the viewer, not the screen
    ASSERT_TRUE(WaitUntil([] { return !Shown("bookmarkViewer"); }, 30000));
    EXPECT_TRUE(Shown("bookmarksScreen"));

    // Deleting the first row renumbers the others; the store follows.
    Press("bookmarkDelete0");
    WaitForFrames(Shell().window());
    // A single copy of the rows serves the checks below. The size is asserted first, because
    // rows[1] needs two rows: three Science concepts less the deleted one.
    const auto rows = BookmarksViewNow().conceptList;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].numberText, "1.");
    EXPECT_EQ(rows[1].numberText, "2.");
    EXPECT_EQ(rows[0].conceptName, "How Shadows Form");
    auto stored = zr::FromJson<zr::BookmarkDataWrapper>(
        Shell().preferences().GetString(key, std::string_view("")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bookmarks[0].concepts.size(), 2u);

    // The Maths tab.
    Press("bookmarkTab1");
    ASSERT_TRUE(WaitUntil(
        [] {
            // Science also has two rows after the deletion, so the count cannot show that the tab
            // changed; the first name can. Testing the size first keeps the index within the list.
            return BookmarksViewNow().conceptList.size() == 2 &&
                   BookmarksViewNow().conceptList[0].conceptName == "What Is A Fraction";
        },
        30000));
    Shot("board-07-bookmarks-maths-tab");

    BackKey();
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000)) << "back did not go home";
    Shell().preferences().DeleteKey(key);
}

TEST(Board, BookmarksWithoutAnySaySo) {
    OpenHome();
    // Deletes the key itself, because an earlier test that stopped at a failed ASSERT would not
    // have reached its own clean-up.
    Shell().preferences().DeleteKey(zr::BookmarkStore::Key(Student().user_mobile));
    Home().screen().LoadBookmarkFromSubjectScreen();
    ASSERT_TRUE(WaitUntil(
        [] { return Shown("bookmarksScreen") && !Shell().navigation().loading(); }, 30000));
    WaitForFrames(Shell().window());
    EXPECT_TRUE(Shown("noBookmarks"));
    EXPECT_EQ(TextOf("noBookmarksText").toStdString(), zr::BookmarksPopulator::kNoBookmarks);
    Shot("board-08-bookmarks-none");
    Press("bookmarksBack");
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 30000));
}

}  // namespace
