#pragma once

#include <functional>
#include <string>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

class SegmentAnalytics;
class SoundPrefs;
class SupportActions;

// What the confirmation dialog shows. The panel slides to `panelY` over
// `animationSeconds`.
struct ConfirmationDialogView {
    bool visible = false;  // surityPopup
    std::string description;
    bool yesVisible = false;
    bool noVisible = false;
    std::string yesLabel = "YES";
    std::string noLabel = "NO";
    bool answersInteractable = false;  // yes and no
    bool extraButtonVisible = false;
    bool exitButtonInteractable = false;  // the close cross has an action
    bool exitButtonIsBackButton = false;  // tagged "BackButton": the back key closes the dialog
    float panelY = 0;
    float animationSeconds = 0;
    bool operator==(const ConfirmationDialogView&) const = default;
    ZR_FIELDS(ConfirmationDialogView, ZR_F(visible), ZR_F(description), ZR_F(yesVisible),
              ZR_F(noVisible), ZR_F(yesLabel), ZR_F(noLabel), ZR_F(answersInteractable),
              ZR_F(extraButtonVisible), ZR_F(exitButtonInteractable), ZR_F(exitButtonIsBackButton),
              ZR_F(panelY), ZR_F(animationSeconds))
};

// Leaving the application and signing out belong to the shell and start-up.
class IAppLifecycle {
  public:
    virtual ~IAppLifecycle() = default;
    virtual void SignOut() = 0;
    virtual void QuitApplication() = 0;
};

// The confirmation dialog (`surityPopup`) with its cases and answers.
class ConfirmationDialog : public IConfirmationDialog {
  public:
    enum class State { Hidden, SlidingIn, Open, SlidingOut };
    static constexpr double kSlideSeconds = 0.3;

    ConfirmationDialog(IScheduler& scheduler, INavigator& navigator, SegmentAnalytics& analytics,
                       SoundPrefs& sounds, SupportActions& support, IAppLifecycle& lifecycle,
                       float panelHeight = 560);
    ~ConfirmationDialog() override;
    ConfirmationDialog(const ConfirmationDialog&) = delete;
    ConfirmationDialog& operator=(const ConfirmationDialog&) = delete;

    void OpenSurityPopup(int surityCase, const std::string& jSONObject) override;

    // The buttons. An answer pressed while the dialog slides out is ignored,
    // so one dialog never runs two actions.
    void PressYes();
    void PressNo();
    void PressExit();
    // The device back key while the dialog is on show: it acts on the dialog,
    // never on the screen under it. The close cross where it has an action
    // (help and support), otherwise the no answer; nothing while it slides out.
    void PressBackKey();

    // The panel's height as laid out; the slide-in ends there.
    void SetPanelHeight(float height) { panelHeight_ = height; }

    const ConfirmationDialogView& view() const { return view_; }
    State state() const { return state_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    enum class Answer { None, Yes, No };
    struct Action {
        Answer answer = Answer::None;
        int decider = 0;
    };

    void Changed();
    void CancelPending();
    void Close(Action action);
    void RunYes(int decider);
    void RunNo(int decider);
    void TrackExitEvent(const char* eventName);

    IScheduler& scheduler_;
    INavigator& navigator_;
    SegmentAnalytics& analytics_;
    SoundPrefs& sounds_;
    SupportActions& support_;
    IAppLifecycle& lifecycle_;
    float panelHeight_;

    ConfirmationDialogView view_;
    State state_ = State::Hidden;
    Action yes_, no_, exit_;
    bool exitPlaysClick_ = false;
    // From the details of the dialog on show (case 0 of a question round).
    bool whatIsPlaying_ = false;
    std::string slideId_, questionId_;  // JSON values as received
    TaskId frameTask_ = kNoTask;
    TaskId pending_ = kNoTask;
    std::function<void()> listener_;
};

}  // namespace zr
