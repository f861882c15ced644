// The application under a display server (Xvfb in CI), driven in-process
// through the same operations its controls call. Screenshots go to the folder
// given with --screenshots; look at them.
//
//   zr_ui_tests --config FILE --screenshots DIR [gtest options]
//
// With ZR_UI_BACKEND=1 the configuration is the reference backend's, and the
// question page also shows a picture from its content-assets host.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QThread>
#include <QTouchEvent>

#include <cstdio>
#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "core/DialogsConfirmation.h"
#include "core/QuestionPages.h"
#include "platform/DesktopNotifications.h"
#include "platform/QtAudio.h"
#include "platform/QtImageLoader.h"
#include "platform/QtLinkOpener.h"
#include "platform/QtWebView.h"
#include "platform/StreamingAssets.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "shell/AppShell.h"
#include "shell/Screenshot.h"
#include "shell/Startup.h"

namespace {

using zr::uitest::Eval;
using zr::uitest::Item;
using zr::uitest::Near;
using zr::uitest::PressKey;
using zr::uitest::Shot;
using zr::uitest::WaitForFrames;
using zr::uitest::WaitUntil;

// These are references to the shared variables, not copies, so what the entry point assigns to
// them after static initialization is what the tests read here.
zr::qt::AppShell*& gShell = zr::uitest::gAppShell;
QString& gShots = zr::uitest::gScreenshotDir;
bool& gBackend = zr::uitest::gWithBackend;

// Polls a page expression until it is truthy; its last value.
QVariant EvalUntil(zr::qt::QtWebView* view, const QString& script, int ms = 10000) {
    QVariant last;
    // The string form decides: an invalid, null, empty or "false" answer keeps the polling going,
    // while "0" would count as truthy. Each Eval runs the event loop itself and may wait up to its
    // own 10 s, so the total can pass `ms`. The last value comes back on a timeout too, so callers
    // compare the value.
    WaitUntil(
        [&] {
            last = Eval(view, script);
            return last.isValid() && !last.isNull() && last.toString() != "" &&
                   last.toString() != "false";
        },
        ms);
    return last;
}

// ---------------------------------------------------------------------------

TEST(UiShell, SplashTweensTheLogoThenRoutesToSignIn) {
    QQuickItem* logo = nullptr;
    // The item is looked up again on each poll because the splash screen may not be built yet.
    // This test needs the splash still to come, so it belongs before the tests that work on later
    // screens.
    ASSERT_TRUE(WaitUntil([&] { return (logo = Item("splashLogo")) != nullptr; }, 10000));
    // The tweens are seen on their way and at their ends, however long the
    // machine takes to draw them.
    bool midway = false;
    bool shot = false;
    // The opacity has to end at 1.0 and the scale at 0.6. The strict bounds keep the resting
    // values out: opacity 0.5 with scale 0.8 counts as midway, while the final pair 1.0 and 0.6
    // does not. Shot runs the event loop inside this condition, so the end is judged on the values
    // read before it, and the next poll reads fresh ones.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const double opacity = logo->opacity();
            const double scale = logo->scale();
            if (opacity > 0.05 && opacity < 0.95 && scale > 0.6 && scale < 0.95) {
                midway = true;
                if (!shot) Shot("01-splash-tween");
                shot = true;
            }
            return Near(opacity, 1.0, 0.001) && Near(scale, 0.6, 0.001);
        },
        10000))
        << "the logo's tweens did not end: opacity " << logo->opacity() << ", scale "
        << logo->scale();
    EXPECT_TRUE(midway) << "the logo jumped to its end instead of being tweened";

    // The scene index in the navigation state and the screen in the item tree are waited for
    // separately, since the index says nothing about whether the screen has been created.
    ASSERT_TRUE(WaitUntil([] { return gShell->navigation().view().currentScene == 1; }, 30000))
        << "the start-up screen did not route on";
    ASSERT_TRUE(WaitUntil([&] { return Item("registrationScreen") != nullptr; }, 30000))
        << "the sign-in screen did not open";
    WaitForFrames(gShell->window());
    Shot("02-sign-in");
}

