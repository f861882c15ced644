#pragma once

#include <functional>
#include <string>

namespace zr {

// A web view that shows an HTML text or a packaged page
// ("streaming-assets://..."), exchanges text messages with the page's script
// and reports when it is ready. Callbacks arrive on the UI thread.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual bool IsReady() const = 0;
    virtual void LoadHtml(const std::string& html) = 0;
    virtual void LoadUrl(const std::string& url) = 0;
    virtual void PostMessage(const std::string& message) = 0;
    virtual void RunScript(const std::string& script) = 0;
    // Replaces any earlier handler; an empty function unsubscribes.
    virtual void OnMessage(std::function<void(const std::string&)> handler) = 0;
    // Runs once when the view becomes ready (at once, later, if it already is).
    virtual void OnReady(std::function<void()> handler) = 0;
    virtual void SetVisible(bool visible) = 0;
};

}  // namespace zr
