#pragma once

// The name-and-e-mail form, shown to a student whose record has no e-mail:
// first name, last name, the parent's e-mail and a Next button, with a
// correct or incorrect mark, an error text and a red border per name field.

#include <cstdint>
#include <functional>
#include <string>

#include "data/json/Record.h"

namespace zr {

struct ProfileChange;

struct NameFieldMarkers {
    std::string errorText;
    bool errorVisible = false;
    bool correctVisible = false;
    bool incorrectVisible = false;
    bool redBorderVisible = false;
    bool operator==(const NameFieldMarkers&) const = default;
    ZR_FIELDS(NameFieldMarkers, ZR_F(errorText), ZR_F(errorVisible), ZR_F(correctVisible),
              ZR_F(incorrectVisible), ZR_F(redBorderVisible))
};

struct DetailsFormView {
    std::string firstName;
    std::string lastName;
    std::string email;
    NameFieldMarkers firstNameMarkers;
    NameFieldMarkers lastNameMarkers;
    bool emailErrorVisible = false;
    bool emailRedBorderVisible = false;
    bool nextInteractable = false;
    bool operator==(const DetailsFormView&) const = default;
    ZR_FIELDS(DetailsFormView, ZR_F(firstName), ZR_F(lastName), ZR_F(email), ZR_F(firstNameMarkers),
              ZR_F(lastNameMarkers), ZR_F(emailErrorVisible), ZR_F(emailRedBorderVisible),
              ZR_F(nextInteractable))
};

class DetailsForm {
  public:
    static constexpr const char* kMinimumText = "Minimum 2 characters";
    static constexpr const char* kUpdateMessage = "Username";

    // `sendUpdate` sends the profile update with the names and the e-mail.
    explicit DetailsForm(std::function<void(const ProfileChange&)> sendUpdate);

    // The fields as typed; each change re-checks the Next button. A new
    // e-mail clears its error marker.
    void SetFirstName(const std::string& text);
    void SetLastName(const std::string& text);
    void SetEmail(const std::string& text);

    // Next is usable with both names of 2 characters or more and an e-mail.
    void ActivateButtonAfterDetailFilled();
    // Sets the markers; with `canCheckEmail` a matching e-mail is sent.
    void CheckuserName(bool canCheckEmail);
    // The Next button: the full check, only while the button is usable.
    void PressNext();

    const DetailsFormView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Changed();

    std::function<void(const ProfileChange&)> sendUpdate_;
    DetailsFormView view_;
    std::function<void()> listener_;
};

// Characters (Unicode code points) of a UTF-8 text.
size_t CharacterCount(const std::string& text);

}  // namespace zr
