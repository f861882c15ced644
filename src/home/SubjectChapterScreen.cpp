// The home screen: opening, panel changes, the navigation bar and the
// feature entries.

#include "home/SubjectChapterScreen.h"

#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

// The most recently constructed home screen, or null. The constructor sets it without looking at
// an earlier one.
SubjectChapterScreen* SubjectChapterScreen::instance = nullptr;

namespace {

// The navigation handler of each tab toggle, as a navigation bar index.
constexpr int kTabHandlers[] = {0, 5, 3, 1};

// An exact, case-sensitive match on the message that comes with a profile update.
bool IsSyllabusChange(const std::string& message) {
    return message == "Board" || message == "Grade" || message == "Language";
}

}  // namespace

// The form, carousel and dashboard are members, so their callbacks may capture `this` directly.
// Callbacks given to outside services can outlive the screen and need the alive_ token.
SubjectChapterScreen::SubjectChapterScreen(HomeServices services)
    : s_(services),
      detailsForm_([this](const ProfileChange& change) { s_.api.UpdateUserProfile(change); }),
      carousel_(services.scheduler,
                DemoActions{[this] { GetToHomeworkScene(); }, [this] { OnLeaderboardClick(false); },
                            [this] { LoadBookmarkFromSubjectScreen(); }}),
      dashboard_(services.session) {
    instance = this;
    std::weak_ptr<bool> alive = alive_;
    // The API handler has one slot for this, so a newer home screen replaces the link of an older
    // one.
    s_.api.OnProfileUpdated = [this, alive](const std::string& message) {
        if (alive.lock()) ProfileUpdated(message);
    };
}

SubjectChapterScreen::~SubjectChapterScreen() {
    *alive_ = false;
    // A newer home screen may have taken over already; its links stay.
    if (instance == this) {
        instance = nullptr;
        s_.api.OnProfileUpdated = nullptr;
    }
}

// Wraps a callback so that it does nothing once the screen is gone. The weak pointer does not
// prolong the token's life while a request is pending.
std::function<void()> SubjectChapterScreen::Guard(std::function<void()> f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)] {
        const auto token = alive.lock();
        // The token held here keeps the flag readable even if f destroys the screen. The flag is
        // tested as well as the pointer, since a token held elsewhere can outlast the destructor.
        if (token && *token) f();
    };
}

void SubjectChapterScreen::Open() {
    s_.sounds.HandleMusicPrefs();
    // A copy, because the ChangeScreen calls below overwrite the session's name.
    const std::string remembered = s_.session.screenNameForSubjectChapter;
    const auto panel = PanelFromName(remembered);
    using P = HomePanel;
    // An unknown or empty name gives no panel, which equals none of these and ends in the last two
    // branches.
    if (panel == P::detailsFormForUserNameAndEmail) {
        ChangeScreen(P::subjectScreen, P::detailsFormForUserNameAndEmail);
    } else if (panel == P::chapterSelectScreen) {
        // The home feed is set up first, then the subject page takes its place.
        ChangeScreen(P::subjectScreen, P::subjectScreen);
        ChangeScreen(P::subjectScreen, P::chapterSelectScreen);
    } else if (panel == P::profileScreen) {
        ChangeScreen(P::subjectScreen, P::subjectScreen);
        // Runs the handler of the tab, so the panel opens by the same route as a tap, with its
        // event and click sound.
        SetTabToggle(kProfileTab, true);
        // Has to come after the tab handler, because SetScreens puts the profile scroll at 1.
        view_.profileScroll.position = 0.5f;
        ++view_.profileScroll.serial;
    } else if (panel == P::dashboard) {
        ChangeScreen(P::subjectScreen, P::subjectScreen);
        SetTabToggle(kDashboardTab, true);
    } else if (panel == P::homeworkScreen) {
        ChangeScreen(P::subjectScreen, P::homeworkScreen);
    } else if (panel == P::quizPreviewScreen) {
        // No handler here: it would show the quiz without recording it as the active panel, which
        // the ChangeScreen below does.
        SetTabToggle(kQuizTab, false);
        ChangeScreen(P::subjectScreen, P::quizPreviewScreen);
    } else if (s_.session.currentUserData.user_email.empty()) {
        ChangeScreen(P::subjectScreen, P::detailsFormForUserNameAndEmail);
    } else {
        ChangeScreen(P::subjectScreen, P::subjectScreen);
    }
    // Reports what was written after the last ChangeScreen, such as the scroll position.
    Changed();
}

// ---- panels -----------------------------------------------------------------------

