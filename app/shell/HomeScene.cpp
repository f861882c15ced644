/*
 * Presents the home controller, its details form and its carousel to QML as three lasting bridges.
 * Each Open builds a new controller, connects its callbacks, runs the screenMade hooks so outside
 * panels can join it, and only then opens it. Operations fetch the controller or part through
 * screen_ when called, never from a saved reference. The dashboard's web view is kept here and
 * handed from one controller to the next.
 */
#include "shell/HomeScene.h"

#include <QQmlEngine>

#include "bridge/ControllerBridge.h"
#include "platform/QtImageLoader.h"
#include "platform/QtWebView.h"

namespace zr::qt {

namespace {

// A missing argument becomes -1, while a value that cannot be converted becomes 0. Only the upper
// bound is tested, so i itself must not be negative.
int Index(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toInt() : -1;
}

std::string Text(const QVariantList& args, int i) {
    return i < args.size() ? args[i].toString().toStdString() : std::string();
}

// The address QML shows a downloaded picture at; empty until there is one.
QString PictureUrl(const std::shared_ptr<const Picture>& picture) {
    return picture ? PictureProvider::UrlOf(*picture) : QString();
}

}  // namespace

HomeScene::HomeScene(HomeServices services, QObject* parent)
    : QObject(parent), services_(services) {
    // This first controller is made while screenMade is still empty. Code that adds a hook later
    // must also attach itself to screen(), as it will otherwise hear only of the next controller.
    MakeScreen();
    MakeBridges();
    qmlRegisterSingletonInstance("Zozurud", 1, 0, "Home", this);
}

HomeScene::~HomeScene() {
    // The controller drops its pointer to dashboardView_ while both still exist.
    screen_->dashboardPage().SetView(nullptr);
}

void HomeScene::MakeScreen() {
    // One screen at a time: the old one goes (and lets go of the view) first.
    if (screen_) screen_->dashboardPage().SetView(nullptr);
    screen_.reset();
    // dashboardView_ outlives the controllers, so its visibility is cleared here; otherwise a page
    // left showing on one visit would still count as visible on the next.
    dashboardView_.SetVisible(false);
    screen_ = std::make_unique<SubjectChapterScreen>(services_);
    auto& s = *screen_;
    s.dashboardPage().SetView(&dashboardView_);
    s.OnViewChanged([this] { screenView_.Notify(); });
    s.detailsForm().OnViewChanged([this] { detailsView_.Notify(); });
    s.carousel().OnViewChanged([this] { carouselView_.Notify(); });
    // The hooks run last, when the controller has its view and callbacks, but before Open, so
    // whatever a panel sets is in place by the time the screen starts.
    for (const auto& made : screenMade) made(s);
}

QObject* HomeScene::screenBridge() const {
    return screenBridge_;
}
QObject* HomeScene::detailsBridge() const {
    return detailsBridge_;
}
QObject* HomeScene::carouselBridge() const {
    return carouselBridge_;
}

void HomeScene::MakeBridges() {
    using Args = const QVariantList&;
    auto* b = screenBridge_ = ControllerBridge::Make(this, "home", screenView_);
    b->Operation("Open", [this] {
        MakeScreen();
        screen_->Open();
        // The form and carousel belong to the new controller, so both bridges are refreshed to
        // replace the values of the former one.
        detailsBridge_->Sync();
        carouselBridge_->Sync();
    });
    b->Operation("ChangeScreen", [this](Args a) {
        return QVariant(screen_->ChangeScreen(Text(a, 0), Text(a, 1)));
    });
    b->Operation("OnBottomBarClick", [this](Args a) {
        screen_->OnBottomBarClick(Index(a, 0));
        return QVariant();
    });
    b->Operation("OnSubjectClick", [this](Args a) {
        screen_->OnButtonClick(2, Text(a, 0));
        return QVariant();
    });
    b->Operation("ChooseForEmptyFeed", [this](Args a) {
        // A missing argument gives 0 here, not the -1 that Index would give.
        screen_->ChooseForEmptyFeed(a.value(0).toInt());
        return QVariant();
    });
    b->Operation("LoadParticularChapter", [this](Args a) {
        screen_->LoadParticularChapter(Index(a, 0));
        return QVariant();
    });
    b->Operation("HomeContinueClick", [this](Args a) {
        screen_->HomeContinueClick(Index(a, 0));
        return QVariant();
    });
    b->Operation("SubjectContinuePlay", [this](Args a) {
        screen_->SubjectContinuePlay(Index(a, 0));
        return QVariant();
    });
    b->Operation("BackBtnClickOnChapterScreen", [this] { screen_->BackBtnClickOnChapterScreen(); });
    b->Operation("BackFromHomeworkScreen", [this] { screen_->BackFromHomeworkScreen(); });
    // The pictures of the list elements; QML asks again when `picture.version` changes.
    b->Operation("ChapterPicture", [this](Args a) {
        const int i = Index(a, 0);
        // The sign is tested before the cast because -1 as a size_t would turn into the largest
        // possible index. A negative index or a null card both end as an empty address.
        const auto* card = i < 0 ? nullptr : screen_->ChapterCardAt(static_cast<size_t>(i));
        return QVariant(card ? PictureUrl(card->picture()) : QString());
    });
    b->Operation("ContinuePicture", [this](Args a) {
        const int i = Index(a, 0);
        const auto* element =
            i < 0 ? nullptr : screen_->HomeContinueElement(static_cast<size_t>(i));
        return QVariant(element ? PictureUrl(element->picture()) : QString());
    });
    b->Operation("AttachDashboardView", [this](Args a) {
        dashboardView_.Attach(a.isEmpty() ? nullptr
                                          : qobject_cast<QtWebView*>(a[0].value<QObject*>()));
        return QVariant();
    });

    // Asks screen_ for the form on every call, so the operations below keep working after Open has
    // replaced the controller.
    auto form = [this]() -> DetailsForm& { return screen_->detailsForm(); };
    auto* d = detailsBridge_ = ControllerBridge::Make(this, "homeDetails", detailsView_);
    d->Operation("SetFirstName", [form](Args a) {
        form().SetFirstName(Text(a, 0));
        return QVariant();
    });
    d->Operation("SetLastName", [form](Args a) {
        form().SetLastName(Text(a, 0));
        return QVariant();
    });
    d->Operation("SetEmail", [form](Args a) {
        form().SetEmail(Text(a, 0));
        return QVariant();
    });
    d->Operation("CheckuserName", [form](Args a) {
        // A call without an argument counts as false.
        form().CheckuserName(a.value(0).toBool());
        return QVariant();
    });
    d->Operation("PressNext", [form] { form().PressNext(); });

    auto carousel = [this]() -> Demo& { return screen_->carousel(); };
    auto* c = carouselBridge_ = ControllerBridge::Make(this, "homeCarousel", carouselView_);
    c->Operation("ShowCell", [carousel](Args a) {
        carousel().ShowCell(Index(a, 0));
        return QVariant();
    });
    c->Operation("Click", [carousel](Args a) {
        carousel().Click(Index(a, 0));
        return QVariant();
    });
}

}  // namespace zr::qt
