// Search, profile and settings in the running application, with a fixture
// student and syllabus put into the session, and the device back key on the
// home screen and its pop-ups. Screenshots go to the folder given with
// --screenshots.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <string>

#include "UiTestSupport.h"
#include "bridge/ControllerBridge.h"
#include "core/DialogsConfirmation.h"
#include "core/GameManagerForGame.h"
#include "home/ProfileScreen.h"
#include "shell/AppShell.h"
#include "shell/HomeScene.h"
#include "shell/ProfilePanel.h"
#include "shell/SearchPanel.h"
#include "shell/Screenshot.h"

namespace {

using zr::uitest::gAppShell;
using zr::uitest::Pump;
using zr::uitest::WaitUntil;
using State = zr::ConfirmationDialog::State;

// Shot("04-profile") writes side-04-profile.png into the screenshot folder. A failed save is
// recorded with EXPECT, so the test goes on, and the path is printed either way.
void Shot(const char* name) {
    const QString path =
        zr::uitest::gScreenshotDir + "/side-" + QLatin1String(name) + QStringLiteral(".png");
    EXPECT_TRUE(zr::qt::SaveScreenshot(gAppShell->window(), path)) << name;
    std::printf("screenshot: %s\n", qPrintable(path));
}

// Depth first, an item before its children, so the first match in tree order wins. isVisible() is
// the effective visibility: an item under a hidden parent counts as hidden and is passed over when
// visibleOnly is set. Null when nothing matches.
QQuickItem* Find(QQuickItem* item, const QString& name, bool visibleOnly) {
    if (item->objectName() == name && (!visibleOnly || item->isVisible())) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = Find(child, name, visibleOnly)) return found;
    }
    return nullptr;
}

// Two passes over the whole window. A visible item wins over a hidden one of the same name even
// when the hidden one comes first in the tree; a hidden one is returned only when none is visible.
QQuickItem* Item(const char* objectName) {
    QQuickItem* root = gAppShell->window()->contentItem();
    const QString name = QLatin1String(objectName);
    if (QQuickItem* shown = Find(root, name, true)) return shown;
    return Find(root, name, false);
}

bool Shown(const char* objectName) {
    // Item() may fall back to a hidden item, so visibility is tested again here. An absent item
    // also counts as not shown, so waiting for !Shown(...) ends whether a pop-up was hidden or
    // destroyed.
    QQuickItem* item = Item(objectName);
    return item && item->isVisible();
}

// The singleton's real type decides which bridge is returned. Only the search and profile panels
// are known here; for any other name the result is null, and the callers below use it without a
// test.
zr::qt::ControllerBridge* Bridge(const char* singleton) {
    QObject* o = gAppShell->engine().singletonInstance<QObject*>(
        qmlTypeId("Zozurud", 1, 0, singleton));
    if (auto* search = qobject_cast<zr::qt::SearchPanel*>(o)) return search->bridge();
    if (auto* profile = qobject_cast<zr::qt::ProfilePanel*>(o)) return profile->bridge();
    return nullptr;
}

// The QML engine owns the singleton, so callers borrow the reference and must not delete it or
// keep it beyond the shell.
zr::qt::HomeScene& Home() {
    return *qobject_cast<zr::qt::HomeScene*>(
        gAppShell->engine().singletonInstance<QObject*>(qmlTypeId("Zozurud", 1, 0, "Home")));
}

void BackKey() {
    // Only the press is sent, with no release. sendEvent delivers it at once and takes no
    // ownership, so the event can live on the stack; the pump afterwards lets queued work and
    // bindings run.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(gAppShell->window(), &press);
    Pump(50);
}

// Presses a control as the accessibility interface or the back key would.
void Press(const char* objectName) {
    // There is no wait for the control to be visible or enabled, so the callers first wait for the
    // panel or pop-up that holds it. A failed ASSERT leaves only this helper, not the calling
    // test.
    QQuickItem* item = Item(objectName);
    ASSERT_TRUE(item) << objectName;
    // invokeMethod returns false when the item has no "activate" method, so a renamed method fails
    // here instead of passing as a press that did nothing.
    ASSERT_TRUE(QMetaObject::invokeMethod(item, "activate")) << objectName;
    Pump(50);
}

