#pragma once

#include <functional>
#include <string>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

// What the message banner shows. `panelY` is where the panel's slide ends and
// `animationSeconds` how long the slide takes; the view animates, the
// controller continues after the same time.
struct MessageBannerView {
    bool backdropVisible = false;       // messageBG
    bool backdropInteractable = false;  // pressing it closes the banner
    std::string text;                   // messageText
    std::string panelColor = "#FFFFFF";
    std::string textColor = "#000000";
    bool iconVisible = true;
    float panelY = -250;
    float animationSeconds = 0;
    bool operator==(const MessageBannerView&) const = default;
    ZR_FIELDS(MessageBannerView, ZR_F(backdropVisible), ZR_F(backdropInteractable), ZR_F(text),
              ZR_F(panelColor), ZR_F(textColor), ZR_F(iconVisible), ZR_F(panelY),
              ZR_F(animationSeconds))
};

// The short message banner: slides in, holds, slides out and clears.
class MessageBanner : public IMessages {
  public:
    enum class State { Hidden, SlidingIn, Held, SlidingOut };

    static constexpr float kShownY = 100;
    static constexpr float kHiddenY = -250;
    static constexpr double kSlideSeconds = 0.5;
    static constexpr const char* kDarkColor = "#343641";

    explicit MessageBanner(IScheduler& scheduler);
    ~MessageBanner() override;
    MessageBanner(const MessageBanner&) = delete;
    MessageBanner& operator=(const MessageBanner&) = delete;

    // A new message replaces the one on show and starts over.
    void ShowErrorPopup(const std::string& errorMessage, bool isSuccess, float time,
                        bool colorBlackOrWhite) override;
    void ErrorAndSuccessMessageCloser() override;
    void APIResponseErrorHandler(const std::string& message) override;

    // The backdrop's press: closes the banner during the hold.
    void PressBackdrop();

    static std::string ConnectionAwareMessage(const std::string& message);

    const MessageBannerView& view() const { return view_; }
    State state() const { return state_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Changed();
    void CancelPending();

    IScheduler& scheduler_;
    MessageBannerView view_;
    State state_ = State::Hidden;
    TaskId pending_ = kNoTask;
    std::function<void()> listener_;
};

}  // namespace zr
