// The sign-in screen: the details, language, board and grade pages of a new
// student, and the registration.
//
// The registered grade is the grade's name as the board lists it ("5", "VI"),
// sent as text in `grade_name`, and the same name is the `grade` of the
// registration event and of the analytics traits. The user record keeps its
// grade as that name, the syllabus cache is keyed by it, and the profile's
// grade change sends it the same way, so one form serves everywhere; the
// place in the list (`selectedGrade`) is kept as well.

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "data/json/JsonObject.h"
#include "signin/RegistrationScreen.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

struct KnownLanguage {
    const char* code;
    const char* label;
};
constexpr KnownLanguage kLanguages[] = {
    {"en", "English"},
    {"hi", "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80"},  // हिन्दी
    {"mr", "\xE0\xA4\xAE\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xA0\xE0\xA5\x80"},  // मराठी
};

std::string LanguageLabel(const std::string& code) {
    for (const auto& l : kLanguages) {
        if (code == l.code) return l.label;
    }
    return code;
}

bool Contains(const std::vector<ChoiceToggleView>& toggles, const std::string& name) {
    for (const auto& t : toggles) {
        if (t.name == name) return true;
    }
    return false;
}

// The one matching `preferred` is on, else the first.
void SwitchOnOne(std::vector<ChoiceToggleView>& toggles, const std::string& preferred) {
    bool found = false;
    for (auto& t : toggles) {
        t.isOn = !found && t.name == preferred;
        found = found || t.isOn;
    }
    if (!found && !toggles.empty()) toggles.front().isOn = true;
}

// The school's languages when it names any, else the three the app knows.
std::vector<ChoiceToggleView> LanguageToggles(const MainUserData::Root& user) {
    std::vector<ChoiceToggleView> toggles;
    for (const auto& code : user.school.activatedLanguages) {
        if (!code.empty() && !Contains(toggles, code)) {
            toggles.push_back({code, LanguageLabel(code), false});
        }
    }
    if (toggles.empty()) {
        for (const auto& l : kLanguages) toggles.push_back({l.code, l.label, false});
    }
    SwitchOnOne(toggles, user.lang_pref);
    return toggles;
}

// Only the school's activated boards are offered, so the chosen board always
// has its list of grades.
std::vector<ChoiceToggleView> BoardToggles(const MainUserData::Root& user) {
    std::vector<ChoiceToggleView> toggles;
    for (const auto& board : user.school.activatedBoards) {
        if (!board.name.empty() && !Contains(toggles, board.name)) {
            toggles.push_back({board.name, board.name, false});
        }
    }
    SwitchOnOne(toggles, user.board_name);
    return toggles;
}

const ChoiceToggleView* FirstOn(const std::vector<ChoiceToggleView>& toggles) {
    for (const auto& t : toggles) {
        if (t.isOn) return &t;
    }
    return nullptr;
}

void SetToggle(ChoicePageView& page, const std::string& name, bool isOn) {
    if (!Contains(page.toggles, name)) return;
    for (auto& t : page.toggles) {
        if (t.name == name) {
            t.isOn = isOn;
        } else if (isOn) {
            t.isOn = false;
        }
    }
    page.nextInteractable = FirstOn(page.toggles) != nullptr;
}

}  // namespace

// ---- details form ---------------------------------------------------------------

void RegistrationScreen::SetFirstName(const std::string& text) {
    details_.SetFirstName(text);
}

void RegistrationScreen::SetLastName(const std::string& text) {
    details_.SetLastName(text);
}

void RegistrationScreen::SetEmail(const std::string& text) {
    details_.SetEmail(text);
}

void RegistrationScreen::ActivateButtonAfterDetailFilled() {
    details_.ActivateButtonAfterDetailFilled();
}

void RegistrationScreen::CheckuserName(bool canCheckEmail) {
    // Next is only pressable with both names complete; the form's own check
    // takes the details on (OnDetailsAccepted) when the e-mail passes.
    if (canCheckEmail && (!view_.detailForm.visible || !details_.view().nextInteractable)) return;
    details_.CheckuserName(canCheckEmail);
}

void RegistrationScreen::OnDetailsAccepted(const ProfileChange& details) {
    if (!view_.detailForm.visible) return;
    firstName = details.first_name;
    lastName = details.last_name;
    email = details.user_email;
    view_.detailForm.visible = false;
    view_.langScreen.visible = true;
    TrackWithUser("kriv_registration_basic_details", JsonObject()
                                                         .Add("first_name", firstName)
                                                         .Add("last_name", lastName)
                                                         .Add("parents_email", email));
    Changed();
}

void RegistrationScreen::DetailsbackBtnClick() {
    if (!view_.detailForm.visible) return;
    view_.detailForm.visible = false;
    view_.OTPScreenRegistration.visible = true;
    Changed();
}

// ---- language and board -----------------------------------------------------------