TEST(UiShell, BannerSlidesInWithItsStyleAndCloses) {
    QQuickItem* panel = Item("messagePanel");
    QQuickItem* stage = Item("stage");
    ASSERT_TRUE(panel && stage);

    // The raw network error goes in and the wording for the student is read straight after the
    // call, with no wait: the view's text has to be set by the time the handler returns. Only the
    // slide takes time.
    gShell->banner().APIResponseErrorHandler("Cannot resolve destination host");
    EXPECT_EQ(gShell->banner().view().text, "Please check your internet connection");
    // Held 100 above the bottom edge once it has slid in.
    const auto slidIn = [&] {
        return panel->isVisible() && Near(panel->y() + panel->height(), stage->height() - 100, 1.0);
    };
    ASSERT_TRUE(WaitUntil(slidIn, 30000)) << panel->y() + panel->height();
    WaitForFrames(gShell->window());
    Shot("03-banner-dark");
    gShell->banner().ErrorAndSuccessMessageCloser();
    // The first banner has to be gone before the second is shown. Otherwise `slidIn` could hold at
    // once for the old panel still in its place, and the second screenshot might show the wrong
    // one.
    EXPECT_TRUE(WaitUntil([] { return !Item("messageBanner")->isVisible(); }, 30000));

    gShell->banner().ShowErrorPopup("Name updated successfully", true, 2, false);
    ASSERT_TRUE(WaitUntil(slidIn, 30000));
    WaitForFrames(gShell->window());
    Shot("04-banner-light");
    // The result of the wait is dropped on purpose, since the expectation that follows reads the
    // same flag and reports a banner that did not close by itself.
    WaitUntil([] { return !gShell->banner().view().backdropVisible; }, 30000);
    EXPECT_FALSE(gShell->banner().view().backdropVisible);
}

TEST(UiShell, DownloadingScreenShowsBouncingDots) {
    // Item falls back to hidden items when none of that name is on show, which is why the screen
    // can be found before it is shown.
    QQuickItem* screen = Item("downloadingScreen");
    ASSERT_TRUE(screen);
    gShell->navigation().ShowDownloadingScreen();
    ASSERT_TRUE(WaitUntil([&] { return screen->isVisible(); }, 30000));
    WaitForFrames(gShell->window(), 4);  // the dots on their way
    // The boat is drawn frame by frame while the screen shows.
    QQuickItem* boat = Item("loadingBoat");
    ASSERT_TRUE(boat);
    // Any change from the first frame number read proves the animation runs, so the check does not
    // depend on where the picture stood when the screen appeared.
    const int first = boat->property("frame").toInt();
    EXPECT_TRUE(WaitUntil([&] { return boat->property("frame").toInt() != first; }, 30000))
        << "the loading picture does not move on";
    Shot("05-downloading");
    // The screen is taken down again so that it does not cover what the following tests press and
    // photograph.
    gShell->navigation().HideDownloadingScreen();
    EXPECT_TRUE(WaitUntil([&] { return !screen->isVisible(); }, 30000));
}

TEST(UiShell, DialogSlidesUpAndTheBackKeyClosesHelpAndSupport) {
    QQuickItem* panel = Item("surityPanel");
    QQuickItem* stage = Item("stage");
    ASSERT_TRUE(panel && stage);
    auto& dialog = gShell->dialog();

    // Once up, the panel sits flush with the bottom of the stage: on a stage 1920 high, a panel
    // 600 high would end at y 1320. Keys are sent only after this holds and new frames are drawn,
    // so they meet a dialog that is fully open.
    const auto slidUp = [&] { return Near(panel->y(), stage->height() - panel->height(), 1.0); };
    dialog.OpenSurityPopup(4, "");
    ASSERT_TRUE(WaitUntil(slidUp, 30000)) << panel->y();
    WaitForFrames(gShell->window());
    Shot("06-dialog-exit");
    PressKey(Qt::Key_Escape);  // the back key answers the dialog: no
    ASSERT_TRUE(
        WaitUntil([&] { return dialog.state() == zr::ConfirmationDialog::State::Hidden; }, 30000));
    // The same dialog is opened a second time because one opening can be answered only once: the
    // first is answered by the back key, this one by Tab and Return.
    dialog.OpenSurityPopup(4, "");
    ASSERT_TRUE(WaitUntil(slidUp, 30000)) << panel->y();
    WaitForFrames(gShell->window());
    // From the keyboard: the answers take the focus, Tab moves to "NO".
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(
        WaitUntil([&] { return dialog.state() == zr::ConfirmationDialog::State::Hidden; }, 30000))
        << "NO was not reached and pressed from the keyboard";

    dialog.OpenSurityPopup(5, "");
    ASSERT_TRUE(WaitUntil(slidUp, 30000)) << panel->y();
    EXPECT_EQ(dialog.view().yesLabel, "Call us");
    WaitForFrames(gShell->window());
    Shot("07-dialog-help");
    PressKey(Qt::Key_Escape);  // the close cross is tagged as the back button
    EXPECT_TRUE(
        WaitUntil([&] { return dialog.state() == zr::ConfirmationDialog::State::Hidden; }, 30000));
    // The dialog's state and the item on screen are checked apart, as the item may stay visible
    // for a while after the state has turned to Hidden.
    EXPECT_TRUE(WaitUntil([] { return !Item("confirmationDialog")->isVisible(); }, 30000));
}

