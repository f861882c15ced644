// The profile panel on doubles: the real API client on scripted HTTP, virtual
// time, preferences in memory, the confirmation dialog recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "home/ProfileScreen.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLinkOpener.h"

namespace zr {
namespace {

using test::RecordingAnalytics;
using test::ScriptedHttpClient;

// Keeps the case numbers in order, which is enough to tell which confirmation was asked for. The
// text argument is dropped.
struct RecordingDialog : IConfirmationDialog {
    void OpenSurityPopup(int surityCase, const std::string&) override { cases.push_back(surityCase); }
    std::vector<int> cases;
};

// The members build on one another: sounds needs audio, support needs links, and the profile needs
// them all. It is therefore declared last and destroyed first.
struct ProfileHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    test::RecordingLinkOpener links;
    // The settings are the phone number, the support e-mail, the store address and the app id. The
    // last two are joined to form the link that RateButton opens.
    SupportActions support{{"+911234", "help@school.test", "https://store.test/?id=", "app.id"},
                           analytics, ui, clock, links};
    RecordingDialog dialog;
    // Counts calls of the leaderboard action handed to the profile below. The lambda captures
    // this, so a harness must not be copied or moved.
    int leaderboard = 0;
    ProfileScreen profile{
        ProfileServices{session, api(), analytics, sounds, audio, prefs, http, ui, ui, dialog,
                        support, clock},
        ProfileActions{[this] { ++leaderboard; }, {}}};