zr::ContentHandler::Chapter MakeChapter(const char* subject, const char* subjectName,
                                        const char* id, const char* name,
                                        std::initializer_list<const char*> topics) {
    zr::ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = name;
    c.slug = id;
    c.subject_id = subject;
    c.subject_name = subjectName;
    int n = 0;
    for (const char* t : topics) {
        zr::ContentHandler::Topic topic;
        // Numbered from 1 in list order: "ch-frac" with three topics gives ch-frac-1, ch-frac-2
        // and ch-frac-3.
        topic.topic_id = std::string(id) + "-" + std::to_string(++n);
        topic.topic_name = t;
        c.topic.push_back(topic);
    }
    return c;
}

// Three chapters with eight topics in all. The search test counts on these names: "frac" occurs in
// three topic names and two chapter names, so a changed or added name can shift its expected 5 and
// 3.
zr::ContentHandler::Root Syllabus() {
    zr::ContentHandler::Root root;
    zr::ContentHandler::Subject maths;
    maths.subject_id = "sub-maths";
    maths.subject_name = "Maths";
    maths.slug = "maths-vi";
    maths.chapter = {
        MakeChapter("sub-maths", "Maths", "ch-frac", "Fractions",
                    {"What is a Fraction", "Equivalent Fractions", "Comparing Fractions"}),
        MakeChapter("sub-maths", "Maths", "ch-dec", "Decimals and Fractions on the Number Line",
                    {"Tenths", "Hundredths"})};
    zr::ContentHandler::Subject science;
    science.subject_id = "sub-sci";
    science.subject_name = "Science";
    science.slug = "science-vi";
    science.chapter = {MakeChapter("sub-sci", "Science", "ch-light", "Light and Shadows",
                                   {"Sources of Light", "Shadows", "Mirrors"})};
    root.content.subjects = {maths, science};
    return root;
}

// The profile test compares these values with the screen: the two names give "Asha Verma", the
// grade and board give "class VI, Sunrise Board".
zr::MainUserData::Root Student() {
    zr::MainUserData::Root u;
    u.id = "u-side";
    u.first_name = "Asha";
    u.last_name = "Verma";
    u.user_email = "asha.parent@example.org";
    u.user_mobile = "9800000042";
    u.lang_pref = "en";
    u.grade_name = "VI";
    u.board_name = "Sunrise Board";
    u.avatar = "IV";
    u.can_change_grade = true;
    // VI stands in the middle of the board's grades, so one step forward in the grade panel has
    // somewhere to go: VII.
    u.school.activatedBoards = {{"Sunrise Board", {"V", "VI", "VII"}}};
    zr::MainUserData::SubjectDetail maths;
    maths.subjectId = "sub-maths";
    maths.subjectName = "Maths";
    maths.chapter_completion = 37.5;
    u.subjectDetails = {maths};
    return u;
}

// The shell and its session are shared by the whole process, so each test starts here to put the
// student and syllabus back, even after a test that signed out. The data goes in before the scene
// change, so that the home screen opens on it.
void OpenHome() {
    auto& session = gAppShell->session();
    session.currentUserData = Student();
    session.currentContentData = Syllabus();
    session.screenNameForSubjectChapter = "Default";
    gAppShell->navigation().HideDownloadingScreen();
    gAppShell->navigation().ChangeScene(zr::SceneName::SubjectChapterScreen, true);
    ASSERT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 8000)) << "the home screen did not open";
    // The feed can be visible while the scene change is still under way, so the end of loading is
    // waited for separately.
    ASSERT_TRUE(WaitUntil([] { return !gAppShell->navigation().loading(); }, 5000));
    Pump(300);
}

int ShownRows() {
    return Bridge("Search")->view()->value("shownCount").toInt();
}