TEST(UiShell, OnlyTheFirstFingerOfATouchCounts) {
    // The probe is laid over the whole window and accepts up to five touch points itself. If it
    // counts only one of two fingers, the other must have been held back before the event reached
    // it.
    QQmlComponent component(&gShell->engine());
    component.setData(
        "import QtQuick\n"
        "MultiPointTouchArea {\n"
        "    property int most: 0\n"
        "    property int pressed: 0\n"
        "    anchors.fill: parent\n"
        "    z: 1000\n"
        "    maximumTouchPoints: 5\n"
        "    onPressed: function(points) { pressed += points.length }\n"
        "    onTouchUpdated: function(points) { most = Math.max(most, points.length) }\n"
        "}\n",
        QUrl());
    // The unique_ptr owns the probe, as setParentItem gives it only a place on screen. It is
    // destroyed at the end of the test, so it does not swallow the input of later tests.
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* area = qobject_cast<QQuickItem*>(made.get());
    area->setParentItem(gShell->window()->contentItem());
    WaitForFrames(gShell->window());

    // Static, because touch events refer to their device by pointer and it has to outlive them and
    // anything Qt still holds for it.
    static QPointingDevice screen(
        "zr test touch screen", 4242, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
    // Both fingers are in the same event, with different ids and places, so the filter has to pick
    // from one list and cannot rely on the second finger arriving later.
    auto points = [](QEventPoint::State state) {
        QList<QEventPoint> list;
        list.append(QEventPoint(1, state, QPointF(100, 200), QPointF(100, 200)));
        list.append(QEventPoint(2, state, QPointF(300, 400), QPointF(300, 400)));
        return list;
    };
    QTouchEvent begin(QEvent::TouchBegin, &screen, Qt::NoModifier,
                      points(QEventPoint::State::Pressed));
    QCoreApplication::sendEvent(gShell->window(), &begin);
    // The release closes the touch sequence; without it the fingers would stay down for the tests
    // that follow.
    QTouchEvent end(QEvent::TouchEnd, &screen, Qt::NoModifier,
                    points(QEventPoint::State::Released));
    QCoreApplication::sendEvent(gShell->window(), &end);
    WaitForFrames(gShell->window());
    // `pressed` adds up the points over all presses, so two fingers give 2 whether they come in
    // one signal or two. `most` may stay 0 when no update is signalled, hence the upper bound
    // only.
    EXPECT_EQ(area->property("pressed").toInt(), 1) << "a second finger was let through";
    EXPECT_LE(area->property("most").toInt(), 1);
}

// Builds one panel with its question and solution web views for the whole suite and shares it
// through static members. Tests that need a record put their own up with Show, so they do not
// depend on what an earlier test left on the pages.
class QuestionPage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        QQmlComponent component(&gShell->engine(), QUrl("qrc:/qml/play/QuestionPanel.qml"));
        QObject* made = component.create();
        ASSERT_TRUE(made) << component.errorString().toStdString();
        panel_ = qobject_cast<QQuickItem*>(made);
        // Embedded in the screen on show, as the question screen will hold it.
        QQuickItem* loader = Item("sceneLoader");
        // `item` is what the loader currently holds, so a scene must already be on show when this
        // suite starts.
        QQuickItem* screen =
            loader ? qobject_cast<QQuickItem*>(loader->property("item").value<QObject*>())
                   : nullptr;
        ASSERT_TRUE(screen);
        panel_->setParentItem(screen);
        panel_->setWidth(screen->width());
        panel_->setHeight(screen->height());
        panel_->setY(180);
        question_ =
            qobject_cast<zr::qt::QtWebView*>(panel_->property("questionView").value<QObject*>());
        solution_ =
            qobject_cast<zr::qt::QtWebView*>(panel_->property("solutionView").value<QObject*>());
        ASSERT_TRUE(question_ && solution_);
        // Scripts and pages are sent to the views only after both report ready.
        ASSERT_TRUE(WaitUntil([] { return question_->IsReady() && solution_->IsReady(); }, 10000));
    }
    static void TearDownTestSuite() {
        // The caller owns what create() returns, and the parent item set above does not take it
        // over, so the panel is deleted here.
        delete panel_;
        panel_ = nullptr;
    }

    // Shows the record on both pages and waits until the question page shows it.
    static void Show(const std::string& record, bool isTreasure) {
        // The record is set before the pages are started, since they are started without being
        // handed one. The `shows` marker is emptied first: a "text" left by the previous record
        // would end the wait below at once, before the new record is shown. The check for
        // `content` covers a view that has no such page yet.
        auto& pages = gShell->questionPages();
        pages.commonDataForQuestionSolution = record;
        Eval(question_,
             "document.getElementById('content') && "
             "(document.getElementById('content').dataset.shows = '')");
        pages.StartQuestionPage(isTreasure);
        pages.StartSolutionPage();
        ASSERT_TRUE(EvalUntil(question_,
                              "document.getElementById('content') && "
                              "document.getElementById('content').dataset.shows")
                        .isValid());
    }

    static QString Shows(zr::qt::QtWebView* view) {
        // This waits for the page to set its marker. Show waits for the question page only, so
        // this is also what holds a test back until the solution page is filled.
        return EvalUntil(view, "document.getElementById('content').dataset.shows").toString();
    }
    static QString Text(zr::qt::QtWebView* view) {
        // One reading without a wait, so it belongs after Show or Shows. innerText is the text as
        // laid out, in which a line break in ordinary HTML text shows as a space.
        return Eval(view, "document.getElementById('content').innerText").toString().trimmed();
    }

    // The views are borrowed from the panel's properties and are not deleted separately.
    static inline QQuickItem* panel_ = nullptr;
    static inline zr::qt::QtWebView* question_ = nullptr;
    static inline zr::qt::QtWebView* solution_ = nullptr;
};

