/*
 * Sends user identities, events and screen views to the analytics client as JSON, and builds the
 * property sets that go with them. Events and screens first pass a check against a fixed list of
 * names, and a name that is not on it is logged and dropped. The property builders read the
 * session and the clock at the moment they are called and return a new object. They send nothing
 * themselves: a caller builds the properties first and then passes them to a tracking method.
 */
#include "core/SegmentAnalytics.h"

#include <algorithm>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "core/GameManagerForGame.h"
#include "core/Timestamp.h"
#include "platform/Log.h"

namespace zr {

namespace {

// Reported by builds that are neither Android nor one of Apple's mobile systems, so a Mac build
// sends this too.
constexpr const char* kDesktopPlatform = "Desktop";

}  // namespace

SegmentAnalytics::SegmentAnalytics(IAnalyticsClient& client, GameManagerForGame& session,
                                   IClock& clock)
    : client_(client), session_(session), clock_(clock) {}

// The names that may be sent. A new event has to be added here before it is tracked, or it never
// reaches the client. The list is built on the first call and kept until the program ends, so the
// returned reference stays valid and later calls cost no new allocation.
const std::vector<AnalyticsEventName>& SegmentAnalytics::Catalogue() {
    // The spelling has to match the callers' letter for letter, including the odd capitals:
    // kriv_Splash_screen_load is accepted, while kriv_splash_screen_load would be refused. Replays
    // have entries of their own with the prefix already_played_, and a name without such an entry
    // is not accepted in that form.
    static const std::vector<AnalyticsEventName> names = {
        {"kriv_Splash_screen_load", true},
        {"kriv_get_started", true},
        {"kriv_get_started_scroll", false},
        {"kriv_get_started_cta", false},
        {"kriv_get_otp_button_click", false},
        {"kriv_login_button_click", false},
        {"kriv_otp_resend_otp", false},
        {"kriv_otp_login", false},
        {"kriv_14digit_code_login", false},
        {"kriv_registration_enter_details_page_load", true},
        {"kriv_registration_basic_details", false},
        {"kriv_registration_board", false},
        {"kriv_registration_grade", false},
        {"kriv_registration_language", false},
        {"kriv_registration_back_buttons", false},
        {"kriv_term_n_condition_click", false},
        {"kriv_terms_n_condition_page_load", true},
        {"kriv_concept_question_confirm_exit_yes_cta", false},
        {"kriv_concept_question_confirm_exit_no_cta", false},
        {"kriv_profile_page_sign_out_yes_cta", false},
        {"kriv_profile_page_sign_out_no_cta", false},
        {"kriv_profile_page_call_us_cta", false},
        {"kriv_profile_page_email_cta", false},
        {"kriv_profile_page_rate_us_cta", false},
        {"kriv_home_page_load", true},
        {"kriv_home_continue_playing_cta", false},
        {"kriv_subjectcard_cta", false},
        {"kriv_feedcard_cta", false},
        {"kriv_nav_bar_selection", false},
        {"kriv_search_bar_cta", false},
        {"kriv_search_page_search_result_click", false},
        {"kriv_subject_page_load", true},
        {"kriv_subject_page_back", false},
        {"kriv_subject_page_chapter_cta", false},
        {"kriv_subject_page_continue_playing_cta", false},
        {"kriv_homework_page_load", true},
        {"kriv_homework_page_back", false},
        {"kriv_homework_chapter_cta", false},
        {"kriv_homework_topic_cta", false},
        {"kriv_profile_page_load", true},
        {"kriv_profile_page_avatar_cta", false},
        {"kriv_profile_page_avatar_back_cta", false},
        {"kriv_profile_page_avatar_change_cta", false},
        {"kriv_profile_page_bookmarks_cta", false},
        {"kriv_profile_page_game_music_toggle", false},
        {"kriv_profile_page_game_sound_toggle", false},
        {"kriv_profile_page_help_support_cta", false},
        {"kriv_profile_page_knowledge_wealth_cta", false},
        {"kriv_profile_page_sign_out_cta", false},
        {"kriv_search_page_load", true},
        {"kriv_search_page_filter_cta", false},
        {"kriv_search_page_filter_apply", false},
        {"kriv_leaderboard_page_load", true},
        {"kriv_leaderboard_page_back", false},
        {"kriv_bookmarks_page_load", true},
        {"kriv_bookmarks_page_back", false},
        {"kriv_bookmark_subject_tab_selected", false},
        {"kriv_bookmark_cta", false},
        {"kriv_bookmark_delete", false},
        {"kriv_chapter_page_load", true},
        {"kriv_chapter_page_back", false},
        {"kriv_chapter_page_island_cta", false},
        {"kriv_chapter_revise_island_cta", false},
        {"kriv_treasure_island_cta", false},
        {"kriv_Island_page_Instruction_play_the_island_cta", false},
        {"kriv_treasure_island_Instruction", true},
        {"kriv_treasure_island_Instruction_cross_cta", false},
        {"kriv_treasure_island_play_the_treasure_cta", false},
        {"kriv_concept_page_left_swipe", false},
        {"kriv_concept_page_right_swipe", false},
        {"kriv_concept_page_next_icon_click", false},
        {"kriv_concept_page_previous_icon_click", false},
        {"kriv_concept_page_replay_icon_cta", false},
        {"kriv_concept_page_bookmark_icon_cta", false},
        {"kriv_concept_page_cross_icon_cta", false},
        {"kriv_concept_page_play_button_cta", false},
        {"kriv_concept_question_answer_cta", false},
        {"kriv_concept_question_close_button_cta", false},
        {"kriv_concept_question_question_timeout", false},
        {"kriv_concept_question_wrong_replay_cta", false},
        {"kriv_concept_question_wrong_relearn_cta", false},
        {"kriv_concept_question_wrong_skip_cta", false},
        {"kriv_concept_question_timeout_replay_cta", false},
        {"kriv_concept_question_timeout_relearn_cta", false},
        {"kriv_treasure_island_question_answered", false},
        {"kriv_treasure_island_question_timeout", false},
        {"kriv_treasure_island_question_solution_continue_cta", false},
        {"kriv_revise_island_mistake", false},
        {"kriv_revise_island_mistake_cross", false},
        {"kriv_revise_island_mistake_relearn_cta", false},
        {"kriv_revise_island_mistake_retest_cta", false},
        {"kriv_revise_take_me_to_the_treasure_cta", false},
        {"kriv_island_progress_report_load", true},
        {"already_played_kriv_island_progress_report_load", true},
        {"kriv_island_progress_report_mistake_cta", false},
        {"already_played_kriv_island_progress_report_mistake_cta", false},
        {"kriv_island_progress_report_relearn_button_cta", false},
        {"already_played_kriv_island_progress_report_relearn_button_cta", false},
        {"already_played_kriv_island_progress_report_replayed_button_cta", false},
        {"kriv_island_progress_report_next_button_cta", false},
        {"kriv_island_progress_report_info_click", false},
        {"kriv_island_report_page_info_done_click", false},
        {"kriv_island_progress_report_close_mistake_cta", false},
        {"kriv_island_progress_report_relearn_this_concept_cta", false},
        {"kriv_island_progress_report_retest_this_concept_cta", false},
        {"kriv_treasure_island_report_page", true},
        {"kriv_treasure_island_report_page_info_click", false},
        {"kriv_treasure_island_report_page_info_done_click", false},
        {"kriv_treasure_island_review_answers_cta", false},
        {"kriv_treasure_island_review_answers_back_cta", false},
        {"kriv_treasure_island_review_answers_previous_done_cta", false},
        {"kriv_quiz_preview_screen_load", true},
        {"kriv_quiz_preview_screen_subject_select", false},
        {"kriv_quiz_preview_screen_quiz_click", false},
        {"kriv_quiz_preview_screen_back", false},
        {"kriv_quiz_preview_screen_quiz_overview_load", true},
        {"kriv_quiz_overview_proceed_cta", false},
        {"kriv_quiz_overview_back", false},
        {"kriv_quiz_question_screen_load", true},
        {"kriv_quiz_question_screen_pause_cta", false},
        {"kriv_quiz_question_submit_cta", false},
        {"kriv_quiz_question_timeout", false},
        {"kriv_quiz_report_page_load", true},
        {"kriv_quiz_report_page_review_cta", false},
        {"kriv_quiz_report_page_back_cta", false},
        {"kriv_quiz_review_flow_review_page_load", true},
        {"kriv_quiz_review_flow_next_button_cta", false},
        {"kriv_quiz_review_flow_previous_button_cta", false},
        {"kriv_quiz_review_flow_report_cta", false},
        {"kriv_quiz_review_flow_review_exit_cta", false},
    };
    return names;
}

// Walks the list from the front and stops at the first equal name, so the cost grows with the list
// and a refused name is compared with all of it. Only the name is compared. The true or false
// beside it plays no part, so the answer is the same for TrackEvent and TrackScreen.
bool SegmentAnalytics::IsCatalogued(std::string_view name) {
    const auto& names = Catalogue();
    return std::any_of(names.begin(), names.end(),
                       [&](const AnalyticsEventName& e) { return e.name == name; });
}

// The gate in front of both tracking methods. A refusal shows up only in the error log: the
// tracking methods return nothing, so the caller cannot tell a dropped event from one that was
// passed on.
bool SegmentAnalytics::Allowed(const std::string& name) const {
    if (IsCatalogued(name)) return true;
    Log::Error("Analytics event not in the catalogue, not sent: " + name);
    return false;
}

// The choice is made when the program is built, so one build always gives the same answer. The
// Apple test needs both halves: __APPLE__ is also defined on a Mac, where TARGET_OS_IPHONE is 0
// and the desktop name is used. That macro comes from TargetConditionals.h; without the include it
// would count as 0 and a phone build would report itself as a desktop.
std::string SegmentAnalytics::getMobileDeviceType() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return "IOS";
#else
    return kDesktopPlatform;
#endif
}

