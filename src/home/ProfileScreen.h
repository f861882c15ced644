#pragma once

// The profile panel of the home screen: the student's header, detail rows and
// per-subject progress, the edit pop-up for the name and the parent's e-mail,
// the avatar picker, music and sound settings, help and support, rate us,
// sign-out, and the language, grade and board panels that switch the loaded
// syllabus. Every change goes through the profile update of the API client.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "platform/Audio.h"
#include "platform/Http.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "signin/MagicCircle.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;
class SoundPrefs;
class SupportActions;

struct ProfileServices {
    GameManagerForGame& session;
    APIHandler& api;
    SegmentAnalytics& analytics;
    SoundPrefs& sounds;
    IAudio& audio;
    IPreferences& prefs;
    IHttpClient& http;
    IOverlays& overlays;
    IMessages& messages;
    IConfirmationDialog& dialog;
    SupportActions& support;
    IScheduler& scheduler;
};

// The two entries that leave for other screens, through the home screen.
struct ProfileActions {
    std::function<void()> OnLeaderboardClick;  // knowledge wealth
    std::function<void()> OpenBookmarks;
};

struct ProfileSubjectRowView {
    std::string Color;
    std::string Name;
    std::string NameValue;
    bool operator==(const ProfileSubjectRowView&) const = default;
    ZR_FIELDS(ProfileSubjectRowView, ZR_F(Color), ZR_F(Name), ZR_F(NameValue))
};

// The pop-up slides in (`raised`) and out over `slideSeconds`.
struct EditInfoPopupView {
    bool blockerVisible = false;  // the input blocker behind it
    bool raised = false;
    bool open = false;  // marked when the slide-in ends
    float slideSeconds = 0;
    int32_t caseDecider = -1;  // 0 name, 1 parent's e-mail
    std::string title;
    bool instructionVisible = false;
    std::string instruction;
    bool namesVisible = false;
    bool emailVisible = false;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string emailPlaceholder;
    std::string buttonLabel;
    bool operator==(const EditInfoPopupView&) const = default;
    ZR_FIELDS(EditInfoPopupView, ZR_F(blockerVisible), ZR_F(raised), ZR_F(open),
              ZR_F(slideSeconds), ZR_F(caseDecider), ZR_F(title), ZR_F(instructionVisible),
              ZR_F(instruction), ZR_F(namesVisible), ZR_F(emailVisible), ZR_F(firstName),
              ZR_F(lastName), ZR_F(email), ZR_F(emailPlaceholder), ZR_F(buttonLabel))
};

struct AvatarPickerView {
    bool visible = false;  // avatarSelectScreen
    bool raised = false;   // anchored height 0; lowered is -950
    float slideSeconds = 0;
    bool operator==(const AvatarPickerView&) const = default;
    ZR_FIELDS(AvatarPickerView, ZR_F(visible), ZR_F(raised), ZR_F(slideSeconds))
};

// A language toggle (named by its code) or a board toggle (by its name).
struct ProfileToggleView {
    std::string name;
    std::string label;
    bool isOn = false;
    bool operator==(const ProfileToggleView&) const = default;
    ZR_FIELDS(ProfileToggleView, ZR_F(name), ZR_F(label), ZR_F(isOn))
};

// The shared board, grade and language panels (`gradeBoardProfile`); the
// grade dial is the dial's own view.
struct BoardGradeView {
    bool languageSelection = false;
    bool gradeSelection = false;
    bool boardSelection = false;
    std::vector<ProfileToggleView> languageToggles;
    std::vector<ProfileToggleView> boardToggles;
    bool operator==(const BoardGradeView&) const = default;
    ZR_FIELDS(BoardGradeView, ZR_F(languageSelection), ZR_F(gradeSelection),
              ZR_F(boardSelection), ZR_F(languageToggles), ZR_F(boardToggles))
};

struct ProfileView {
    // Header.
    int32_t avatarPicture = 0;  // 0 to 7
    std::string nameText;
    std::string classText;
    std::string mobileText;
    // Detail rows.
    std::string editName;
    std::string editGrade;
    std::string editBoard;
    std::string editAvatar;
    std::string editEmail;
    std::string editPhone;
    std::string language;
    // Per subject.
    std::vector<ProfileSubjectRowView> subjectwiseInfoParent;
    bool subjectToggleOn = false;
    bool subjectListVisible = true;
    float arrowRotation = 90;
    std::string diamond;
    // Settings.
    bool musicEnabled = false;
    bool sfxEnabled = false;
    bool navigationBarHidden = false;
    EditInfoPopupView editInfoPopup;
    AvatarPickerView avatarSelectScreen;
    BoardGradeView gradeBoardProfile;
    bool operator==(const ProfileView&) const = default;
    ZR_FIELDS(ProfileView, ZR_F(avatarPicture), ZR_F(nameText), ZR_F(classText),
              ZR_F(mobileText), ZR_F(editName), ZR_F(editGrade), ZR_F(editBoard), ZR_F(editAvatar),
              ZR_F(editEmail), ZR_F(editPhone), ZR_F(language), ZR_F(subjectwiseInfoParent),
              ZR_F(subjectToggleOn), ZR_F(subjectListVisible), ZR_F(arrowRotation), ZR_F(diamond),
              ZR_F(musicEnabled), ZR_F(sfxEnabled), ZR_F(navigationBarHidden),
              ZR_F(editInfoPopup), ZR_F(avatarSelectScreen), ZR_F(gradeBoardProfile))
};