// A small picture that needs no network: a clock at seven.
const char* kClockPicture =
    "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 120'%3E"
    "%3Ccircle cx='100' cy='60' r='52' fill='%23FFF' stroke='%23FFC94A' stroke-width='8'/%3E"
    "%3Cpath d='M100 60 V18 M100 60 L85 86' stroke='%231E2A44' stroke-width='7' "
    "stroke-linecap='round'/%3E%3C/svg%3E";

TEST_F(QuestionPage, ShowsTheTextOfAnUnreviewedQuestionAndItsSolution) {
    Show(R"({"questionId":"q1","is_reviewed":0,"question_image":"","question_sol_image":"",)"
         R"("quetions":"A ruler shows 6 cm.\\nIs that 60 mm?",)"
         R"("solution":"1 cm is 10 mm, so 6 cm is 60 mm. Caf\\u00e9 maths!"})",
         false);
    EXPECT_EQ(Shows(question_), "text");
    EXPECT_EQ(Text(question_), "A ruler shows 6 cm. Is that 60 mm?");
    EXPECT_EQ(Shows(solution_), "text");
    EXPECT_EQ(Text(solution_), "1 cm is 10 mm, so 6 cm is 60 mm. Café maths!");
    EXPECT_EQ(Eval(question_, "location.href").toString(),
              zr::QuestionPages::QUESTION_CONTROLS_HTML);
    WaitForFrames(gShell->window());
    Shot("08-question-text");
}

