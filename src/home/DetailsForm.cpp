/*
 * Holds the state of the name and e-mail form and decides when it may be sent. Each setter stores
 * the typed text and recomputes whether Next is usable; pressing Next runs the full check, which
 * sets the name markers and then either hands a profile change to the send callback or marks the
 * e-mail. The view listener hears of every setter call and every check.
 */
#include "home/DetailsForm.h"

#include "home/EmailPattern.h"
#include "sync/APIHandler.h"

namespace zr {

size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts
        // as one character, not two.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

namespace {

void Hide(NameFieldMarkers& m) {
    m.errorVisible = false;
    m.correctVisible = false;
    m.incorrectVisible = false;
    m.redBorderVisible = false;
}

void ShowTooShort(NameFieldMarkers& m) {
    m.errorText = DetailsForm::kMinimumText;
    m.errorVisible = true;
    m.incorrectVisible = true;
    m.redBorderVisible = true;
}

}  // namespace

DetailsForm::DetailsForm(std::function<void(const ProfileChange&)> sendUpdate)
    : sendUpdate_(std::move(sendUpdate)) {}

void DetailsForm::SetFirstName(const std::string& text) {
    view_.firstName = text;
    ActivateButtonAfterDetailFilled();
}

void DetailsForm::SetLastName(const std::string& text) {
    view_.lastName = text;
    ActivateButtonAfterDetailFilled();
}

void DetailsForm::SetEmail(const std::string& text) {
    // Setting the same text again keeps the error marker.
    if (text != view_.email) {
        view_.emailErrorVisible = false;
        view_.emailRedBorderVisible = false;
    }
    view_.email = text;
    ActivateButtonAfterDetailFilled();
}

void DetailsForm::ActivateButtonAfterDetailFilled() {
    // The e-mail only has to be non-empty here; its pattern is tested in CheckuserName.
    view_.nextInteractable = CharacterCount(view_.firstName) >= 2 && !view_.email.empty() &&
                             CharacterCount(view_.lastName) >= 2;
    Changed();
}

void DetailsForm::CheckuserName(bool canCheckEmail) {
    auto& first = view_.firstNameMarkers;
    auto& last = view_.lastNameMarkers;
    const size_t firstLength = CharacterCount(view_.firstName);
    const size_t lastLength = CharacterCount(view_.lastName);

    Hide(first);
    Hide(last);
    if (firstLength == 1) ShowTooShort(first);
    if (firstLength > 0) {
        if (firstLength >= 2) {
            first.correctVisible = true;
            first.errorVisible = false;
            first.incorrectVisible = false;
            first.redBorderVisible = false;
        }
        // The last name is marked as too short only once the first name has some text; with an
        // empty first name both fields stay unmarked.
        if (lastLength == 1) ShowTooShort(last);
    }
    if (firstLength == 0 || lastLength == 0) {
        Changed();
        return;
    }
    if (firstLength >= 2) first.correctVisible = true;
    if (lastLength >= 2) {
        last.correctVisible = true;
        last.redBorderVisible = false;
    }
    // A one-character name is marked above and never sent.
    if (!canCheckEmail || firstLength < 2 || lastLength < 2) {
        Changed();
        return;
    }
    if (MatchesParentEmailPattern(view_.email)) {
        // The listener is told before the send, so the view already shows the new markers when the
        // callback runs.
        Changed();
        ProfileChange change;
        change.first_name = view_.firstName;
        change.last_name = view_.lastName;
        change.user_email = view_.email;
        change.message = kUpdateMessage;
        if (sendUpdate_) sendUpdate_(change);
        return;
    }
    view_.emailErrorVisible = true;
    view_.emailRedBorderVisible = true;
    Changed();
}

void DetailsForm::PressNext() {
    if (!view_.nextInteractable) return;
    CheckuserName(true);
}

void DetailsForm::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
