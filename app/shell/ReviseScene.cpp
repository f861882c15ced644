/*
 * Holds the Revise island and the mistake pop-up, and builds the group of chapter-end scenes. The
 * Revise controller is replaced on each "Open", while the pop-up's handler is made once and kept.
 * A pressed mistake goes from the Revise controller through MistakeScene::Instance() to that
 * handler, which loads the question and shows it through its own bridge. The island report uses
 * the same route.
 */
#include "shell/ReviseScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "core/SegmentAnalytics.h"
#include "core/Navigation.h"
#include "shell/AppShell.h"
#include "shell/TreasureScene.h"

namespace zr::qt {

ReviseScene::ReviseScene(AppShell& shell, QObject* parent) : QObject(parent), shell_(shell) {
    // Needed before the bridge is made, because view_ dereferences screen_.
    MakeScreen();
    using Args = const QVariantList&;
    auto* b = bridge_ = ControllerBridge::Make(this, "revise", view_);
    b->Operation("Open", [this] {
        MakeScreen();
        screen_->Open();
    });
    b->Operation("ConceptButtonClickHandler", [this](Args a) {
        screen_->ConceptButtonClickHandler(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("TreasureButtonClickOnReviseScreen",
                 [this] { screen_->TreasureButtonClickOnReviseScreen(); });
    b->Operation("ReviseScrollPrevOrNext", [this](Args a) {
        // A call without an argument passes false here; the scroll value below falls back to 0.0
        // in the same way.
        screen_->ReviseScrollPrevOrNext(a.value(0).toBool());
        return QVariant();
    });
    b->Operation("ReviseScrollValueChange", [this](Args a) {
        screen_->ReviseScrollValueChange(a.value(0).toDouble());
        return QVariant();
    });
    b->Operation("BackButtonClick", [this] { screen_->BackButtonClick(); });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Revise", this);
}

ReviseScene::~ReviseScene() = default;

QObject* ReviseScene::screenBridge() const {
    return bridge_;
}

void ReviseScene::MakeScreen() {
    // Ends the old controller before a new one starts using the shared scheduler_.
    screen_.reset();
    screen_ = std::make_unique<ReviseScreenUI>(
        ReviseServices{shell_.session(), shell_.preferences(), SegmentAnalytics::Instance(),
                       shell_.sounds(), shell_.navigation(), shell_.banner(), scheduler_});
    screen_->OnViewChanged([this] { view_.Notify(); });
    screen_->OnOpenMistake([](const ReviseConceptButton& b) {
        // The topic comes from the button itself, where the island report takes the session's
        // current topic. The final true marks the call as coming from Revise. With no MistakeScene
        // alive, the press is ignored.
        if (auto* m = MistakeScene::Instance())
            m->popup().LoadDataForMistakePopUp(b.questionId, b.conceptId, b.topicId, b.answer, true);
    });
}

MistakeScene* MistakeScene::instance_ = nullptr;

MistakeScene::MistakeScene(AppShell& shell, QObject* parent) : QObject(parent) {
    popup_ = std::make_unique<MistakePopUpHandler>(MistakePopupServices{
        shell.session(), SegmentAnalytics::Instance(), shell.navigation(), scheduler_,
        shell.questionPages(), shell.navigation().storeValue});
    popup_->OnViewChanged([this] { view_.Notify(); });
    auto* b = bridge_ = ControllerBridge::Make(this, "mistake", view_);
    b->Operation("RelearnConcept", [this] { popup_->RelearnConcept(); });
    b->Operation("RetestConcept", [this] { popup_->RetestConcept(); });
    b->Operation("CloseMistakePopup", [this] { popup_->CloseMistakePopup(); });
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Mistake", this);
    // Set last, so Instance() never returns a scene whose pop-up or bridge is not ready. If a
    // second scene is made, the newest one wins.
    instance_ = this;
}

MistakeScene::~MistakeScene() {
    // Clears the pointer only if it still names this scene, so destroying an older scene leaves a
    // newer one reachable.
    if (instance_ == this) instance_ = nullptr;
}

QObject* MistakeScene::popupBridge() const {
    return bridge_;
}

// Returns a plain QObject as the owner: the scenes are its children, so the raw new calls need no
// delete and destroying the holder destroys all three. Qt deletes children in the order they were
// added, so the mistake scene goes first and Instance() is already null while the others are
// destroyed.
std::unique_ptr<QObject> MakeChapterEndScenes(AppShell& shell) {
    auto holder = std::make_unique<QObject>();
    new MistakeScene(shell, holder.get());
    new ReviseScene(shell, holder.get());
    new TreasureScene(shell, holder.get());
    return holder;
}

}  // namespace zr::qt