    ProfileHarness() {
        auto& u = session.currentUserData;
        // CBSE has three grades and ICSE one, which gives two board toggles and, for the current
        // board, three grades on the dial.
        u.school.activatedBoards = {{"CBSE", {"V", "VI B", "VII"}}, {"ICSE", {"VI B"}}};
        // The changes are allowed by default; the permission test turns the flags off again.
        u.can_change_board = u.can_change_grade = u.can_change_language = true;
        ContentHandler::Subject maths;
        maths.subject_id = "m";
        maths.subject_name = "Maths";
        maths.slug = "maths-vi";
        // Copied from maths, so fields not overridden below stay the same in both subjects.
        ContentHandler::Subject history = maths;
        history.subject_id = "h";
        history.subject_name = "History";
        history.slug = "history-vi";
        session.currentContentData.content.subjects = {maths, history};
        MainUserData::SubjectDetail m;
        m.subjectId = "m";
        // This half and the 13.5 below show the rounding: halves go to the even number, so 12.5
        // becomes 12% and 13.5 becomes 14%.
        m.chapter_completion = 12.5;
        MainUserData::SubjectDetail hd;
        hd.subjectId = "h";
        hd.chapter_completion = 13.5;
        MainUserData::Chapter played;
        // Figures for the knowledge wealth: the two topics and the currency 50 give 50 x 2 x 4 /
        // 10 = 40, and the one topic with a learning_currency of 80 adds 8, making 48.
        played.knowledge_currency = 50;
        played.topic.resize(2);
        played.topic[0].learning_currency = 80;
        hd.chapter = {played};
        u.subjectDetails = {m, hd};
        // Profile updates answer with the record as sent.
        http.When(ScriptedHttpClient::UrlStartsWith("https://api.test/user"),
                  [](const HttpRequest& r) { return ScriptedHttpClient::Ok(r.body); });
    }
    const ProfileView& view() const { return profile.view(); }
    std::vector<HttpRequest> UserUpdates() const { return http.RequestsTo("https://api.test/user"); }
    // Reads a field of the latest profile update. At least one must have been sent, because back()
    // on an empty list is undefined.
    std::string Sent(const char* key) const {
        return RecordingAnalytics::Value(http.RequestsTo("https://api.test/user").back().body, key);
    }
    // The recorder mixes banners and errors with scene changes and other events; this keeps the
    // first two kinds, in order.
    std::vector<std::string> Banners() const {
        std::vector<std::string> out;
        for (const auto& e : ui.events) {
            // rfind with position 0 matches only at the start, so the word inside a longer event
            // does not count.
            if (e.rfind("banner ", 0) == 0 || e.rfind("error ", 0) == 0) out.push_back(e);
        }
        return out;
    }
};

TEST(ProfileScreen, FillsTheTextsFromTheRecord) {
    ProfileHarness h;
    h.session.currentUserData.first_name = "Ashalata";
    h.session.currentUserData.last_name = "Raghunathan";
    h.session.currentUserData.user_email = "ashalata.parent@example.org";
    h.session.currentUserData.lang_pref = "mr";
    // Closes the music alone: the music toggle shows off while the effects toggle stays on.
    h.session.isSoundClosed = true;
    h.profile.HandleProfileScreen();
    // A reference into the profile's own view, so the checks after later calls see the refilled
    // values.
    const auto& v = h.view();
    EXPECT_EQ(v.nameText, "Ashalata Raghunathan");
    EXPECT_EQ(v.classText, "class VI B, CBSE");
    // The edit fields cut to 12 characters and add dots, while nameText above keeps the whole
    // name.
    EXPECT_EQ(v.editName, "Ashalata Rag...");
    EXPECT_EQ(v.editEmail, "ashalata.par...");
    EXPECT_EQ(v.editPhone, test::kMobile);
    EXPECT_EQ(v.editAvatar, "III");
    EXPECT_EQ(v.avatarPicture, 2);
    EXPECT_EQ(v.language, "Marathi");
    EXPECT_FALSE(v.musicEnabled);
    EXPECT_TRUE(v.sfxEnabled);
    ASSERT_EQ(v.subjectwiseInfoParent.size(), 2u);
    EXPECT_EQ(v.subjectwiseInfoParent[0], (ProfileSubjectRowView{"#4FE1AC", "Maths", "12%"}));
    EXPECT_EQ(v.subjectwiseInfoParent[1], (ProfileSubjectRowView{"#4FE16F", "History", "14%"}));
    EXPECT_EQ(v.diamond, "Knowledge wealth : 48");  // 80/10 + 50 x 2 x 4 / 10
    // The toggle starts on, with the list folded; pressing it shows the list.
    EXPECT_TRUE(v.subjectToggleOn);
    EXPECT_FALSE(v.subjectListVisible);
    // A copy of the value, since v changes with the press. The arrow turns to the opposite angle.
    const float arrow = v.arrowRotation;
    h.profile.PressSubjectToggle();
    EXPECT_TRUE(v.subjectListVisible);
    EXPECT_EQ(v.arrowRotation, -arrow);

    // The last name is still set, so an empty first name is enough to bring up the placeholder.
    h.session.currentUserData.first_name.clear();
    // A language code the screen does not know is shown as English.
    h.session.currentUserData.lang_pref = "fr";
    h.profile.HandleProfileScreen();
    EXPECT_EQ(v.editName, "Enter name...");
    EXPECT_EQ(v.language, "English");
    EXPECT_EQ(ProfileScreen::GetLanguageFullName("hi"), "Hindi");
}

TEST(ProfileScreen, EditPopupMessages) {
    struct Case {
        // 0 opens the pop-up for the name, 1 the one for the parent's e-mail.
        int caseDecider;
        std::string first, last, email;
        std::string banner;  // empty: the update is sent
        bool staysOpen;
    };
    const Case cases[] = {
        {0, "A", "Rao", "", ProfileScreen::kShortFirstName, true},
        {0, "", "Rao", "", ProfileScreen::kShortFirstName, true},
        {0, "Asha", "Rao", "", ProfileScreen::kNothingToUpdate, true},
        {0, "Ashwini", "", "", "", true},
        {1, "", "", "", ProfileScreen::kEnterEmail, false},
        {1, "", "", "asha rao@example.org", ProfileScreen::kInvalidEmail, false},
        {1, "", "", "\xC3\xA1sha@example.org", ProfileScreen::kInvalidEmail, false},  // ásha
        {1, "", "", " asha@example.org", ProfileScreen::kInvalidEmail, false},
        {1, "", "", "asha@example.org", ProfileScreen::kSameEmail, false},
        {1, "", "", "parent.rao@example.org", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + "|" + c.last + "|" + c.email);
        ProfileHarness h;
        h.profile.HandleProfileScreen();
        h.profile.EditInfoForProfileScreen(c.caseDecider);
        // The pop-up counts as open only once it has slid in, which takes 0.3 seconds.
        h.clock.Advance(0.3);
        ASSERT_TRUE(h.view().editInfoPopup.open);
        EXPECT_TRUE(h.view().navigationBarHidden);
        if (c.caseDecider == 0) {
            EXPECT_EQ(h.view().editInfoPopup.title, "Change Name");
            // The field starts with the current first name.
            EXPECT_EQ(h.view().editInfoPopup.firstName, "Asha");
            h.profile.SetFirstName(c.first);
            h.profile.SetLastName(c.last);
        } else {
            EXPECT_EQ(h.view().editInfoPopup.title, "Change Parent's email");
            EXPECT_EQ(h.view().editInfoPopup.buttonLabel, "CHANGE");
            h.profile.SetEmail(c.email);
        }
        h.profile.SaveEditedInfo();
        h.Run();
        if (c.banner.empty()) {
            ASSERT_EQ(h.UserUpdates().size(), 1u);
            if (c.caseDecider == 0) {
                EXPECT_EQ(h.Sent("first_name"), c.first);
                EXPECT_EQ(h.Sent("last_name"), "Rao") << "an empty last name keeps the current";
            } else {
                EXPECT_EQ(h.Sent("user_email"), c.email);
            }
        } else {
            // A refused input must be stopped before the network: no update goes out, and the
            // first banner gives the reason.
            EXPECT_TRUE(h.UserUpdates().empty());
            ASSERT_FALSE(h.Banners().empty());
            EXPECT_EQ(h.Banners().front(), "banner " + c.banner + " | 3s dark");
        }
        // Time for the slide out, where there is one. The navigation bar returns with the closing,
        // so both checks use the same flag.
        h.clock.Advance(0.3);
        EXPECT_EQ(h.view().editInfoPopup.open, c.staysOpen);
        EXPECT_EQ(h.view().navigationBarHidden, c.staysOpen);
    }
}

TEST(ProfileScreen, TappingOutsideClosesOnlyAnOpenPopup) {
    ProfileHarness h;
    h.profile.EditInfoForProfileScreen(0);
    // A tap during the slide in is ignored, so the pop-up still ends up open. The same call works
    // once the slide is over.
    h.profile.CloseEditInfoInputFields();  // still sliding in
    h.clock.Advance(0.3);
    EXPECT_TRUE(h.view().editInfoPopup.open);
    h.profile.CloseEditInfoInputFields();
    h.clock.Advance(0.3);
    // The blocker behind the pop-up goes as well, and the navigation bar comes back.
    EXPECT_FALSE(h.view().editInfoPopup.blockerVisible);
    EXPECT_FALSE(h.view().navigationBarHidden);
}

TEST(ProfileScreen, PermissionFlagsStopTheChangeBeforeAnyPanelOpens) {
    using Handler = void (ProfileScreen::*)(bool);
    // The handlers share one signature but not the meaning of the flag: true opens the language
    // panel, while false opens the grade and board panels. The call in the loop therefore passes
    // true for the language handler alone.
    const std::pair<Handler, const char*> cases[] = {
        {&ProfileScreen::ProfileLanguageHandler, ProfileScreen::kNoLanguageChange},
        {&ProfileScreen::ProfileGradeHandler, ProfileScreen::kNoGradeChange},
        {&ProfileScreen::ProfileBoardHandler, ProfileScreen::kNoBoardChange},
    };
    for (const auto& [handler, banner] : cases) {
        SCOPED_TRACE(banner);
        ProfileHarness h;
        auto& u = h.session.currentUserData;
        u.can_change_board = u.can_change_grade = u.can_change_language = false;
        (h.profile.*handler)(handler == &ProfileScreen::ProfileLanguageHandler);
        const auto& g = h.view().gradeBoardProfile;
        EXPECT_FALSE(g.languageSelection || g.gradeSelection || g.boardSelection);
        // Compares the whole list, so the refusal is the one banner shown.
        EXPECT_EQ(h.Banners(), std::vector<std::string>{"banner " + std::string(banner) + " | 3s dark"});
    }
}

TEST(ProfileScreen, ConfirmingTheCurrentChoiceSendsNothing) {
    ProfileHarness h;
    // For the board, false opens the panel and true confirms the choice.
    h.profile.ProfileBoardHandler(false);
    const auto& g = h.view().gradeBoardProfile;
    ASSERT_EQ(g.boardToggles.size(), 2u) << "exactly the school's two boards";
    // The current board is already selected on opening, so confirming straight away changes
    // nothing.
    EXPECT_TRUE(g.boardToggles[0].isOn);
    h.profile.ProfileBoardHandler(true);
    // The language flag works the other way round: true opens and false confirms.
    h.profile.ProfileLanguageHandler(true);
    EXPECT_EQ(g.languageToggles.size(), 3u);
    h.profile.ProfileLanguageHandler(false);
    h.profile.ProfileGradeHandler(false);
    EXPECT_EQ(h.profile.magicCircle().view().items.size(), 3u);
    // The dial starts on the current grade, the middle one of V, VI B and VII.
    EXPECT_EQ(h.profile.magicCircle().SelectedGradeName(), "VI B");
    h.profile.ProfileGradeHandler(true);
    h.Run();
    // The success banners appear although no request was made, so they cannot be taken as proof of
    // an update.
    EXPECT_TRUE(h.UserUpdates().empty());
    EXPECT_EQ(h.Banners(), (std::vector<std::string>{"banner Board Changed successfully | 3s light",
                                                     "banner Language Changed successfully | 3s light",
                                                     "banner Grade Changed successfully | 3s light"}));
    EXPECT_FALSE(g.gradeSelection);
    EXPECT_FALSE(h.view().navigationBarHidden);
}

// Grade VII chosen on the dial; the answer is the record with the new grade.
void ChangeGrade(ProfileHarness& h) {
    // The panel is filled first, then the dial opened, moved and confirmed. One swipe to the right
    // goes from VI B to VII. Run then lets the update and whatever its answer sets off play out.
    h.profile.HandleProfileScreen();
    h.profile.ProfileGradeHandler(false);
    h.profile.magicCircle().CircularSwipeRight();
    h.profile.ProfileGradeHandler(true);
    h.Run();
}

TEST(ProfileScreen, SyllabusSwitchFromTheCache) {
    ProfileHarness h;
    // Content already stored for the new grade. The key joins grade, language and board, and the
    // subject name differs from the loaded ones so that the switch can be seen.
    ContentHandler::Root cached;
    cached.content.subjects.resize(1);
    cached.content.subjects[0].subject_name = "Science VII";
    h.prefs.SetString("VII_en_CBSE", ToJson(cached));
    // Typed but never saved. The grade update sends the whole record, and this text must not slip
    // into it.
    h.profile.SetEmail("typed@but-not.saved");
    h.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(R"({"statusCode":404})"));
    // The content switch starts from this callback, once the update has been answered. The panel
    // is refilled first so that the class text already shows the new grade.
    h.api().OnProfileUpdated = [&](const std::string& msg) {
        h.profile.HandleProfileScreen();
        h.profile.CommonDownloadContentData(msg);
    };
    ChangeGrade(h);
    ASSERT_EQ(h.UserUpdates().size(), 1u);
    EXPECT_EQ(h.Sent("grade_name"), "VII");
    EXPECT_EQ(h.Sent("user_email"), "asha@example.org") << "only a saved e-mail is sent";
    EXPECT_EQ(h.session.currentContentData.content.subjects[0].subject_name, "Science VII");
    // Finding the content in the preferences spares the download.
    EXPECT_EQ(h.http.CountTo("https://api.test/feed"), 0u);
    EXPECT_EQ(h.http.CountTo("https://api.test/lrs"), 1u) << "the history follows";
    EXPECT_EQ(h.view().classText, "class VII, CBSE");
    const auto banners = h.Banners();
    EXPECT_NE(std::find(banners.begin(), banners.end(),
                        "banner Grade Changed successfully | 3s light"),
              banners.end());
    // Two messages in order: one for the changed grade and, last, one for the finished syllabus
    // switch.
    EXPECT_EQ(banners.back(), "banner Grade updated successfully | 2s light");
    EXPECT_EQ(h.ui.scenes.back(), SceneName::SubjectChapterScreen);
}

