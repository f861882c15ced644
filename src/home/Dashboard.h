#pragma once

// The dashboard panel: a local web page that shows the student's progress.
// Once its web view is ready the page is loaded; when the page's script
// announces itself with "CONTROLS_INITIALIZED" it is sent the signed-in user
// record as JSON.
//
// Page side (window.zozurud, provided by the application's web view):
//   zozurud.addMessageListener(function (text) { ... });  // the record
//   zozurud.postMessage("CONTROLS_INITIALIZED");
// A page whose script runs before the bridge exists waits for the window
// event "zozurudready".

#include <functional>
#include <memory>
#include <string>

#include "platform/WebView.h"

namespace zr {

class GameManagerForGame;

class DashboardPage {
  public:
    static constexpr const char* kUrl = "streaming-assets://stuDash_local/Index.html";
    static constexpr const char* kInitialized = "CONTROLS_INITIALIZED";

    explicit DashboardPage(GameManagerForGame& session);
    ~DashboardPage();
    DashboardPage(const DashboardPage&) = delete;
    DashboardPage& operator=(const DashboardPage&) = delete;

    // The panel's web view; may be null. It must outlive this object or be
    // replaced before it goes. A start asked for before it is set runs then.
    void SetView(IWebView* view);

    // Waits for the view to be ready, loads the page and listens to it,
    // replacing the listener of an earlier start. Only the latest start
    // loads the page.
    void Start();

    // A message from the page.
    void OnPageMessage(const std::string& message);

    // Whether the panel is on screen; the view is told when that changes.
    void SetShown(bool shown);

    bool started() const { return started_; }

  private:
    GameManagerForGame& session_;
    IWebView* view_ = nullptr;
    bool pending_ = false;
    bool started_ = false;
    bool shown_ = false;
    // Ready callbacks of an earlier start, or of a gone page, do nothing.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace zr