class ProfileScreen {
  public:
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kRateDelaySeconds = 0.25;
    static constexpr int kAvatarCount = 8;
    static constexpr int kNameRowCharacters = 12;

    static constexpr const char* kShortFirstName =
        "Your first name must have at least 2 characters";
    static constexpr const char* kNothingToUpdate = "There is nothing to update, please try again";
    static constexpr const char* kEnterEmail = "Please enter email";
    static constexpr const char* kInvalidEmail = "Please enter valid email";
    static constexpr const char* kSameEmail =
        "Email address must not be the same as the current one";
    static constexpr const char* kNoLanguageChange =
        "You are not permitted to change the application's language";
    static constexpr const char* kNoGradeChange = "You are not permitted to change your grade";
    static constexpr const char* kNoBoardChange = "You are not permitted to change your board";

    ProfileScreen(ProfileServices services, ProfileActions actions);
    ~ProfileScreen();
    ProfileScreen(const ProfileScreen&) = delete;
    ProfileScreen& operator=(const ProfileScreen&) = delete;

    // Fills the panel from the session's record (also after every update).
    void HandleProfileScreen();
    void ShowSubjectProgressOnProfile();
    // The show-hide toggle pressed.
    void PressSubjectToggle();
    void HideOrShowSubjects();

    // ---- edit pop-up ------------------------------------------------------------
    void EditInfoForProfileScreen(int caseDecider);
    void SetFirstName(const std::string& text) { Set(view_.editInfoPopup.firstName, text); }
    void SetLastName(const std::string& text) { Set(view_.editInfoPopup.lastName, text); }
    void SetEmail(const std::string& text) { Set(view_.editInfoPopup.email, text); }
    // The save button, for the case on show.
    void SaveEditedInfo();
    void SaveEditedInfo(int caseDecider);
    // Tapping outside.
    void CloseEditInfoInputFields();
    // Shows the dark banner for a field that is not a new valid address.
    bool IsValidEmail(const std::string& strIn);

    // ---- avatar -----------------------------------------------------------------
    void OpenAvatarPopup();
    void CloseAvatarPopup();
    // The picture named "pro-" followed by `n` (1 to 8).
    void SetAvatar(int n);

    // ---- settings and support -----------------------------------------------------
    void ToggleGameMusic();
    void ToggleGameSFX();
    void HandleSFXButtonState();
    void HelpAndSupport();
    void SignOut();
    void RateButton();
    void ConnectToCustomerByPhone();
    void ConnectToCustomerByEmail();
    void KnowledgeWealth();
    void Bookmarks();

    // ---- language, grade, board -----------------------------------------------------
    // Opens with true, confirms the chosen language with false.
    void ProfileLanguageHandler(bool openLanguageScreen);
    // Opens with false, confirms the dial's grade with true.
    void ProfileGradeHandler(bool isGradeSelected);
    // Opens with false, confirms the chosen board with true.
    void ProfileBoardHandler(bool isBoardSelected);
    void SetLanguageToggle(const std::string& code);
    void SetBoardToggle(const std::string& name);
    // Closes the three panels without a change.
    void CloseChoicePanels();
    // After a board, grade or language update: the new syllabus from the cache
    // or downloaded, then the history download, which reloads the home screen.
    void CommonDownloadContentData(const std::string& msg);

    static std::string GetLanguageFullName(const std::string& shortName);

    MagicCircle& magicCircle() { return dial_; }
    const ProfileView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Set(std::string& field, const std::string& text);
    void ClosePopup();
    void LowerAvatarPanel();
    void SyllabusLoaded(const std::string& msg);
    void SyllabusFailed(const std::string& error);
    void HidePanels();
    void Track(const std::string& name, const JsonObject& extra = {});
    void After(double seconds, std::function<void()> f);
    void Changed();

    ProfileServices s_;
    ProfileActions actions_;
    MagicCircle dial_;
    ProfileView view_;
    std::vector<TaskId> tasks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> listener_;
};

}  // namespace zr
