/*
 * Connects the question screen's controllers to five bridges that QML reads through the singleton.
 * MakeScreen builds a game controller and a relearn controller and points their change callbacks
 * at the view forwarders; MakeBridges runs once and registers operations that look the controllers
 * up at call time. Opening the screen therefore swaps the controllers while the bridges stay
 * valid. Changes in the application's state go to the round that is active at that moment.
 */
#include "shell/GameScene.h"

#include <QGuiApplication>
#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/SegmentAnalytics.h"
#include "platform/QtWebView.h"
#include "shell/AppShell.h"
#include "shell/PerformanceScene.h"
#include "sync/APIHandler.h"

namespace zr::qt {

GameScene::GameScene(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    MakeScreen();
    MakeBridges();
    // Where the platform stops an application in the background, the question's
    // time stops with it; a window that only lost its focus keeps counting.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Only the suspended and hidden states pass true. An inactive window passes false, just as
        // an active one does, so the call serves for both pausing and resuming.
        game_->activeRound().OnApplicationPause(s == Qt::ApplicationSuspended ||
                                                s == Qt::ApplicationHidden);
    });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Game", this);
}

GameScene::~GameScene() {
    // The game is told to leave while every member it was wired to still exists; members are
    // destroyed only after this body ends.
    if (game_) game_->Leave();
}

void GameScene::MakeScreen() {
    if (game_) game_->Leave();
    // The old game goes before the old relearn screen because it was given a raw pointer to it
    // through SetRelearn. In this order no game is left holding the address of a destroyed relearn
    // screen.
    game_.reset();
    game_ = std::make_unique<GameUI>(
        RoundServices{shell_.session(), shell_.preferences(), scheduler_, scheduler_,
                      shell_.audio(), random_, APIHandler::Instance(), SegmentAnalytics::Instance(),
                      shell_.questionPages()},
        shell_.navigation(), shell_.dialog());
    relearn_.reset();
    relearn_ = std::make_unique<RelearnScreenUI>(shell_.session(), shell_.audio(),
                                                 shell_.navigation(),
                                                 shell_.config().content_assets_base_url);
    relearn_->SetPageView(&relearnPage_);
    relearn_->OnViewChanged([this] { relearnView_.Notify(); });
    // The game gets only a plain pointer; relearn_ keeps ownership. Each new pair has to be joined
    // again here, before Open is called on the game.
    game_->SetRelearn(relearn_.get());
    game_->OnViewChanged([this] { screenView_.Notify(); });
    auto& q = game_->questionController();
    q.OnViewChanged([this] { roundView_.Notify(); });
    q.animationManager()->OnViewChanged([this] { animationView_.Notify(); });
    // The ordinary and the treasure controller notify the same two forwarders. That works because
    // roundView_ and animationView_ read from activeRound(), so whichever round is active supplies
    // the values.
    auto& t = game_->treasureController();
    t.OnViewChanged([this] { roundView_.Notify(); });
    t.animationManager()->OnViewChanged([this] { animationView_.Notify(); });
    game_->retestController().OnViewChanged([this] { retestView_.Notify(); });
}

QObject* GameScene::screenBridge() const {
    return screenBridge_;
}
QObject* GameScene::roundBridge() const {
    return roundBridge_;
}
QObject* GameScene::relearnBridge() const {
    return relearnBridge_;
}
QObject* GameScene::retestBridge() const {
    return retestBridge_;
}
QObject* GameScene::animationBridge() const {
    return animationBridge_;
}

void GameScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* s = screenBridge_ = ControllerBridge::Make(this, "game", screenView_);
    s->Operation("Open", [this] {
        MakeScreen();
        // The handed values are read from the navigation at opening time and must be set before
        // Open, since MakeScreen has just produced a controller without them.
        game_->SetHandedValues(shell_.navigation().storeValue);
        game_->Open();
        // The round and animation views now read from objects of the new game, so their bridges
        // are synced once here instead of waiting for the next change callback.
        roundBridge_->Sync();
        animationBridge_->Sync();
    });
    s->Operation("Leave", [this] { game_->Leave(); });
    s->Operation("BackButtonForGameScreen", [this] { game_->BackButtonForGameScreen(); });

    // A lookup instead of a stored reference: a reference taken here would dangle after the first
    // Open, which destroys the controller it named.
    auto round = [this]() -> QuestionController& { return game_->questionController(); };
    auto* r = roundBridge_ = ControllerBridge::Make(this, "gameRound", roundView_);
    r->Operation("TrueAndFalseButtonClick", [this, round](Args a) {
        const std::string answer = a.value(0).toString().toStdString();
        // Both kinds of question share this one operation, and the mode is checked at each click.
        // A call without an argument passes an empty answer, because value(0) then yields an empty
        // variant.
        if (game_->treasureMode()) {
            game_->treasureController().TrueAndFalseButtonClick(answer);
        } else {
            round().TrueAndFalseButtonClick(answer);
        }
        return QVariant();
    });
    r->Operation("PressContinue", [this] {
        game_->treasureController().CharacterResettingAfterRightAttempted(true);
    });
    r->Operation("PressReplay", [round] { round().PressReplay(); });
    r->Operation("PressRelearn", [round] { round().PressRelearn(); });
    r->Operation("PressSkip", [round] { round().PressSkip(); });

    animationBridge_ = ControllerBridge::Make(this, "gameAnimation", animationView_);

    auto retest = [this]() -> RetestQuestionController& { return game_->retestController(); };
    auto* t = retestBridge_ = ControllerBridge::Make(this, "gameRetest", retestView_);
    t->Operation("TrueFalseButtonClickForRetestScreen", [retest](Args a) {
        retest().TrueFalseButtonClickForRetestScreen(a.value(0).toString().toStdString());
        return QVariant();
    });
    t->Operation("RefreshButtonClickOnRetestScreen",
                 [retest] { retest().RefreshButtonClickOnRetestScreen(); });
    t->Operation("BackButtonForRetestScreen", [retest] { retest().BackButtonForRetestScreen(); });

    auto* l = relearnBridge_ = ControllerBridge::Make(this, "gameRelearn", relearnView_);
    l->Operation("AttachView", [this](Args a) {
        relearnPage_.Attach(a.isEmpty() ? nullptr : qobject_cast<QtWebView*>(a[0].value<QObject*>()));
        // Visibility follows the argument count: a call with a view shows the page, and a call
        // with none detaches it and hides it.
        relearnPage_.SetVisible(!a.isEmpty());
        return QVariant();
    });
    l->Operation("ReplayBtnClickForLearnScreen", [this] { relearn_->ReplayBtnClickForLearnScreen(); });
    l->Operation("BackButtonForRelearnGameScreen",
                 [this] { relearn_->BackButtonForRelearnGameScreen(); });
    l->Operation("BackButtonForListMode", [this] { relearn_->BackButtonForListMode(); });
    l->Operation("OpenRetestScreen", [this] { relearn_->OpenRetestScreen(); });
}

// The caller owns the holder, and the holder owns both scenes as its QObject children, so
// releasing it deletes them. The scenes are built around the shell passed in, and GameScene keeps
// a reference to it, so the shell must outlive the holder.
std::unique_ptr<QObject> MakeRoundScenes(AppShell& shell) {
    auto holder = std::make_unique<QObject>();
    new GameScene(shell, holder.get());
    new PerformanceScene(shell, holder.get());
    return holder;
}

}  // namespace zr::qt