bool& SubjectChapterScreen::Visible(HomePanel panel) {
    auto& p = view_.panels;
    // There is no default case, so a compiler can warn when a new panel is added and not listed
    // here.
    switch (panel) {
        case HomePanel::feedScreen:
            return p.feedScreen;
        case HomePanel::subjectScreen:
            return p.subjectScreen;
        case HomePanel::chapterSelectScreen:
            return p.chapterSelectScreen;
        case HomePanel::profileScreen:
            return p.profileScreen;
        case HomePanel::dashboard:
            return p.dashboard;
        case HomePanel::searchScreen:
            return p.searchScreen;
        case HomePanel::homeworkScreen:
            return p.homeworkScreen;
        case HomePanel::quizPreviewScreen:
            return p.quizPreviewScreen;
        case HomePanel::detailsFormForUserNameAndEmail:
            return p.detailsFormForUserNameAndEmail;
        case HomePanel::avatarSelectScreen:
            return p.avatarSelectScreen;
    }
    return p.feedScreen;
}

// Hides, then shows, so passing the same panel twice leaves it visible; the navigation bar relies
// on that. The name kept in the session is what Open restores later.
void SubjectChapterScreen::ChangeScreen(HomePanel current, HomePanel next) {
    Visible(current) = false;
    Visible(next) = true;
    const std::string name(PanelName(next));
    s_.session.screenNameForSubjectChapter = name;
    view_.activeScreen = name;
    // After the two flags, since SetScreens may correct them and those of other panels.
    SetScreens(next);
    Changed();
}

// Changes nothing unless both names are known. The log gives the first name that is not.
bool SubjectChapterScreen::ChangeScreen(std::string_view current, std::string_view next) {
    const auto from = PanelFromName(current);
    const auto to = PanelFromName(next);
    if (!from || !to) {
        Log::Error("ChangeScreen: unknown panel " + std::string(from ? next : current));
        return false;
    }
    ChangeScreen(*from, *to);
    return true;
}

void SubjectChapterScreen::SetScreens(HomePanel panel) {
    auto& p = view_.panels;
    // The feed frame is off unless the panel's own case below turns it on again.
    p.feedScreen = false;
    switch (panel) {
        case HomePanel::subjectScreen:
            ShowHomeFeed();
            break;
        case HomePanel::profileScreen:
            // The serial goes up with each position written, so setting the same position again
            // still changes the view.
            view_.profileScroll.position = 1;
            ++view_.profileScroll.serial;
            p.feedScreen = true;
            // The tabs share the feed frame, so the siblings are switched off here; ChangeScreen
            // hides only the one panel it is told about.
            p.subjectScreen = p.dashboard = p.searchScreen = p.quizPreviewScreen = false;
            SetTabSilently(kProfileTab);
            HandleProfileScreen();
            TrackScreen("kriv_profile_page_load");
            break;
        case HomePanel::chapterSelectScreen:
            BuildSubjectPage();
            break;
        case HomePanel::dashboard:
            p.feedScreen = true;
            p.subjectScreen = p.searchScreen = p.profileScreen = p.quizPreviewScreen = false;
            SetTabSilently(kDashboardTab);
            dashboard_.Start();
            break;
        case HomePanel::searchScreen:
            // Set here as well as in ChangeScreen, so the case also works when SetScreens is
            // called directly.
            p.searchScreen = true;
            if (panelHooks.InitSearchBar) panelHooks.InitSearchBar();
            break;
        case HomePanel::homeworkScreen:
            Track("kriv_feedcard_cta", JsonObject().Add("feedcard_name", "homework"));
            // The answer can arrive after the screen has been destroyed, so both callbacks go
            // through Guard.
            s_.api.GetStudentHomework(Guard([this] { ShowHomework(); }), Guard([this] {
                                          if (panelHooks.HomeworkFailed) panelHooks.HomeworkFailed();
                                      }));
            break;
        case HomePanel::quizPreviewScreen:
            s_.api.GetQuizPreviews(Guard([this] { RenderPreviews(); }));
            // The quiz tab and the quiz feed card call SetScreens without ChangeScreen, so the
            // panel has to be made visible here.
            p.quizPreviewScreen = true;
            p.feedScreen = true;
            p.subjectScreen = p.dashboard = p.profileScreen = false;
            SetTabSilently(kQuizTab);
            break;
        case HomePanel::detailsFormForUserNameAndEmail: {
            // Names already on the record need not be typed again.
            const auto& user = s_.session.currentUserData;
            const auto& form = detailsForm_.view();
            // Filled in only while both fields are empty, so that a name being typed is not
            // overwritten when the form is shown again.
            if (form.firstName.empty() && form.lastName.empty()) {
                detailsForm_.SetFirstName(user.first_name);
                detailsForm_.SetLastName(user.last_name);
            }
            break;
        }
        case HomePanel::feedScreen:
        case HomePanel::avatarSelectScreen:
            break;
    }
}