TEST_F(QuestionPage, ShowsThePictureOfAReviewedQuestionAndTextWhenThereIsNone) {
    std::string picture = kClockPicture;
    if (gBackend) {
        // The content host's certificate is signed by the backend's own authority.
        picture = gShell->config().content_assets_base_url + "pictures/p5-samay-clock-7.svg";
    }
    // The picture address is pasted into the JSON unescaped. That works because the built-in
    // picture uses single quotes only; a double quote or backslash in it would break the record.
    Show(
        R"({"questionId":"q2","is_reviewed":1,"question_image":")" + picture +
            R"(","question_sol_image":"","quetions":"What time is it?","solution":"Seven o'clock."})",
        false);
    EXPECT_EQ(Shows(question_), "picture");
    // getAttribute returns the address as it was written, whereas the `src` property would give
    // the browser's resolved form, which need not match letter for letter.
    EXPECT_EQ(Eval(question_, "document.querySelector('#content img').getAttribute('src')")
                  .toString()
                  .toStdString(),
              picture);
    // An img element exists before its picture has arrived, and a broken one keeps a natural width
    // of 0, so only a width above 0 proves that it was loaded and decoded.
    EXPECT_TRUE(
        EvalUntil(question_, "document.querySelector('#content img').naturalWidth > 0").toBool())
        << "the picture did not load";
    EXPECT_EQ(Shows(solution_), "text");  // no solution picture
    WaitForFrames(gShell->window());
    Shot("09-question-picture");

    // Reviewed but with an empty picture, the question has to fall back to its text. The page
    // showed "picture" just before, so "text" cannot be a leftover.
    Show(R"({"questionId":"q3","is_reviewed":1,"question_image":"","quetions":"No picture yet."})",
         false);
    EXPECT_EQ(Shows(question_), "text");
    EXPECT_EQ(Text(question_), "No picture yet.");
}

TEST_F(QuestionPage, TheTreasurePageShowsQuestionText) {
    // The treasure record carries its text under `questionText` instead of `quetions`, and `true`
    // selects the other page, which the address check confirms.
    Show(
        R"({"questionId":"t1","is_reviewed":0,"questionText":"52 × 100 = 5200.","solution":"Two zeros."})",
        true);
    EXPECT_EQ(Eval(question_, "location.href").toString(),
              zr::QuestionPages::TREASURE_QUESTION_CONTROLS_HTML);
    EXPECT_EQ(Text(question_), "52 × 100 = 5200.");
    Shot("10-treasure-question");
}

TEST_F(QuestionPage, PagesCannotLeaveTheApplicationOrReadLocalFiles) {
    const QString home = Eval(question_, "location.href").toString();
    for (const char* away :
         {"https://example.org/", "file:///etc/hostname", "http://127.0.0.1:9/"}) {
        Eval(question_, "window.__stayed = true");
        // The trailing `true` gives the script a plain value to answer with, whatever becomes of
        // the navigation.
        Eval(question_, QStringLiteral("location.href = '%1'; true").arg(away));
        // The refused navigation has been decided once the page has drawn
        // again and answered twice more; a page that left would have lost
        // the marker.
        WaitForFrames(gShell->window());
        Eval(question_, "1");
        EXPECT_EQ(Eval(question_, "window.__stayed === true").toBool(), true) << away;
        EXPECT_EQ(Eval(question_, "location.href").toString(), home) << away;
    }
    // fetch settles after the script has returned, so its outcome is left in a variable and
    // polled. Both outcomes are non-empty: a file that could be read ends the wait as "read" and
    // fails the comparison, without running into the timeout.
    Eval(question_,
         "window.__probe = ''; fetch('file:///etc/hostname').then(() => window.__probe = 'read', "
         "() => window.__probe = 'refused'); true");
    EXPECT_EQ(EvalUntil(question_, "window.__probe").toString(), "refused");
    // window.open returns null when no window was created.
    EXPECT_EQ(Eval(question_, "window.open('https://example.org/') === null").toBool(), true);
}

TEST_F(QuestionPage, HtmlTextIsServedFromTheApplicationsOwnPages) {
    question_->LoadHtml("<!DOCTYPE html><p id='x'>Hello from a text page</p>");
    // Loading is asynchronous: until the new document is in, the lookup of `x` gives null and the
    // polling goes on. The view is left on this text page, away from the question page.
    EXPECT_EQ(EvalUntil(question_,
                        "document.getElementById('x') && document.getElementById('x').textContent")
                  .toString(),
              "Hello from a text page");
    EXPECT_TRUE(
        Eval(question_, "location.href").toString().startsWith("streaming-assets://inline/"));
}