TEST(SideScreens, SearchShowsRecentSearchesResultsAndTheFilterSheet) {
    OpenHome();
    // The tab is chosen on the controller, not by pressing an item: 4 brings up search, and 1 in
    // the tests below brings up the profile.
    Home().screen().OnBottomBarClick(4);
    ASSERT_TRUE(WaitUntil([] { return Shown("searchPanel"); }, 3000));
    EXPECT_FALSE(Shown("homeFeed"));
    EXPECT_EQ(Item("searchResultText")->property("text").toString(), "Recent Searches");
    EXPECT_EQ(ShownRows(), 4) << "the first four islands";
    // The count above comes from the panel's view; this waits until a row item is really on show,
    // so that the screenshot has rows in it.
    ASSERT_TRUE(WaitUntil([] { return Shown("searchResult3"); }, 2000));
    Pump(300);
    Shot("01-search-recent");

    // Typing in the field searches.
    QQuickItem* field = Item("searchInputField");
    ASSERT_TRUE(field);
    // Key events sent to the window go to the item with active focus, so without this the letters
    // would not reach the field.
    field->forceActiveFocus();
    for (QChar c : QStringLiteral("FRAC")) {
        // The key code is 0 and only the text is filled in, which is what a text field inserts.
        // The capitals also check that case does not matter, as the syllabus has "Fraction".
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(gAppShell->window(), &key);
    }
    // Five rows: the three topics of the Fractions chapter, plus that chapter and "Decimals and
    // Fractions on the Number Line" by their own names.
    ASSERT_TRUE(WaitUntil([] { return ShownRows() == 5; }, 2000))
        << "rows: " << ShownRows();
    EXPECT_EQ(Item("searchResultText")->property("text").toString(), "Result Found : 5");
    Pump(300);
    Shot("02-search-results");

    // The filter sheet: islands only.
    Press("searchFilterButton");
    ASSERT_TRUE(WaitUntil([] { return Shown("searchFilterSheet"); }, 2000));
    Press("searchFilter_islandFilter");
    Pump(200);
    Shot("03-search-filter-sheet");
    Press("searchFilterApply");
    ASSERT_TRUE(WaitUntil([] { return !Shown("searchFilterSheet"); }, 2000));
    // The two chapter rows drop out and the three topics stay.
    EXPECT_EQ(ShownRows(), 3);

    // The back key closes an open sheet first, then leaves the panel.
    Press("searchFilterButton");
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return !Shown("searchFilterSheet"); }, 2000));
    EXPECT_TRUE(Shown("searchPanel"));
    EXPECT_EQ(ShownRows(), 3) << "closed unapplied";
    // The island filter is still in force and the panel outlives this test, so it is cleared and
    // applied again. No sheet may be open afterwards, or the back key below would close that
    // instead of leaving the panel.
    Bridge("Search")->call("PageFilterClick");
    Bridge("Search")->call("ClearFilter");
    Bridge("Search")->call("FilterSearch");
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return Shown("homeFeed"); }, 3000));
}