void RegistrationScreen::BuildChoiceToggles() {
    view_.langScreen.toggles = LanguageToggles(session_.currentUserData);
    view_.langScreen.nextInteractable = FirstOn(view_.langScreen.toggles) != nullptr;
    view_.boardScreen.toggles = BoardToggles(session_.currentUserData);
    view_.boardScreen.nextInteractable = FirstOn(view_.boardScreen.toggles) != nullptr;
}

void RegistrationScreen::SetLanguageToggle(const std::string& name, bool isOn) {
    SetToggle(view_.langScreen, name, isOn);
    Changed();
}

void RegistrationScreen::SetBoardToggle(const std::string& name, bool isOn) {
    SetToggle(view_.boardScreen, name, isOn);
    Changed();
}

void RegistrationScreen::LanguageButtonClick() {
    auto& page = view_.langScreen;
    const ChoiceToggleView* on = FirstOn(page.toggles);
    if (!page.visible || on == nullptr) return;
    selectedLang = on->name;
    page.visible = false;
    view_.boardScreen.visible = true;
    TrackWithUser("kriv_registration_language", JsonObject().Add("language", selectedLang));
    Changed();
}

void RegistrationScreen::LanguagebackBtnClick() {
    if (!view_.langScreen.visible) return;
    view_.langScreen.visible = false;
    view_.detailForm.visible = true;
    TrackWithUser("kriv_registration_back_buttons",
                  JsonObject().Add("registration_screen_name", "language"));
    Changed();
}

void RegistrationScreen::BoardButtonClick() {
    auto& page = view_.boardScreen;
    const ChoiceToggleView* on = FirstOn(page.toggles);
    if (!page.visible || on == nullptr) return;
    selectedBoard = on->label;
    dial_.ClearGrade();
    for (const auto& board : session_.currentUserData.school.activatedBoards) {
        if (board.name == selectedBoard) {
            dial_.GenerateGrade(board.activatedGrades);
            break;
        }
    }
    page.visible = false;
    view_.gradeScreen.visible = true;
    view_.gradeScreen.submitInteractable = dial_.limitForRotation > 0 && !registering_;
    TrackWithUser("kriv_registration_board", JsonObject().Add("board", selectedBoard));
    Changed();
}

void RegistrationScreen::BoardbackBtnClick() {
    if (!view_.boardScreen.visible) return;
    view_.boardScreen.visible = false;
    view_.langScreen.visible = true;
    TrackWithUser("kriv_registration_back_buttons",
                  JsonObject().Add("registration_screen_name", "board"));
    Changed();
}

// ---- grade and registration ----------------------------------------------------------

void RegistrationScreen::GradeButtonClick() {
    auto& page = view_.gradeScreen;
    if (!page.visible || !page.submitInteractable || registering_) return;
    selectedGrade = dial_.SubmitGrade() + 1;
    selectedGradeName = dial_.SelectedGradeName();
    // The dial keeps the choice until the registration has succeeded, so a
    // failed one can be sent again as it was.
    Register();
    TrackWithUser("kriv_registration_grade", JsonObject().Add("grade", selectedGradeName));
    Changed();
}

void RegistrationScreen::GradebackBtnClick() {
    if (!view_.gradeScreen.visible || registering_) return;
    view_.gradeScreen.visible = false;
    view_.boardScreen.visible = true;
    TrackWithUser("kriv_registration_back_buttons",
                  JsonObject().Add("registration_screen_name", "grade"));
    Changed();
}

void RegistrationScreen::Register() {
    registering_ = true;
    view_.gradeScreen.submitInteractable = false;
    services_.internet.CheckForInternetConnection(Guard([this](bool connected) {
        if (!connected) {
            registering_ = false;
            view_.gradeScreen.submitInteractable = true;
            services_.messages.ShowErrorPopup(kNoConnection, false, 3, true);
            Changed();
            return;
        }
        services_.overlays.ShowDownloadingScreen();
        RegistrationDetails details;
        details.board_name = selectedBoard;
        details.lang_pref = selectedLang;
        details.grade_name = selectedGradeName;
        details.first_name = firstName;
        details.last_name = lastName;
        details.user_email = email;
        services_.api.RegisterUser(
            details, Guard([this](bool ok, const std::string& error) { OnRegistered(ok, error); }));
    }));
}

void RegistrationScreen::OnRegistered(bool ok, const std::string& error) {
    registering_ = false;
    if (!ok) {
        services_.messages.APIResponseErrorHandler(error);
        services_.overlays.HideDownloadingScreen();
        view_.gradeScreen.submitInteractable = true;
        Changed();
        return;
    }
    const auto& u = session_.currentUserData;
    JsonObject traits;
    traits.Add("langPref", u.lang_pref)
        .Add("board", u.board_name)
        .Add("grade", selectedGradeName)
        .Add("email", u.user_email)
        .Add("login_code", u.user_mobile)
        .Add("user_id", u.id);
    services_.analytics.IdentifyUser(u.id, traits);
    dial_.ClearGrade();
    CheckContentExistance();
    services_.messages.ShowErrorPopup(kRegistered, true, 2, false);
    Changed();
}

}  // namespace zr