// Identities carry no event name, so the catalogue check does not apply and each call goes
// straight to the client.
void SegmentAnalytics::IdentifyUser(const std::string& userId, const JsonObject& traits) {
    client_.Identify(userId, traits.ToJson());
}

void SegmentAnalytics::TrackEvent(const std::string& eventName, const JsonObject& properties) {
    Log::Debug("came here");
    // Tested before ToJson, so a refused event costs no serialization and its properties are not
    // written out; the error log gets the name alone.
    if (!Allowed(eventName)) return;
    client_.Track(eventName, properties.ToJson());
}

void SegmentAnalytics::TrackScreen(const std::string& eventName, const JsonObject& properties) {
    // The same list serves screens and events, so a page load needs an entry here as well.
    if (!Allowed(eventName)) return;
    client_.Screen(eventName, "", properties.ToJson());
}

// The base that ChapterProperties builds on. The time is taken when this runs, not when the event
// is sent, so an object that is built early or used again for a second event carries the old time.
JsonObject SegmentAnalytics::Common() const {
    JsonObject p;
    p.Add("platform", getMobileDeviceType());
    // The clock gives milliseconds since the Unix epoch, and the pattern for writing them comes
    // from the session, so changing timestampFormat there changes the timestamp of each set built
    // afterwards.
    p.Add("timestamp", FormatUtc(clock_.NowUnixMillis(), session_.timestampFormat));
    return p;
}