TEST(ProfileScreen, SyllabusSwitchDownloadsWhatIsNotCached) {
    // The same path with a download that works and one that fails; nothing is stored under the new
    // key beforehand, so the feed is asked both times.
    for (bool serverAnswers : {true, false}) {
        SCOPED_TRACE(serverAnswers);
        ProfileHarness h;
        ContentHandler::Root fresh;
        fresh.content.subjects.resize(2);
        h.http.OnPrefix("https://api.test/feed",
                        serverAnswers ? ScriptedHttpClient::Ok(ToJson(fresh))
                                      : ScriptedHttpClient::Failure("Cannot resolve destination host"));
        h.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(R"({"statusCode":404})"));
        h.api().OnProfileUpdated = [&](const std::string& msg) {
            h.profile.CommonDownloadContentData(msg);
        };
        ChangeGrade(h);
        EXPECT_EQ(h.http.CountTo("https://api.test/feed"), 1u);
        // The overlay must be gone after a failure too, or the user could not go on.
        EXPECT_FALSE(h.ui.overlay);
        EXPECT_EQ(h.session.currentUserData.grade_name, "VII") << "the new record stays";
        EXPECT_FALSE(h.view().gradeBoardProfile.gradeSelection);
        if (serverAnswers) {
            EXPECT_EQ(h.session.currentContentData.content.subjects.size(), 2u);
            // The downloaded content is stored under the new grade's key, where the next switch to
            // it will look.
            EXPECT_EQ(h.Stored("VII_en_CBSE"), ToJson(fresh));
            EXPECT_EQ(h.http.CountTo("https://api.test/lrs"), 1u);
        } else {
            EXPECT_EQ(h.session.currentContentData.content.subjects.size(), 2u)
                << "the previous content stays loaded";
            // A failed download leaves no entry behind, which could otherwise be taken for stored
            // content.
            EXPECT_FALSE(h.prefs.HasKey("VII_en_CBSE"));
            // The history is asked for only after the content has arrived.
            EXPECT_EQ(h.http.CountTo("https://api.test/lrs"), 0u);
            const auto banners = h.Banners();
            // The transport error's own text is shown. Other banners may stand around it, so the
            // list is searched.
            EXPECT_NE(std::find(banners.begin(), banners.end(),
                                "error Cannot resolve destination host"),
                      banners.end());
        }
    }
}

