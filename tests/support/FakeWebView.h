#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WebView.h"

namespace zr::test {

// A web view without a page. It records what the core loads, posts and runs;
// the test plays the page's part with EmitMessage and BecomeReady.
class FakeWebView : public IWebView {
  public:
    struct Load {
        bool isUrl = false;
        std::string content;  // the HTML text or the address
        bool operator==(const Load&) const = default;
    };

    bool IsReady() const override { return ready_; }
    void LoadHtml(const std::string& html) override { loads_.push_back({false, html}); }
    void LoadUrl(const std::string& url) override { loads_.push_back({true, url}); }
    void PostMessage(const std::string& message) override { posted_.push_back(message); }
    void RunScript(const std::string& script) override { scripts_.push_back(script); }
    void OnMessage(std::function<void(const std::string&)> handler) override {
        messageHandler_ = std::move(handler);
    }
    // Each handler runs once: at once when the view is ready already, else at
    // BecomeReady.
    void OnReady(std::function<void()> handler) override;
    void SetVisible(bool visible) override { visible_ = visible; }

    // The page's side.
    void BecomeReady();
    void BecomeUnready() { ready_ = false; }
    // Delivers a message from the page; false when nobody listens.
    bool EmitMessage(const std::string& text);

    const std::vector<Load>& Loads() const { return loads_; }
    const std::vector<std::string>& Posted() const { return posted_; }
    const std::vector<std::string>& Scripts() const { return scripts_; }
    bool Visible() const { return visible_; }
    bool HasMessageHandler() const { return static_cast<bool>(messageHandler_); }
    size_t WaitingReadyHandlers() const { return readyHandlers_.size(); }

  private:
    bool ready_ = false;
    bool visible_ = false;
    std::vector<Load> loads_;
    std::vector<std::string> posted_;
    std::vector<std::string> scripts_;
    std::function<void(const std::string&)> messageHandler_;
    std::vector<std::function<void()>> readyHandlers_;
};

}  // namespace zr::test
