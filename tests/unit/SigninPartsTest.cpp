// The sign-in screen's parts on their own: the code hash, the resend timer,
// the grade dial and the packaged country list.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/records/CountryCode.h"
#include "signin/CountryCode.h"
#include "signin/MagicCircle.h"
#include "signin/OtpHash.h"
#include "signin/ResendOTP.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLogSink.h"
#include "support/VirtualScheduler.h"

using namespace zr;
using namespace zr::test;

namespace {

// The digests in the tests below hold for this key alone; with another key each of them has to be
// computed again.
constexpr const char* kKey = "0123456789abcdef";

// ---- code hash ----------------------------------------------------------------

TEST(SigninOtpHash, IsHmacMd5OfTheQuotedCodeInLowerCaseHex) {
    // Computed outside this code base: HMAC-MD5(key, "'1234'") and "'4321'".
    EXPECT_EQ(OtpHashOf(kKey, "1234"), "de7e48d334bf2d1b5fd2ad041543e36c");
    // The second digest shows that the code itself enters the hash, so a constant result could not
    // pass.
    EXPECT_EQ(OtpHashOf(kKey, "4321"), "0e472eef9ac9806023304b9a42c8bcff");

    struct Case {
        const char* code;
        std::string received;
        bool accepted;
    };
    // Letter case is ignored but length is not: 31 digits, or 32 and a space, are refused. The
    // last row shows that an empty answer does not match even an empty code.
    const Case cases[] = {
        {"1234", "de7e48d334bf2d1b5fd2ad041543e36c", true},
        {"1234", "DE7E48D334BF2D1B5FD2AD041543E36C", true},  // upper-case answer
        {"4321", "de7e48d334bf2d1b5fd2ad041543e36c", false},
        {"1234", "de7e48d334bf2d1b5fd2ad041543e36", false},    // one digit short
        {"1234", "de7e48d334bf2d1b5fd2ad041543e36c ", false},  // trailing space
        {"1234", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OtpHashMatches(kKey, c.code, c.received), c.accepted)
            << c.code << " / " << c.received;
    }
}

// ---- resend timer -------------------------------------------------------------

TEST(SigninResendTimer, CountsFrom29To1ThenShows30WithResendEnabled) {
    // Declared before the timer that ticks on it, so it is destroyed after the timer.
    VirtualScheduler clock;
    ResendOTP timer(clock);
    // Resend is switched on first, so the check after the start proves that starting switches it
    // off.
    timer.SetResendInteractable(true);
    timer.ResendTimerStart();
    EXPECT_FALSE(timer.view().resendInteractable);
    EXPECT_EQ(timer.view().timerText, "30s");

    std::vector<std::string> shown;
    // Thirty-one steps cover the 29 texts from "29s" to "1s", the second that enables Resend, and
    // one more in which nothing may change.
    for (int s = 1; s <= 31; ++s) {
        clock.Advance(1.0);
        // A plus sign marks an enabled button, so one list checks text and button together.
        shown.push_back(timer.view().timerText + (timer.view().resendInteractable ? "+" : ""));
    }
    std::vector<std::string> expected;
    for (int n = 29; n >= 1; --n) expected.push_back(std::to_string(n) + "s");
    expected.push_back("30s+");  // the 30th second: enabled, and the ticks have stopped
    expected.push_back("30s+");
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(timer.running());
    // The repeating tick has left the scheduler altogether; it is not merely ignored.
    EXPECT_EQ(clock.PendingTicks(), 0u);
}

TEST(SigninResendTimer, CancelShows30AgainAndStopsTheTicks) {
    VirtualScheduler clock;
    ResendOTP timer(clock);
    timer.ResendTimerStart();
    clock.Advance(5.0);
    // Five ticks from 30 leave 25.
    EXPECT_EQ(timer.view().timerText, "25s");
    timer.CancelResendTimerInvoke();
    EXPECT_EQ(timer.view().timerText, "30s");
    // The counter goes back along with the text, so the two agree.
    EXPECT_EQ(timer.countDown, 30);
    // Longer than a whole count, so a tick that survived the cancel would change the text or
    // enable Resend.
    clock.Advance(40.0);
    EXPECT_EQ(timer.view().timerText, "30s");
    EXPECT_FALSE(timer.view().resendInteractable);  // cancelling does not enable
}

// ---- grade dial ---------------------------------------------------------------

TEST(SigninMagicCircle, TurnsOneSlotPerSwipeAndStaysStillAtTheEnds) {
    RecordingAudio audio;
    MagicCircle dial(audio);
    dial.GenerateGrade({"5", "VI", "VII"});
    ASSERT_EQ(dial.view().items.size(), 3u);
    // Slots lie 24 apart and run negative with the index: grade 2 sits at 2 * -24 = -48.
    EXPECT_EQ(dial.view().items[2], (GradeItemView{"VII", -48}));
    EXPECT_EQ(dial.limitForRotation, 3);

    dial.CircularSwipeLeft();  // back at the first grade: nothing
    EXPECT_EQ(dial.view().turn, 0);
    EXPECT_TRUE(audio.Effects().empty());

    dial.CircularSwipeRight();
    dial.CircularSwipeRight();
    // The selection counts down from 0, so the third grade is -2, while SubmitGrade returns its
    // index as 2. The dial turns by +48 to cancel the -48 of that grade's own place.
    EXPECT_EQ(dial.view().currentCircleSelected, -2);
    EXPECT_EQ(dial.view().dialRotation, 48);
    EXPECT_FLOAT_EQ(dial.view().dialSeconds, 0.5f);
    dial.CircularSwipeRight();  // on the last grade: nothing
    EXPECT_EQ(dial.view().currentCircleSelected, -2);
    // Two sounds for three swipes: the one refused at the end is silent.
    EXPECT_EQ(audio.Effects(), std::vector<std::string>(2, MagicCircle::kGradeSelectionSound));
    EXPECT_EQ(dial.SubmitGrade(), 2);
    EXPECT_EQ(dial.SelectedGradeName(), "VII");

    dial.CircularSwipeLeft();
    EXPECT_EQ(dial.view().dialRotation, 24);
    EXPECT_EQ(dial.SubmitGrade(), 1);
    EXPECT_EQ(audio.Effects().size(), 3u);

    dial.ClearGrade();
    EXPECT_TRUE(dial.view().items.empty());
    EXPECT_EQ(dial.view().dialRotation, 0);
    // A time of 0 means that the cleared dial jumps back instead of turning.
    EXPECT_EQ(dial.view().dialSeconds, 0);
    EXPECT_EQ(dial.SelectedGradeName(), "");
    dial.CircularSwipeRight();  // an empty dial never turns
    EXPECT_EQ(audio.Effects().size(), 3u);
}

TEST(SigninMagicCircle, SwipesSlotsAndNames) {
    RecordingAudio audio;
    MagicCircle dial(audio);
    dial.GradeList = {"5th", "VI B", "7"};
    // The list alone fills nothing; OnAppear builds the grades once the flag is set.
    dial.OnAppear();  // without canGenerateGrade: nothing
    EXPECT_TRUE(dial.view().items.empty());
    dial.canGenerateGrade = true;
    dial.OnAppear();
    EXPECT_EQ(dial.view().items.size(), 3u);

    // A quick leftward swipe advances; a slow or short one does nothing.
    dial.swipe().Press(300, 0.0);
    // 60 to the left in 0.2 seconds counts as a swipe and moves on one grade, as
    // CircularSwipeRight does.
    dial.swipe().Release(240, 0.2);
    EXPECT_EQ(dial.SubmitGrade(), 1);
    dial.swipe().Press(300, 1.0);
    // The same distance in 0.4 seconds is too slow.
    dial.swipe().Release(240, 1.4);
    dial.swipe().Press(300, 2.0);
    // This one is quick enough, but 40 is too short a way.
    dial.swipe().Release(260, 2.1);
    EXPECT_EQ(dial.SubmitGrade(), 1);
    // Grade gives a short form and not the entry itself: "VI B" becomes "VI" and "5th" becomes
    // "5".
    EXPECT_EQ(dial.Grade(), "VI");
    dial.SelectIndex(0, 0);
    EXPECT_EQ(dial.Grade(), "5");
    dial.SelectIndex(9, 0.5);  // clamped to the last grade
    EXPECT_EQ(dial.SubmitGrade(), 2);
    EXPECT_EQ(dial.Grade(), "");  // shorter than two characters

    // With 0 slots there is no step to turn by, so items and dial stay at 0. The selection still
    // moves on to index 1.
    MagicCircle noSlots(audio, 0);
    noSlots.GenerateGrade({"5", "VI"});
    noSlots.CircularSwipeRight();
    EXPECT_EQ(noSlots.view().items[1].rotation, 0);
    EXPECT_EQ(noSlots.view().dialRotation, 0);
    EXPECT_EQ(noSlots.SubmitGrade(), 1);
}

// ---- country list -------------------------------------------------------------

TEST(SigninCountryCode, RowsFollowTheDocumentAndReportTheChosenRow) {
    // Set up before the first Build, so that the message of the failing one is caught.
    ScopedLogCapture log;
    CountryCode countries;
    int changes = 0;
    countries.OnViewChanged([&] { ++changes; });
    std::vector<std::string> chosen;
    countries.OnCountryChosen = [&](const CountryTemplateHandler& row) {
        chosen.push_back(row.name + " " + row.dialCode);
    };
    ASSERT_TRUE(countries.Build(
        R"({"countryCodes":[)"
        R"({"country_code":"IN","country_name":"India","dialling_code":"+91","digits":"10-10"},)"
        R"({"country_code":"SE","country_name":"Sweden","dialling_code":"+46","digits":"7-10"}]})"));
    ASSERT_EQ(countries.rows().size(), 2u);
    EXPECT_EQ(countries.view().rows[1], (CountryRowView{"Sweden", "+46"}));
    // A row can be chosen through its own handler or by its index; both ways end in
    // OnCountryChosen.
    countries.rows()[1].TaskOnClick();
    countries.TaskOnClick(0);
    countries.TaskOnClick(7);  // no such row
    EXPECT_EQ(chosen, (std::vector<std::string>{"Sweden +46", "India +91"}));

    // A document that breaks off does not leave the earlier two rows in place: rows and records
    // are both emptied.
    EXPECT_FALSE(countries.Build("{\"countryCodes\":["));
    EXPECT_TRUE(countries.rows().empty());
    EXPECT_TRUE(countries.countryCodeClassRef.empty());
    EXPECT_TRUE(log->Contains("The country code list cannot be read"));
    // One change for each Build, the failed one included, since it emptied the list. Choosing a
    // row is no change of the view.
    EXPECT_EQ(changes, 2);
}

// A file that cannot be opened gives an empty text, which the caller reports as not found. Binary
// mode keeps the bytes as they are.
std::string ReadPackagedList() {
    std::ifstream in(std::string(ZR_TEST_DATA_DIR) + "/../../assets/country_codes.json",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names compared as they sort in the list: case and accents of Latin
// letters aside.
std::string SortKey(const std::string& name) {
    // U+00C0 to U+00FF by their base letters.
    static const char* kLatin1 = "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string key;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // In UTF-8 the letters U+00C0 to U+00FF are the byte C3 and one more, whose low six bits
        // index the 64 entries of the table. For example, the o with circumflex is C3 B4; B4 & 3F
        // is 52, which holds 'o'.
        if (c == 0xC3 && i + 1 < name.size()) {
            key += kLatin1[(static_cast<unsigned char>(name[++i]) & 0x3F)];
            continue;
        }
        // Lowers ASCII capitals by hand, free of the locale; other bytes pass unchanged.
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return key;
}

TEST(SigninCountryCode, PackagedListIsCompleteOrderedAndUsable) {
    const std::string text = ReadPackagedList();
    ASSERT_FALSE(text.empty()) << "assets/country_codes.json not found";
    auto doc = FromJson<CountryCodeJsonFile::Root>(text);
    ASSERT_TRUE(doc.ok()) << doc.error();
    // Refers into doc, which has to live as long as entries is used.
    const auto& entries = doc->countryCodes;
    ASSERT_GE(entries.size(), 240u);
    EXPECT_EQ(entries[0].country_name, "India");
    EXPECT_EQ(entries[0].dialling_code, "+91");
    EXPECT_EQ(entries[0].digits, "10-10");

    // The same text is read a second time through the reader the screen uses, so that entry i here
    // can be compared with entry i of the raw document.
    auto list = CountryCodeListFrom(text);
    ASSERT_TRUE(list.ok());
    std::vector<std::string> names, codes;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        SCOPED_TRACE(e.country_name);
        EXPECT_EQ(e.country_code.size(), 2u);
        // Stops on a shorter text, because the next checks read its first character and search
        // from the second.
        ASSERT_GE(e.dialling_code.size(), 2u);
        EXPECT_EQ(e.dialling_code[0], '+');
        EXPECT_LE(e.dialling_code.size(), 5u);
        EXPECT_EQ(e.dialling_code.find_first_not_of("0123456789", 1), std::string::npos);
        // Every range is a real "min-max", not the fallback for a bad entry.
        const auto dash = e.digits.find('-');
        // Both halves are cut at the dash, "7-10" giving 7 and 10, so without one the test stops
        // here.
        ASSERT_NE(dash, std::string::npos);
        EXPECT_EQ((*list)[i].MinLength(), std::stoi(e.digits.substr(0, dash)));
        EXPECT_EQ((*list)[i].MaxLength(), std::stoi(e.digits.substr(dash + 1)));
        EXPECT_GE((*list)[i].MinLength(), 4);
        EXPECT_LE((*list)[i].MaxLength(), 13);
        // The minimum comes from the first country with the code: it must
        // still fit in this country's maximum, or Get OTP could never work.
        const auto* first = FindCountryByDialCode(*list, e.dialling_code);
        // If the first country asked for 10 digits and this one allowed 9, no number could be both
        // long enough and short enough.
        EXPECT_LE(first->MinLength(), (*list)[i].MaxLength());
        // India leads the list out of its alphabetical place, so the order is checked from entries
        // 1 and 2 on.
        if (i > 1) {
            // Strictly less, so two names that differ in nothing but case or accents fail too.
            EXPECT_LT(SortKey(entries[i - 1].country_name), SortKey(e.country_name));
        }
        names.push_back(e.country_name);
        codes.push_back(e.country_code);
    }
    // adjacent_find sees equal neighbours and nothing else, so both lists are sorted first.
    // Dialling codes are left out because countries may share one.
    std::sort(names.begin(), names.end());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    for (const char* known : {"United States", "United Kingdom", "Nepal", "Bangladesh", "Sri Lanka",
                              "United Arab Emirates", "Canada", "Australia"}) {
        EXPECT_NE(FindCountryByName(*list, known), nullptr) << known;
    }
}

}  // namespace