// ---- navigation bar -------------------------------------------------------------------

void SubjectChapterScreen::OnBottomBarClick(int index) {
    // The cases are navigation bar indexes, not tab positions; kTabHandlers maps one to the other.
    switch (index) {
        case 0:
            // The visible panel is not known here, so the target is passed as both arguments, and
            // hiding the other tabs is left to SetScreens.
            ChangeScreen(HomePanel::subjectScreen, HomePanel::subjectScreen);
            Track("kriv_nav_bar_selection", JsonObject().Add("item_selected", "Learn"));
            break;
        case 1:
            ChangeScreen(HomePanel::profileScreen, HomePanel::profileScreen);
            Track("kriv_nav_bar_selection", JsonObject().Add("item_selected", "Profile"));
            break;
        case 3:
            ChangeScreen(HomePanel::dashboard, HomePanel::dashboard);
            Track("kriv_nav_bar_selection", JsonObject().Add("item_selected", "Dashboard"));
            break;
        case 4:
            ChangeScreen(HomePanel::searchScreen, HomePanel::searchScreen);
            Track("kriv_search_bar_cta");
            break;
        case 5:
            // Shown over the tab: the remembered panel stays.
            SetScreens(HomePanel::quizPreviewScreen);
            Track("kriv_nav_bar_selection", JsonObject().Add("item_selected", "Quiz"));
            // Needed because SetScreens does not notify; in the other cases ChangeScreen does.
            Changed();
            break;
        default:
            break;
    }
    // Played for an index without a case too.
    s_.sounds.ButtonClickSound();
}

void SubjectChapterScreen::SetTabToggle(int position, bool runHandler) {
    // Positions up to kProfileTab have an entry in kTabHandlers; others must not reach the lookup.
    if (position < 0 || position > kProfileTab) return;
    // Read before the selection is overwritten, so that selecting the current tab again does not
    // reopen its panel.
    const bool wasOn = view_.selectedTab == position;
    view_.selectedTab = position;
    Changed();
    // For example position 1 runs handler 5, the quiz, and position 3 runs handler 1, the profile.
    if (runHandler && !wasOn) OnBottomBarClick(kTabHandlers[position]);
}

// ---- feature entries ----------------------------------------------------------------------

void SubjectChapterScreen::OnLeaderboardClick(bool isItFromProfile) {
    // The flag only picks the analytics event; the scene opened is the same. The carousel passes
    // false.
    if (isItFromProfile) {
        Track("kriv_profile_page_knowledge_wealth_cta");
    } else {
        Track("kriv_feedcard_cta", JsonObject().Add("feedcard_name", "leaderboard"));
    }
    s_.navigator.ChangeScene(SceneName::LeaderBoard, false);
}

// Homework is a panel of this screen, not a scene of its own. Its feed card event is sent by
// SetScreens, so none is sent here.
void SubjectChapterScreen::GetToHomeworkScene() {
    ChangeScreen(HomePanel::subjectScreen, HomePanel::homeworkScreen);
}

void SubjectChapterScreen::LoadBookmarkFromSubjectScreen() {
    Track("kriv_feedcard_cta", JsonObject().Add("feedcard_name", "bookmark"));
    s_.sounds.ButtonClickSound();
    s_.navigator.ChangeScene(SceneName::Bookmarks, false);
}

void SubjectChapterScreen::LoadQuizFromSubjectScreen() {
    Track("kriv_feedcard_cta", JsonObject().Add("feedcard_name", "quiz"));
    s_.sounds.ButtonClickSound();
    // SetScreens alone, as for the quiz tab: activeScreen and the name in the session keep the
    // panel below.
    SetScreens(HomePanel::quizPreviewScreen);
    Changed();
}

void SubjectChapterScreen::LoadScene(int index) {
    s_.sounds.ButtonClickSound();
    const auto scene = SceneNameFromIndex(index);
    // An index without a scene is logged and leaves the user where they are; the click has already
    // sounded.
    if (!scene) {
        Log::Error("LoadScene: no screen " + std::to_string(index));
        return;
    }
    if (*scene == SceneName::Bookmarks) Track("kriv_profile_page_bookmarks_cta");
    s_.navigator.ChangeScene(*scene, false);
}