TEST(ProfileScreen, AvatarMusicAndSupport) {
    ProfileHarness h;
    h.profile.HandleProfileScreen();
    h.profile.OpenAvatarPopup();
    EXPECT_TRUE(h.view().avatarSelectScreen.visible);
    // The number maps two ways: 4 is sent as the numeral IV and shown as picture 3, counted from
    // 0.
    h.profile.SetAvatar(4);
    EXPECT_EQ(h.view().avatarPicture, 3) << "shown at once";
    h.Run();
    EXPECT_EQ(h.Sent("avatar"), "IV");
    // An avatar change carries the rest of the record along, here the unchanged first name.
    EXPECT_EQ(h.Sent("first_name"), "Asha");
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_profile_page_avatar_change_cta").properties,
                  "avatar_id"),
              "4");
    // The selection screen hides after its slide of 0.3 seconds, not at the moment of the choice.
    h.clock.Advance(0.3);
    EXPECT_FALSE(h.view().avatarSelectScreen.visible);

    // Music starts off on a fresh installation; the toggle turns it on.
    h.sounds.HandleMusicPrefs();
    h.profile.HandleProfileScreen();
    EXPECT_FALSE(h.view().musicEnabled);
    h.profile.ToggleGameMusic();
    EXPECT_TRUE(h.view().musicEnabled);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(h.prefs.GetInt(SoundPrefs::kMusicKey, -1), 1);
    // Turning the music on must also resume playback, not just save the preference.
    EXPECT_EQ(h.audio.Calls().back().what, "resume");
    h.profile.ToggleGameSFX();
    EXPECT_EQ(h.prefs.GetInt(SoundPrefs::kSfxKey, -1), 1);
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_profile_page_game_sound_toggle").properties,
                  "updated_game_sound_state"),
              "true");

    h.profile.SignOut();
    h.profile.HelpAndSupport();
    // Sign out opens dialog case 2 and help opens case 5; both go through the shared confirmation
    // dialog.
    EXPECT_EQ(h.dialog.cases, (std::vector<int>{2, 5}));
    h.profile.ConnectToCustomerByPhone();
    h.profile.RateButton();
    // Lets delayed actions finish before the opened links are compared, in order.
    h.clock.Advance(0.3);
    EXPECT_EQ(h.links.Opened(),
              (std::vector<std::string>{"tel:+911234", "https://store.test/?id=app.id"}));
    // The profile does not open the leaderboard itself but calls the action it was given.
    h.profile.KnowledgeWealth();
    EXPECT_EQ(h.leaderboard, 1);
    const auto names = h.analyticsClient.Names();
    // Checks presence only, since other events lie between these and their order does not matter
    // here.
    for (const char* e : {"kriv_profile_page_avatar_cta", "kriv_profile_page_sign_out_cta",
                          "kriv_profile_page_help_support_cta", "kriv_profile_page_rate_us_cta",
                          "kriv_profile_page_game_music_toggle"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), e), names.end()) << e;
    }
}

}  // namespace
}  // namespace zr