TEST(UiPlatform, PackagedPagesAreServedFromTheirFolderOnly) {
    using zr::qt::StreamingAssetsHandler;
    struct Case {
        const char* url;
        const char* resource;  // empty: refused
    };
    // The host names the folder and the path is resolved inside it: `a/../controls.js` stays in
    // `questions` and passes, while two steps up leave it, written plainly or as %2e. QUrl
    // lower-cases hosts, so `studash_local` has to find the folder `stuDash_local`. A missing
    // host, an unknown one and another scheme are refused.
    const Case cases[] = {
        {"streaming-assets://questions/question.html", ":/assets/questions/question.html"},
        {"streaming-assets://studash_local/Index.html", ":/assets/stuDash_local/Index.html"},
        {"streaming-assets://questions/a/../controls.js", ":/assets/questions/controls.js"},
        {"streaming-assets://questions/../../qml/Main.qml", ""},  // a way out is refused
        {"streaming-assets://questions/%2e%2e/%2e%2e/qml/Main.qml", ""},
        {"streaming-assets:///question.html", ""},
        {"streaming-assets://nowhere/question.html", ""},
        {"https://example.org/question.html", ""},
    };
    for (const Case& k : cases) {
        // Qt treats a null and an empty QString as equal, so a refusal may return either.
        EXPECT_EQ(StreamingAssetsHandler::ResourcePath(QUrl(k.url)), QString(k.resource)) << k.url;
    }
}

TEST(UiPlatform, OnlyPhoneMailAndWebLinksOpen) {
    using zr::qt::QtLinkOpener;
    // Only the decision is tested; no link is opened. An accepted scheme is not enough by itself:
    // `tel:` with nothing after it is refused.
    EXPECT_TRUE(QtLinkOpener::IsOpenable("tel:+911234567890"));
    EXPECT_TRUE(QtLinkOpener::IsOpenable("mailto:support@example.org"));
    EXPECT_TRUE(QtLinkOpener::IsOpenable("https://store.example.org/details?id=org.zozurud.app"));
    EXPECT_FALSE(QtLinkOpener::IsOpenable("file:///etc/passwd"));
    EXPECT_FALSE(QtLinkOpener::IsOpenable("javascript:alert(1)"));
    EXPECT_FALSE(QtLinkOpener::IsOpenable("tel:"));
    EXPECT_FALSE(QtLinkOpener::IsOpenable(""));
}