TEST(SideScreens, ProfileEditPopupAvatarPickerAndTheirBackKey) {
    OpenHome();
    Home().screen().OnBottomBarClick(1);
    ASSERT_TRUE(WaitUntil([] { return Shown("profilePanel"); }, 3000));
    EXPECT_EQ(Item("profileName")->property("text").toString(), "Asha Verma");
    EXPECT_EQ(Item("profileClass")->property("text").toString(), "class VI, Sunrise Board");
    Press("profileSubjectToggle");
    ASSERT_TRUE(WaitUntil([] { return Shown("profileSubjects"); }, 2000));
    Pump(300);
    Shot("04-profile");
    QQuickItem* panel = Item("profilePanel");
    // The lowest scroll position is the content height less the visible height: content of 1400 in
    // a panel of 800 gives 600.
    panel->setProperty("contentY", panel->property("contentHeight").toDouble() - panel->height());
    Pump(300);
    Shot("04b-profile-subjects-and-settings");
    panel->setProperty("contentY", 0);

    // The name pop-up with a name too short.
    Press("profileEditName");
    ASSERT_TRUE(WaitUntil([] { return Shown("profileEditPopup"); }, 2000));
    Pump(500);
    EXPECT_FALSE(Shown("navBar"));
    // Set through the bridge rather than typed. One letter is enough to bring up the short-name
    // message when saving.
    Bridge("Profile")->call("SetFirstName", {QStringLiteral("A")});
    Press("profileEditSave");
    ASSERT_TRUE(WaitUntil(
        [] { return gAppShell->banner().view().text == zr::ProfileScreen::kShortFirstName; }, 2000));
    Pump(700);
    Shot("05-profile-edit-error");
    // The banner is closed by hand, so it does not hang over the steps and screenshots that
    // follow.
    gAppShell->banner().ErrorAndSuccessMessageCloser();
    BackKey();  // tapping outside: closes
    ASSERT_TRUE(WaitUntil([] { return !Shown("profileEditPopup"); }, 2000));
    EXPECT_TRUE(Shown("navBar"));

    // The avatar picker.
    Press("profileAvatarButton");
    ASSERT_TRUE(WaitUntil([] { return Shown("avatarPicker"); }, 2000));
    Pump(500);
    Shot("06-avatar-picker");
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return !Shown("avatarPicker"); }, 2000));

    // The grade panel.
    Press("profileEditGrade");
    ASSERT_TRUE(WaitUntil([] { return Shown("profileChoicePanels"); }, 2000));
    Pump(300);
    EXPECT_EQ(Item("profileGradeChosen")->property("text").toString(), "Class VI");
    // From VI to VII, the next grade in the fixture's board. The back key then closes the panel
    // without the choice being confirmed.
    Press("profileGradeNext");
    Pump(200);
    EXPECT_EQ(Item("profileGradeChosen")->property("text").toString(), "Class VII");
    Shot("07-profile-grade");
    BackKey();
    ASSERT_TRUE(WaitUntil([] { return !Shown("profileChoicePanels"); }, 2000));
}

// One dialog object serves both questions, so each step waits for Open before answering and for
// Hidden before going on. The last step really signs out, leaving the shell on the sign-in screen.
TEST(SideScreens, TheBackKeyAnswersDialogsAndAsksBeforeLeaving) {
    OpenHome();
    auto& dialog = gAppShell->dialog();
    // On the home feed the back key asks before leaving; again, it answers no.
    BackKey();
    ASSERT_TRUE(WaitUntil([&] { return dialog.state() == State::Open; }, 2000));
    EXPECT_EQ(dialog.view().description, "Are you sure you want to exit?");
    Shot("08-exit-confirmation");
    BackKey();
    ASSERT_TRUE(WaitUntil([&] { return dialog.state() == State::Hidden; }, 2000));
    EXPECT_TRUE(Shown("homeFeed"));

    // Sign-out asks; the back key answers the dialog, not the profile under it.
    Home().screen().OnBottomBarClick(1);
    ASSERT_TRUE(WaitUntil([] { return Shown("profilePanel"); }, 3000));
    Press("profileSignOut");
    ASSERT_TRUE(WaitUntil([&] { return dialog.state() == State::Open; }, 2000));
    EXPECT_EQ(dialog.view().description, "Are you sure you want to sign out?");
    Shot("09-sign-out-confirmation");
    BackKey();
    ASSERT_TRUE(WaitUntil([&] { return dialog.state() == State::Hidden; }, 2000));
    EXPECT_TRUE(Shown("profilePanel"));
    // The profile staying on show is not enough: the session must still hold its user after the
    // answer no.
    EXPECT_TRUE(gAppShell->session().HasUser());

    // Yes signs out: the sign-in screen, the stored record gone.
    Press("profileSignOut");
    // Press() does not wait, so the dialog must be open before its yes button is looked for.
    ASSERT_TRUE(WaitUntil([&] { return dialog.state() == State::Open; }, 2000));
    Press("surityYesButton");
    ASSERT_TRUE(WaitUntil(
        [] {
            return gAppShell->navigation().view().currentScene ==
                   zr::ToIndex(zr::SceneName::RegistrationScreen);
        },
        5000));
    EXPECT_FALSE(gAppShell->preferences().HasKey("CurrentUserData"));
}

}  // namespace
