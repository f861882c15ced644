/*
 * Turns the session's user record into one ProfileView and sends the student's edits back as
 * ProfileChange updates. Methods write into view_ and then call Changed, so a listener redraws
 * from view() alone. Edits to the name, e-mail, avatar, language, grade and board do not touch the
 * session record here; HandleProfileScreen has to run again to show what the record then holds.
 * Slides are timed by scheduler tasks that check the raised flag again when they fire, because a
 * panel may have been reopened or closed in between. CommonDownloadContentData replaces the
 * session's syllabus and works from the record as it stands, so the record must already hold the
 * new grade, board or language.
 */
#include "home/ProfileScreen.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/RomanNumber.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "data/json/StoredRecord.h"
#include "data/records/ContentHandler.h"
#include "home/DetailsForm.h"
#include "home/EmailPattern.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

constexpr const char* kKnownLanguages[] = {"en", "hi", "mr"};

// Used for the name and e-mail rows only; the header's nameText and the pop-up's input fields keep
// the full text.
std::string Shortened(const std::string& text) {
    return HelperScript::TakeFirstGivenNumberOfCharacterFromString(
        text, ProfileScreen::kNameRowCharacters);
}

}  // namespace

// The dial keeps its own view, so its changes are forwarded through Changed and one listener
// covers both. The lambda holds this, which stays valid because the class cannot be copied and
// owns the dial.
ProfileScreen::ProfileScreen(ProfileServices services, ProfileActions actions)
    : s_(services), actions_(std::move(actions)), dial_(services.audio) {
    dial_.OnViewChanged([this] { Changed(); });
}

// Scheduled tasks capture this, so they must be cancelled before the members go. A content request
// cannot be recalled in the same way; its callback looks at alive_ instead.
ProfileScreen::~ProfileScreen() {
    *alive_ = false;
    for (TaskId id : tasks_) s_.scheduler.Cancel(id);
}

// Every delayed step of this class goes through here so that its id lands in tasks_ and the
// destructor can cancel it. A direct call to the scheduler with a lambda holding this could fire
// after the panel is destroyed.
void ProfileScreen::After(double seconds, std::function<void()> f) {
    tasks_.push_back(s_.scheduler.After(seconds, std::move(f)));
}

// The listener is optional, and calling an empty std::function would throw.
void ProfileScreen::Changed() {
    if (listener_) listener_();
}

// Takes a reference to a field inside view_. Equal text ends the call without a notification, so
// an input box that writes its own text back while being redrawn does not start an endless round
// of updates.
void ProfileScreen::Set(std::string& field, const std::string& text) {
    if (field == text) return;
    field = text;
    Changed();
}

