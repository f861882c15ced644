#include "support/FakeWebView.h"

#include <utility>

namespace zr::test {

void FakeWebView::OnReady(std::function<void()> handler) {
    if (!handler) return;
    if (ready_) {
        handler();
        return;
    }
    readyHandlers_.push_back(std::move(handler));
}

void FakeWebView::BecomeReady() {
    ready_ = true;
    // Handlers may register more; those run at once, the view being ready.
    auto handlers = std::move(readyHandlers_);
    readyHandlers_.clear();
    for (auto& h : handlers) h();
}

bool FakeWebView::EmitMessage(const std::string& text) {
    if (!messageHandler_) return false;
    auto handler = messageHandler_;  // it may replace itself
    handler(text);
    return true;
}

}  // namespace zr::test