void SubjectChapterScreen::BackBtnClickOnChapterScreen() {
    // Sent before the panel changes, so the event carries the subject being left.
    Track("kriv_subject_page_back", SubjectProperties());
    ChangeScreen(HomePanel::chapterSelectScreen, HomePanel::subjectScreen);
}

void SubjectChapterScreen::BackFromHomeworkScreen() {
    Track("kriv_homework_page_back");
    ChangeScreen(HomePanel::homeworkScreen, HomePanel::subjectScreen);
}

// ---- the other panels and screens --------------------------------------------------------------

void SubjectChapterScreen::ShowHomework() {
    // The hooks in panelHooks are optional. Without one, the wrappers here do nothing.
    if (panelHooks.ShowHomework) panelHooks.ShowHomework();
}

void SubjectChapterScreen::RenderPreviews() {
    if (panelHooks.RenderPreviews) panelHooks.RenderPreviews();
}

void SubjectChapterScreen::SwitchToQuizScene() {
    s_.navigator.ChangeScene(SceneName::QuizScene, true);
}

void SubjectChapterScreen::HandleProfileScreen() {
    if (panelHooks.HandleProfileScreen) panelHooks.HandleProfileScreen();
}

void SubjectChapterScreen::CommonDownloadContentData(const std::string& msg) {
    if (panelHooks.CommonDownloadContentData) panelHooks.CommonDownloadContentData(msg);
}

// Runs when the API handler reports a saved profile. The profile panel is refreshed first, then a
// syllabus change starts its download, and last the details form is closed if it is the active
// panel.
void SubjectChapterScreen::ProfileUpdated(const std::string& message) {
    HandleProfileScreen();
    if (IsSyllabusChange(message)) {
        // Tested here because CommonDownloadContentData does nothing without its hook, and the new
        // syllabus would then not be fetched.
        if (panelHooks.CommonDownloadContentData) {
            CommonDownloadContentData(message);
        } else {
            // No profile panel to do it: the new syllabus is downloaded here,
            // and the home screen opens on it.
            s_.api.WholeContentDownloadForSyllabus();
        }
    }
    // Only the details form moves on to the home feed; an update made from another panel leaves
    // the user there.
    if (view_.activeScreen == PanelName(HomePanel::detailsFormForUserNameAndEmail)) {
        ChangeScreen(HomePanel::detailsFormForUserNameAndEmail, HomePanel::subjectScreen);
    }
}

void SubjectChapterScreen::DownloadInternetConectionPopup() {
    // The result comes through a callback with an argument, which Guard cannot wrap, so the same
    // token check is written out.
    s_.internet.CheckForInternetConnection([this, alive = std::weak_ptr<bool>(alive_)](bool on) {
        const auto token = alive.lock();
        if (!token || !*token) return;
        // Being online means the topic itself is what is absent; offline, the connection is named
        // as the cause.
        s_.messages.ShowErrorPopup(on ? kTopicNotDownloaded : kInternetNotConnected, false, 3,
                                   true);
    });
}

// Hours 5 to 11 are morning and 12 to 15 afternoon. The rest is evening, including the night: 16
// and 3 both give "Good evening!".
std::string SubjectChapterScreen::Greeting(int localHour) {
    if (localHour >= 5 && localHour <= 11) return "Good morning!";
    if (localHour >= 12 && localHour <= 15) return "Good afternoon!";
    return "Good evening!";
}

// ---- analytics ------------------------------------------------------------------------------

void SubjectChapterScreen::Track(const std::string& name, const JsonObject& extra) {
    // Common properties come first, then those of the event, then the user's.
    s_.analytics.TrackEvent(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

void SubjectChapterScreen::TrackScreen(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackScreen(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

// Reads the subject from the session, so it describes whichever subject is current at the time of
// the call.
JsonObject SubjectChapterScreen::SubjectProperties() const {
    return JsonObject()
        .Add("subject_id", s_.session.subjectID)
        .Add("subject_name", s_.session.currentSubjectName)
        .Add("subject_slug", s_.session.currentSubjectSlug);
}

// To be called after each change to the view. It also keeps the carousel and dashboard in step
// with what is visible, so a panel change without it could leave them running unseen.
void SubjectChapterScreen::Changed() {
    const auto& p = view_.panels;
    // The carousel advances only in view; the next home feed starts it again.
    if (!(p.feedScreen && p.subjectScreen)) carousel_.Close();
    dashboard_.SetShown(p.feedScreen && p.dashboard);
    // While building_ is not zero the listener is held back, so it does not see a half-built view;
    // the carousel and dashboard are still updated.
    if (building_ == 0 && listener_) listener_();
}

}  // namespace zr
