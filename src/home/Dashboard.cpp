/*
 * Runs the local dashboard page in a web view and sends it the user record. Start waits for the
 * view's ready callback, which loads the page and installs the listener; the page's announcement
 * then makes OnPageMessage post the record. A shared counter ties these callbacks to one start: a
 * newer start, another view or destruction makes them stale.
 */
#include "home/Dashboard.h"

#include "core/GameManagerForGame.h"

namespace zr {

DashboardPage::DashboardPage(GameManagerForGame& session) : session_(session) {}

DashboardPage::~DashboardPage() {
    ++*generation_;
    if (view_) view_->OnMessage(nullptr);
}

void DashboardPage::SetView(IWebView* view) {
    if (view_ == view) return;
    if (view_) view_->OnMessage(nullptr);
    ++*generation_;
    view_ = view;
    started_ = false;
    if (view_) view_->SetVisible(shown_);
    if (view_ && pending_) Start();
}

void DashboardPage::Start() {
    if (!view_) {
        pending_ = true;
        return;
    }
    pending_ = false;
    const int generation = ++*generation_;
    std::weak_ptr<int> token = generation_;
    IWebView* view = view_;
    view->OnReady([this, token, generation, view] {
        const auto alive = token.lock();
        // The weak token is checked before any member is touched, since `this` may be gone by the
        // time the view is ready.
        if (!alive || *alive != generation) return;
        view->LoadUrl(kUrl);
        view->OnMessage([this, token, generation](const std::string& message) {
            const auto still = token.lock();
            if (!still || *still != generation) return;
            OnPageMessage(message);
        });
        started_ = true;
    });
}

void DashboardPage::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (view_) view_->SetVisible(shown);
}

void DashboardPage::OnPageMessage(const std::string& message) {
    if (message != kInitialized || !view_) return;
    view_->PostMessage(ToJson(session_.currentUserData));
}

}  // namespace zr
