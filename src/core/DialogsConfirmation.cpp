/*
 * Drives a yes/no dialog whose meaning is chosen by a case number. OpenSurityPopup turns the
 * number into texts and three stored actions, yes_, no_ and exit_. A press hands one of them to
 * Close, which slides the panel out and runs the action only when the slide has ended. The waiting
 * steps are kept in frameTask_ and pending_, and both are cancelled before a new slide begins.
 */
#include "core/DialogsConfirmation.h"

#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "data/json/RecordRead.h"
#include "platform/Log.h"

namespace zr {

namespace {

// The details a question round hands to its exit confirmation.
struct SurityDetails {
    // The flag is read as a value, but the two identifiers stay JSON text, so a number or a quoted
    // string goes back into an event just as it came.
    bool whatIsPlaying = false;
    RawJson slide_id;
    RawJson question_id;
    bool operator==(const SurityDetails&) const = default;
    ZR_FIELDS(SurityDetails, ZR_F(whatIsPlaying), ZR_F(slide_id), ZR_F(question_id))
};

}  // namespace
}  // namespace zr

ZR_INSTANTIATE_FROM_JSON(zr::SurityDetails);

namespace zr {

ConfirmationDialog::ConfirmationDialog(IScheduler& scheduler, INavigator& navigator,
                                       SegmentAnalytics& analytics, SoundPrefs& sounds,
                                       SupportActions& support, IAppLifecycle& lifecycle,
                                       float panelHeight)
    : scheduler_(scheduler),
      navigator_(navigator),
      analytics_(analytics),
      sounds_(sounds),
      support_(support),
      lifecycle_(lifecycle),
      panelHeight_(panelHeight) {}

ConfirmationDialog::~ConfirmationDialog() {
    // Both tasks capture `this` and must not run after destruction.
    CancelPending();
}

void ConfirmationDialog::Changed() {
    if (listener_) listener_();
}

void ConfirmationDialog::CancelPending() {
    scheduler_.Cancel(frameTask_);
    scheduler_.Cancel(pending_);
    frameTask_ = pending_ = kNoTask;
}

void ConfirmationDialog::OpenSurityPopup(int surityCase, const std::string& jSONObject) {
    // Opening during a slide-out also drops the action that was waiting for its end, so the
    // earlier answer is never carried out.
    CancelPending();
    whatIsPlaying_ = false;
    slideId_.clear();
    questionId_.clear();
    // Details are optional. When they are empty or unreadable the dialog still opens, with
    // whatIsPlaying_ false, and a case 0 answer then sends no exit event.
    if (!jSONObject.empty()) {
        auto details = FromJson<SurityDetails>(jSONObject);
        if (details) {
            whatIsPlaying_ = details->whatIsPlaying;
            slideId_ = details->slide_id.text;
            questionId_ = details->question_id.text;
        } else {
            Log::Warning("Confirmation details ignored: " + details.error());
        }
    }

    view_.visible = true;
    view_.yesVisible = view_.noVisible = true;
    view_.extraButtonVisible = false;
    view_.answersInteractable = true;
    view_.yesLabel = "YES";
    view_.noLabel = "NO";
    view_.exitButtonIsBackButton = false;
    view_.exitButtonInteractable = false;
    view_.animationSeconds = 0;
    // By default both answers carry the case number as their decider, and the cross has no action.
    // Cases that differ overwrite these below.
    yes_ = {Answer::Yes, surityCase};
    no_ = {Answer::No, surityCase};
    exit_ = {};
    exitPlaysClick_ = false;

    switch (surityCase) {
        // These three share a question but not an outcome: in RunYes, 0 goes to the island screen,
        // 4 quits the application and 11 goes to the subject chapter screen.
        case 0:
        case 4:
        case 11:
            view_.description = "Are you sure you want to exit?";
            break;
        case 2:
            view_.description = "Are you sure you want to sign out?";
            break;
        case 5:
            view_.description = "Help & Support";
            view_.yesLabel = "Call us";
            view_.noLabel = "Send us an email";
            // Here both buttons are positive choices. "Call us" keeps the decider 5, while the
            // second button becomes a yes with decider 6, which RunYes turns into an email.
            // Declining moves to the cross, whose no with decider 6 does nothing in RunNo.
            no_ = {Answer::Yes, 6};
            exit_ = {Answer::No, 6};
            exitPlaysClick_ = true;
            view_.exitButtonInteractable = true;
            view_.exitButtonIsBackButton = true;
            break;
        default:
            break;  // the previous text stays
    }
    state_ = State::SlidingIn;
    Changed();

    // The panel's layout settles during the first frame; slide from there.
    frameTask_ = scheduler_.EachFrame([this](double) {
        // The frame callback would repeat, so it cancels itself on its first run.
        scheduler_.Cancel(frameTask_);
        frameTask_ = kNoTask;
        view_.panelY = panelHeight_;
        view_.animationSeconds = static_cast<float>(kSlideSeconds);
        Changed();
        // Only the state waits for the end of the slide. The answers have been pressable since
        // opening, and a press during the slide-in cancels this task through Close.
        pending_ = scheduler_.After(kSlideSeconds, [this] {
            pending_ = kNoTask;
            state_ = State::Open;
            Changed();
        });
    });
}

void ConfirmationDialog::PressYes() {
    if (!view_.visible || !view_.answersInteractable) return;
    sounds_.ButtonClickSound();
    Close(yes_);
}

void ConfirmationDialog::PressNo() {
    if (!view_.visible || !view_.answersInteractable) return;
    sounds_.ButtonClickSound();
    Close(no_);
}

void ConfirmationDialog::PressExit() {
    if (!view_.visible || !view_.exitButtonInteractable) return;
    if (exitPlaysClick_) sounds_.ButtonClickSound();
    Close(exit_);
}

void ConfirmationDialog::PressBackKey() {
    if (!view_.visible) return;
    // During the slide-out both interactable flags are false, so the key ends in PressNo, which
    // ignores it.
    if (view_.exitButtonIsBackButton && view_.exitButtonInteractable) {
        PressExit();
    } else {
        PressNo();
    }
}

void ConfirmationDialog::Close(Action action) {
    // A button without an action leaves the dialog open.
    if (action.answer == Answer::None) return;
    CancelPending();
    // Both flags go off before the slide starts, so a second press in the next 0.3 seconds finds
    // nothing to act on.
    view_.answersInteractable = false;
    view_.exitButtonInteractable = false;
    view_.panelY = 0;
    view_.animationSeconds = static_cast<float>(kSlideSeconds);
    state_ = State::SlidingOut;
    Changed();
    pending_ = scheduler_.After(kSlideSeconds, [this, action] {
        pending_ = kNoTask;
        view_.visible = false;
        view_.animationSeconds = 0;
        state_ = State::Hidden;
        Changed();
        // Last, so that an action may open the dialog again.
        if (action.answer == Answer::Yes) {
            RunYes(action.decider);
        } else {
            RunNo(action.decider);
        }
    });
}

void ConfirmationDialog::TrackExitEvent(const char* eventName) {
    JsonObject p = analytics_.ChapterProperties();
    p.Append(analytics_.IslandProperties());
    // AddRaw takes JSON text, so a missing identifier is given as a quoted empty string; an empty
    // text would not be a JSON value.
    p.AddRaw("slide_id", slideId_.empty() ? "\"\"" : slideId_);
    p.AddRaw("question_id", questionId_.empty() ? "\"\"" : questionId_);
    p.Append(analytics_.User());
    analytics_.TrackEvent(eventName, p);
}

// Deciders are not simply the opened cases: 6 is set only by the second button of case 5. With an
// unknown number the dialog just closes.
void ConfirmationDialog::RunYes(int decider) {
    switch (decider) {
        case 0:
            // Only the event depends on the flag; the scene changes either way.
            if (whatIsPlaying_) TrackExitEvent("kriv_concept_question_confirm_exit_yes_cta");
            navigator_.ChangeScene(SceneName::IslandScreen, false);
            break;
        case 2:
            analytics_.TrackEvent("kriv_profile_page_sign_out_yes_cta",
                                  analytics_.CommonWithUser());
            lifecycle_.SignOut();
            break;
        case 4:
            lifecycle_.QuitApplication();
            break;
        case 5:
            support_.ConnectToCustomerCareWithNumber();
            break;
        case 6:
            support_.ConnectToCustomerCareWithEmail();
            break;
        case 11:
            navigator_.ChangeScene(SceneName::SubjectChapterScreen, false);
            break;
        default:
            break;
    }
}

// Declining changes nothing beyond closing the dialog. Sign-out and, during a question round, the
// exit question record the answer; other deciders leave no trace.
void ConfirmationDialog::RunNo(int decider) {
    if (decider == 2) {
        analytics_.TrackEvent("kriv_profile_page_sign_out_no_cta", analytics_.CommonWithUser());
    } else if (decider == 0 && whatIsPlaying_) {
        TrackExitEvent("kriv_concept_question_confirm_exit_no_cta");
    }
}

}  // namespace zr