// The event's own fields go between the common ones and the user's; extra defaults to an empty
// object for events that have none.
void ProfileScreen::Track(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackEvent(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

// English is the fallback for every code other than hi and mr, the empty one included.
std::string ProfileScreen::GetLanguageFullName(const std::string& shortName) {
    if (shortName == "hi") return "Hindi";
    if (shortName == "mr") return "Marathi";
    return "English";
}

// ---- filling ------------------------------------------------------------------------

void ProfileScreen::HandleProfileScreen() {
    const auto& u = s_.session.currentUserData;
    view_.avatarPicture = HelperScript::AssignSpriteAccordingToName(u.avatar);
    view_.nameText = u.first_name + " " + u.last_name;
    view_.classText = "class " + u.grade_name + ", " + u.board_name;
    view_.mobileText = u.user_mobile;
    // The placeholder depends on the first name alone: with an empty first name the row shows it
    // even if a last name is set.
    view_.editName =
        u.first_name.empty() ? "Enter name..." : Shortened(u.first_name + " " + u.last_name);
    view_.editGrade = u.grade_name;
    view_.editBoard = u.board_name;
    view_.editAvatar = u.avatar;
    view_.editPhone = u.user_mobile;
    view_.editEmail = Shortened(u.user_email);
    view_.language = GetLanguageFullName(u.lang_pref);
    HandleSFXButtonState();
    ShowSubjectProgressOnProfile();
}

// The session stores the settings as "closed" flags while the view stores "enabled" ones, hence
// the negation.
void ProfileScreen::HandleSFXButtonState() {
    view_.musicEnabled = !s_.session.isSoundClosed;
    view_.sfxEnabled = !s_.session.isSFXClosed;
    Changed();
}

// Rows follow the order of the loaded syllabus, not of the student's details. A subject without a
// matching detail keeps a completion of 0 and still gets its row; the first match wins if an id
// occurs twice. The list is rebuilt from scratch, so repeated calls do not add rows twice.
void ProfileScreen::ShowSubjectProgressOnProfile() {
    const auto& u = s_.session.currentUserData;
    view_.subjectwiseInfoParent.clear();
    for (const auto& subject : s_.session.currentContentData.content.subjects) {
        double completion = 0;
        for (const auto& detail : u.subjectDetails) {
            if (detail.subjectId == subject.subject_id) {
                completion = detail.chapter_completion;
                break;
            }
        }
        view_.subjectwiseInfoParent.push_back(
            {HelperScript::GetSubjectColor(subject.slug), subject.subject_name,
             std::to_string(HelperScript::RoundToEven(completion)) + "%"});
    }
    view_.diamond = "Knowledge wealth : " + std::to_string(HelperScript::calculateDiamonds(u));
    // Switching the toggle on runs its handler only when it was off.
    if (!view_.subjectToggleOn) {
        view_.subjectToggleOn = true;
        HideOrShowSubjects();
    }
    Changed();
}

void ProfileScreen::PressSubjectToggle() {
    view_.subjectToggleOn = !view_.subjectToggleOn;
    HideOrShowSubjects();
}

// The arrow is negated rather than set from the toggle, so this must run exactly once per flip of
// subjectToggleOn. A call without a flip leaves the arrow pointing the wrong way for the list.
void ProfileScreen::HideOrShowSubjects() {
    view_.arrowRotation = -view_.arrowRotation;
    view_.subjectListVisible = !view_.subjectToggleOn;
    Changed();
}

// ---- edit pop-up ----------------------------------------------------------------------

void ProfileScreen::EditInfoForProfileScreen(int caseDecider) {
    if (caseDecider != 0 && caseDecider != 1) return;
    const auto& u = s_.session.currentUserData;
    auto& p = view_.editInfoPopup;
    p.blockerVisible = true;
    p.raised = true;
    p.slideSeconds = static_cast<float>(kSlideSeconds);
    p.caseDecider = caseDecider;
    p.instructionVisible = false;
    p.namesVisible = false;
    p.emailVisible = false;
    HidePanels();
    if (caseDecider == 0) {
        p.namesVisible = true;
        p.firstName = u.first_name;
        p.lastName = u.last_name;
        p.title = "Change Name";
        p.buttonLabel = "SAVE";
    } else {
        p.emailVisible = true;
        p.email = u.user_email;
        p.emailPlaceholder = "Enter new email...";
        p.instructionVisible = true;
        p.instruction =
            "You will receive an email on your current registered email id regarding this change";
        p.title = "Change Parent's email";
        p.buttonLabel = "CHANGE";
    }
    Changed();
    // The pop-up counts as open only once the slide is over. If it was lowered in the meantime,
    // raised is false and the navigation bar is not hidden for a pop-up that is on its way out.
    After(kSlideSeconds, [this] {
        if (!view_.editInfoPopup.raised) return;
        view_.editInfoPopup.open = true;
        view_.navigationBarHidden = true;
        Changed();
    });
}

void ProfileScreen::SaveEditedInfo() {
    SaveEditedInfo(view_.editInfoPopup.caseDecider);
}

// Case 0 checks the name and case 1 the e-mail; with another value, such as the initial -1, only
// the click sound plays. A name that fails a check returns with the pop-up still up, so the text
// can be corrected.
void ProfileScreen::SaveEditedInfo(int caseDecider) {
    s_.sounds.ButtonClickSound();
    const auto& u = s_.session.currentUserData;
    const auto& p = view_.editInfoPopup;
    if (caseDecider == 0) {
        if (CharacterCount(p.firstName) < 2) {
            s_.messages.ShowErrorPopup(kShortFirstName, false, 3, true);
            return;
        }
        // Changing either name is enough to go on, and both are then sent together.
        if (p.firstName == u.first_name && p.lastName == u.last_name) {
            s_.messages.ShowErrorPopup(kNothingToUpdate, false, 3, true);
            return;
        }
        ProfileChange change;
        change.first_name = p.firstName;
        change.last_name = p.lastName;
        change.message = "Name";
        s_.api.UpdateUserProfile(change);
    } else if (caseDecider == 1) {
        if (IsValidEmail(p.email)) {
            ProfileChange change;
            change.user_email = p.email;
            change.message = "Email";
            s_.api.UpdateUserProfile(change);
        }
        ClosePopup();
    }
}

// Reports only the first problem found, in the order empty, malformed, unchanged. The comparison
// with the current address is exact, so one that differs only in letter case counts as new.
bool ProfileScreen::IsValidEmail(const std::string& strIn) {
    const char* problem = nullptr;
    if (strIn.empty()) {
        problem = kEnterEmail;
    } else if (!MatchesParentEmailPattern(strIn)) {
        problem = kInvalidEmail;
    } else if (strIn == s_.session.currentUserData.user_email) {
        problem = kSameEmail;
    }
    if (problem) s_.messages.ShowErrorPopup(problem, false, 3, true);
    return problem == nullptr;
}

// Closing has two stages: raised drops at once to start the slide, while the blocker and the
// hidden navigation bar stay until the slide ends. A pop-up that is not on screen has no blocker,
// and the call then does nothing.
void ProfileScreen::ClosePopup() {
    auto& p = view_.editInfoPopup;
    if (!p.blockerVisible) return;
    p.raised = false;
    p.slideSeconds = static_cast<float>(kSlideSeconds);
    Changed();
    After(kSlideSeconds, [this] {
        auto& popup = view_.editInfoPopup;
        if (popup.raised) return;  // opened again meanwhile
        popup.blockerVisible = false;
        popup.open = false;
        view_.navigationBarHidden = false;
        Changed();
    });
}

// Since open is set only after the slide-in, a tap during the first 0.3 seconds does not close the
// pop-up again.
void ProfileScreen::CloseEditInfoInputFields() {
    if (!view_.editInfoPopup.open) return;
    ClosePopup();
}

// ---- avatar -------------------------------------------------------------------------------

void ProfileScreen::OpenAvatarPopup() {
    Track("kriv_profile_page_avatar_cta");
    auto& a = view_.avatarSelectScreen;
    a.visible = true;
    a.raised = true;
    a.slideSeconds = static_cast<float>(kSlideSeconds);
    Changed();
}

// Shared by the back button and by a choice. The panel stays visible while it slides down and is
// hidden only if nobody raised it again before the task fires.
void ProfileScreen::LowerAvatarPanel() {
    auto& a = view_.avatarSelectScreen;
    a.raised = false;
    a.slideSeconds = static_cast<float>(kSlideSeconds);
    Changed();
    After(kSlideSeconds, [this] {
        if (view_.avatarSelectScreen.raised) return;
        view_.avatarSelectScreen.visible = false;
        Changed();
    });
}

void ProfileScreen::CloseAvatarPopup() {
    if (!view_.avatarSelectScreen.visible) return;
    Track("kriv_profile_page_avatar_back_cta");
    LowerAvatarPanel();
}

// Choices count from 1 while pictures count from 0, so n = 4 shows picture 3 and sends
// IntToRoman(4) as the avatar. The picture changes before the update is answered; the next
// HandleProfileScreen sets it from the record again.
void ProfileScreen::SetAvatar(int n) {
    if (n < 1 || n > kAvatarCount || !view_.avatarSelectScreen.visible) return;
    view_.avatarPicture = n - 1;
    Track("kriv_profile_page_avatar_change_cta", JsonObject().Add("avatar_id", int32_t{n}));
    ProfileChange change;
    change.avatar = RomanNumber::IntToRoman(n);
    change.message = "Avatar";
    s_.api.UpdateUserProfile(change);
    LowerAvatarPanel();
}

// ---- settings and support -------------------------------------------------------------------

void ProfileScreen::ToggleGameMusic() {
    auto& session = s_.session;
    if (session.isSoundClosed) {
        s_.prefs.SetInt(SoundPrefs::kMusicKey, 1);
        session.isSoundClosed = false;
        s_.audio.ResumeAllMusic();
    } else {
        s_.audio.PauseAllMusic();
        s_.prefs.SetInt(SoundPrefs::kMusicKey, 0);
        session.isSoundClosed = true;
    }
    HandleSFXButtonState();
    // Sent after the flip, so the event carries the new state and not the one the student left.
    Track("kriv_profile_page_game_music_toggle",
          JsonObject().Add("updated_game_music_state", !session.isSoundClosed));
}

void ProfileScreen::ToggleGameSFX() {
    auto& session = s_.session;
    // The flag flips first, and the stored value, the button and the event are then all derived
    // from it.
    session.isSFXClosed = !session.isSFXClosed;
    s_.prefs.SetInt(SoundPrefs::kSfxKey, session.isSFXClosed ? 0 : 1);
    HandleSFXButtonState();
    Track("kriv_profile_page_game_sound_toggle",
          JsonObject().Add("updated_game_sound_state", !session.isSFXClosed));
}

void ProfileScreen::HelpAndSupport() {
    Track("kriv_profile_page_help_support_cta");
    s_.dialog.OpenSurityPopup(5, "");
}

void ProfileScreen::SignOut() {
    Track("kriv_profile_page_sign_out_cta");
    s_.dialog.OpenSurityPopup(2, "");
}

// The input blocker covers the short wait, so a second tap cannot start the action twice; it is
// lifted before the support action runs.
void ProfileScreen::RateButton() {
    s_.overlays.ShowRaycastBlocker();
    After(kRateDelaySeconds, [this] {
        s_.overlays.HideRaycastBlocker();
        s_.support.RateButton();
    });
}

void ProfileScreen::ConnectToCustomerByPhone() {
    s_.support.ConnectToCustomerCareWithNumber();
}

void ProfileScreen::ConnectToCustomerByEmail() {
    s_.support.ConnectToCustomerCareWithEmail();
}

// Either action may be left unset by the owner, in which case the entry does nothing.
void ProfileScreen::KnowledgeWealth() {
    if (actions_.OnLeaderboardClick) actions_.OnLeaderboardClick();
}

void ProfileScreen::Bookmarks() {
    if (actions_.OpenBookmarks) actions_.OpenBookmarks();
}

// ---- language, grade, board ----------------------------------------------------------------

void ProfileScreen::HidePanels() {
    auto& g = view_.gradeBoardProfile;
    g.languageSelection = g.gradeSelection = g.boardSelection = false;
}

void ProfileScreen::CloseChoicePanels() {
    HidePanels();
    view_.navigationBarHidden = false;
    Changed();
}

// Makes the choice exclusive by rewriting every toggle: the one with this code goes on and the
// rest go off.
void ProfileScreen::SetLanguageToggle(const std::string& code) {
    for (auto& t : view_.gradeBoardProfile.languageToggles) t.isOn = t.name == code;
    Changed();
}

// A name that is not in the list leaves every toggle off, which ProfileBoardHandler treats as no
// choice and closes without an update.
void ProfileScreen::SetBoardToggle(const std::string& name) {
    for (auto& t : view_.gradeBoardProfile.boardToggles) t.isOn = t.name == name;
    Changed();
}

void ProfileScreen::ProfileLanguageHandler(bool openLanguageScreen) {
    const auto& u = s_.session.currentUserData;
    // Permission is checked on opening and again on confirming, because both arrive through this
    // method.
    if (!u.can_change_language) {
        s_.messages.ShowErrorPopup(kNoLanguageChange, false, 3, true);
        return;
    }
    auto& g = view_.gradeBoardProfile;
    if (openLanguageScreen) {
        HidePanels();
        g.languageSelection = true;
        view_.navigationBarHidden = true;
        // The school's languages when it names any, else the three the application knows.
        g.languageToggles.clear();
        // Empty and repeated codes are skipped: "hi", "", "hi" gives a single Hindi toggle. A list
        // holding only empty codes therefore also ends in the fallback below.
        for (const auto& code : u.school.activatedLanguages) {
            const bool seen = std::any_of(g.languageToggles.begin(), g.languageToggles.end(),
                                          [&](const auto& t) { return t.name == code; });
            if (!code.empty() && !seen)
                g.languageToggles.push_back({code, GetLanguageFullName(code), false});
        }
        if (g.languageToggles.empty()) {
            for (const char* code : kKnownLanguages)
                g.languageToggles.push_back({code, GetLanguageFullName(code), false});
        }
        for (auto& t : g.languageToggles) t.isOn = t.name == u.lang_pref;
        Changed();
        return;
    }
    std::string chosen;
    for (const auto& t : g.languageToggles) {
        if (t.isOn) chosen = t.name;  // the last one on
    }
    // Confirming the current language sends nothing, yet shows the same wording that
    // SyllabusLoaded builds for "Language", so the student gets an answer either way.
    if (chosen == u.lang_pref) {
        s_.messages.ShowErrorPopup("Language Changed successfully", false, 3, false);
        CloseChoicePanels();
        return;
    }
    ProfileChange change;
    change.lang_pref = chosen;
    change.message = "Language";
    s_.api.UpdateUserProfile(change);
    // The row shows the new language before the update is answered. The panel stays open here;
    // SyllabusLoaded or SyllabusFailed closes it.
    view_.language = GetLanguageFullName(chosen);
    Changed();
}

// The grades on offer belong to the student's current board; if the school does not list that
// board, the list is empty. Opening fills the dial and turns it to the current grade, and
// confirming reads the grade back from the dial.
void ProfileScreen::ProfileGradeHandler(bool isGradeSelected) {
    const auto& u = s_.session.currentUserData;
    if (!u.can_change_grade) {
        s_.messages.ShowErrorPopup(kNoGradeChange, false, 3, true);
        return;
    }
    std::vector<std::string> grades;
    for (const auto& board : u.school.activatedBoards) {
        if (board.name == u.board_name) {
            grades = board.activatedGrades;
            break;
        }
    }
    if (!isGradeSelected) {
        dial_.ClearGrade();
        dial_.GenerateGrade(grades);
        // A grade not in the board's list starts the dial at the first grade.
        const auto it = std::find(grades.begin(), grades.end(), u.grade_name);
        const auto index = it == grades.end() ? 0 : static_cast<int32_t>(it - grades.begin());
        dial_.SelectIndex(index, MagicCircle::kTurnSeconds);
        HidePanels();
        view_.gradeBoardProfile.gradeSelection = true;
        view_.navigationBarHidden = true;
        Changed();
        return;
    }
    const std::string chosen = dial_.SelectedGradeName();
    // An empty selection closes the panels silently, and an unchanged grade closes them with the
    // success message; neither sends an update.
    if (chosen.empty() || chosen == u.grade_name) {
        if (!chosen.empty())
            s_.messages.ShowErrorPopup("Grade Changed successfully", false, 3, false);
        CloseChoicePanels();
        return;
    }
    ProfileChange change;
    change.grade_name = chosen;
    change.message = "Grade";
    // The panel stays up while the update runs and is closed by CloseChoicePanels once the
    // syllabus has loaded or failed.
    s_.api.UpdateUserProfile(change);
}

// Works like the grade panel, but with toggles built from the school's boards; a board's name
// serves as both key and label. Blank and repeated names are dropped, so SetBoardToggle can switch
// on one toggle at most.
void ProfileScreen::ProfileBoardHandler(bool isBoardSelected) {
    const auto& u = s_.session.currentUserData;
    if (!u.can_change_board) {
        s_.messages.ShowErrorPopup(kNoBoardChange, false, 3, true);
        return;
    }
    auto& g = view_.gradeBoardProfile;
    if (!isBoardSelected) {
        HidePanels();
        g.boardSelection = true;
        view_.navigationBarHidden = true;
        g.boardToggles.clear();
        for (const auto& board : u.school.activatedBoards) {
            const bool seen = std::any_of(g.boardToggles.begin(), g.boardToggles.end(),
                                          [&](const auto& t) { return t.name == board.name; });
            if (!board.name.empty() && !seen) g.boardToggles.push_back({board.name, board.name, false});
        }
        for (auto& t : g.boardToggles) {
            if (t.name == u.board_name) {
                t.isOn = true;
                break;
            }
        }
        Changed();
        return;
    }
    // The first toggle that is on wins.
    std::string chosen;
    for (const auto& t : g.boardToggles) {
        if (t.isOn) {
            chosen = t.name;
            break;
        }
    }
    if (chosen.empty() || chosen == u.board_name) {
        if (!chosen.empty())
            s_.messages.ShowErrorPopup("Board Changed successfully", false, 3, false);
        CloseChoicePanels();
        return;
    }
    ProfileChange change;
    change.board_name = chosen;
    change.message = "Board";
    s_.api.UpdateUserProfile(change);
}

// ---- switching the syllabus ------------------------------------------------------------------

void ProfileScreen::CommonDownloadContentData(const std::string& msg) {
    // The key comes from the current record, so calling this before the record is updated would
    // load the old syllabus again.
    const std::string key = APIHandler::ContentKey(s_.session.currentUserData);
    // Two separate outcomes are unwrapped here: the outer test asks whether anything is stored
    // under the key, the inner one whether it could be parsed. A damaged entry is logged and falls
    // through to the download, which overwrites it under the same key.
    if (auto stored = ReadStoredRecord<ContentHandler::Root>(s_.prefs, key)) {
        auto& feed = *stored;
        if (feed) {
            s_.session.currentContentData = std::move(feed).value();
            SyllabusLoaded(msg);
            return;
        }
        Log::Error("The cached feed " + key + " cannot be read (" + feed.error() +
                   "); downloading it again");
    }
    s_.overlays.ShowDownloadingScreen();
    std::weak_ptr<bool> alive = alive_;
    // The answer may arrive after the panel is gone, so the callback gets its own references to
    // the services it needs then. They have to outlive the request; this may be used only when
    // shown is true.
    auto& session = s_.session;
    auto& prefs = s_.prefs;
    auto& overlays = s_.overlays;
    auto& api = s_.api;
    auto request = s_.api.Authenticated(s_.api.ContentFeedRequest());
    s_.http.Send(std::move(request), [this, alive, key, msg, &session, &prefs, &overlays,
                                      &api](HttpResponse response) {
        // The callback holds only a weak pointer, so it does not keep the flag alive: after
        // destruction the lock fails, and the panel's methods are not called.
        const auto token = alive.lock();
        const bool shown = token && *token;
        std::string error = response.error;
        if (response.ok) {
            auto feed = FromJson<ContentHandler::Root>(response.body);
            if (feed) {
                session.currentContentData = std::move(feed).value();
                // The raw body is cached only after it has parsed, so an unreadable answer does
                // not replace a stored feed.
                prefs.SetString(key, response.body);
                overlays.HideDownloadingScreen();
                if (shown) {
                    SyllabusLoaded(msg);
                } else {
                    api.GetLRSContentDataForTheUser();  // the panel went; the reload still runs
                }
                return;
            }
            Log::Error("The content feed cannot be read: " + feed.error());
            error = APIHandler::kUnreadableAnswerMessage;
        } else {
            Log::Error("CommonDownloadContentData error " + response.error);
        }
        // Both failure paths meet here, so the downloading screen is taken down even when the
        // panel no longer exists. The session keeps its previous syllabus.
        overlays.HideDownloadingScreen();
        if (shown) SyllabusFailed(error);
    });
}

// Reached from the cache and from the download alike, once currentContentData holds the new
// syllabus. The argument opens the message: "Grade" gives "Grade Changed successfully".
void ProfileScreen::SyllabusLoaded(const std::string& msg) {
    s_.messages.ShowErrorPopup(msg + " Changed successfully", false, 3, false);
    CloseChoicePanels();
    s_.api.GetLRSContentDataForTheUser();
}

// The choice panels close and the navigation bar returns before the error is handed on, so the
// student is not left on a panel whose change did not load.
void ProfileScreen::SyllabusFailed(const std::string& error) {
    CloseChoicePanels();
    s_.messages.APIResponseErrorHandler(error);
}

}  // namespace zr