JsonObject SegmentAnalytics::ChapterProperties() const {
    // Starts from the common set, so the result already has platform and timestamp and a caller
    // need not add them again.
    JsonObject p = Common();
    p.Add("subject_id", session_.subjectID)
        .Add("subject_name", session_.currentSubjectName)
        .Add("chapter_name", session_.currentChapterName)
        .Add("chapter_id", session_.currentChapterID)
        .Add("chapter_slug", session_.currentChapterSlug)
        .Add("subject_slug", session_.currentSubjectSlug);
    return p;
}

// Describes the session's current topic under island keys: the topic's name, slug and id become
// island_name, island_slug and island_id. Unlike the chapter set it starts empty, so on its own it
// has neither platform nor timestamp.
JsonObject SegmentAnalytics::IslandProperties() const {
    JsonObject p;
    p.Add("island_name", session_.currentTopicName)
        .Add("island_slug", session_.currentTopicSlug)
        .Add("island_id", session_.currentTopicID);
    return p;
}

// Also starts without the common set. The values come from the user data the session holds at the
// call, so a set built before a change of user still describes the earlier one.
JsonObject SegmentAnalytics::User() const {
    JsonObject p;
    p.Add("login_code", session_.currentUserData.user_mobile)
        .Add("user_id", session_.currentUserData.id);
    return p;
}

}  // namespace zr