TEST(UiPlatform, PicturesAreDownloadedThroughTheHttpClientAndDecoded) {
    // The client is given the configured authority file, which the backend's own certificate needs
    // in order to be accepted.
    zr::QtHttpClient http(zr::QtHttpClientSettings{gShell->config().tls_ca_file});
    zr::qt::PictureProvider provider;
    zr::qt::QtImageLoader loader(http, provider);
    struct Outcome {
        bool done = false;
        std::shared_ptr<const zr::Picture> picture;
        std::string error;
    };
    // Turns the callback into a plain return value by running the event loop. `done` tells an
    // answer without a picture from no answer at all, so the failure case below can check that the
    // loader really reported back.
    auto load = [&](const std::string& url) {
        Outcome out;
        loader.Load(url, [&](std::shared_ptr<const zr::Picture> p, const std::string& e) {
            out = {true, std::move(p), e};
        });
        WaitUntil([&] { return out.done; }, 15000);
        return out;
    };
    // This relies on nothing answering at that local port, so the failure needs no outside
    // network.
    const Outcome failed = load("https://127.0.0.1:9/nothing.png");
    ASSERT_TRUE(failed.done);
    EXPECT_EQ(failed.picture, nullptr);
    EXPECT_FALSE(failed.error.empty());

    if (gBackend) {
        const Outcome ok =
            load(gShell->config().content_assets_base_url + "pictures/p5-samay-clock-7.svg");
        ASSERT_TRUE(ok.picture) << ok.error;
        EXPECT_GT(ok.picture->width, 0);
        const QString url = zr::qt::PictureProvider::UrlOf(*ok.picture);
        ASSERT_TRUE(url.startsWith("image://zr/"));
        QSize size;
        EXPECT_FALSE(provider.requestImage(url.section('/', -1), &size, QSize()).isNull());
    }
    QString error;
    EXPECT_TRUE(zr::qt::QtImageLoader::Decode("not a picture", error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(UiPlatform, RemindersFireOnlyWhileInTheBackgroundAndCancelOnReturn) {
    // Declared first and so destroyed last: the notifications are given this clock and must not
    // outlive it.
    zr::QtScheduler clock;
    bool background = true;
    zr::qt::DesktopNotifications notifications(clock, [&] { return background; });
    notifications.SetUseTray(false);
    std::vector<std::string> received;
    notifications.OnReceived([&](const zr::LocalNotification& n) { received.push_back(n.body); });
    // The fire time is absolute, the present plus the delay, and the body repeats the delay so
    // that the received list tells which reminder fired: at(50) arrives as "in 50".
    auto at = [&](int ms) {
        zr::LocalNotification n;
        n.title = "ZOZUrud - Gamified Learning";
        n.body = "in " + std::to_string(ms);
        n.fireAtUnixMillis = clock.NowUnixMillis() + ms;
        return n;
    };
    notifications.Schedule(at(50));
    // Due in 100 s, far beyond this test, so it is still waiting when the first one fires and
    // gives CancelAllScheduled something to remove.
    notifications.Schedule(at(100000));
    EXPECT_TRUE(WaitUntil([&] { return !received.empty(); }, 30000));
    EXPECT_EQ(received, std::vector<std::string>{"in 50"});
    notifications.CancelAllScheduled();
    EXPECT_EQ(notifications.ScheduledCount(), 0u);

    background = false;  // back before it fell due: not shown
    notifications.Schedule(at(50));
    // A reminder that is not shown leaves no event to wait for. The count falling to 0 shows that
    // its time has come, and only then does an unchanged `received` mean it was suppressed.
    EXPECT_TRUE(WaitUntil([&] { return notifications.ScheduledCount() == 0; }, 30000))
        << "its time did not come";
    EXPECT_EQ(received.size(), 1u);
}

TEST(UiPlatform, EverySoundIsPackagedAndPlaysForItsLength) {
    for (const char* name : {"AudioClips/Common/SplashScreen", "AudioClips/Android/ButtonClick",
                             "AudioClips/Android/BackButton", "AudioClips/Android/GradeSelection",
                             "AudioClips/Common/Leaderboard", "AudioClips/Common/BackgroundMusic",
                             "AudioClips/Android/CorrectAnswer", "AudioClips/Android/WrongAnswer",
                             "AudioClips/Android/FiveSecondTimer"}) {
        // The bound is only a floor: a clip of 0.2 s passes, one with no length fails.
        EXPECT_GT(zr::qt::QtAudio::ClipSeconds(zr::qt::QtAudio::ResourcePath(name)), 0.03) << name;
    }
    zr::qt::QtAudio audio;
    audio.PlayEffect("AudioClips/Android/BackButton", 1);
    EXPECT_TRUE(audio.IsPlaying("AudioClips/Android/BackButton"));
    // The clip is 0.2 s long: it ends by itself.
    EXPECT_TRUE(
        WaitUntil([&] { return !audio.IsPlaying("AudioClips/Android/BackButton"); }, 30000));
    audio.PlayEffect("AudioClips/Android/BackButton", 1);
    // Stopped right after starting and checked without a wait, so the silence has to come from
    // Stop and not from the clip reaching its end.
    audio.Stop("AudioClips/Android/BackButton");
    EXPECT_FALSE(audio.IsPlaying("AudioClips/Android/BackButton"));
}

TEST(UiPlatform, TheFontsOfTheListAreInUse) {
    EXPECT_EQ(gShell->fontFamily(), "Noto Sans");
    EXPECT_EQ(gShell->devanagariFamily(), "Noto Sans Devanagari");
    // The application font is what text without a family of its own gets, so it is checked apart
    // from the families the shell reports.
    EXPECT_EQ(QGuiApplication::font().family(), "Noto Sans");
}

}  // namespace
