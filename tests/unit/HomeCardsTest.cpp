// The subject, chapter and continue cards of the home screen, the details
// form and its e-mail rule.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ChapterPictureCache.h"
#include "home/DetailsForm.h"
#include "home/EmailPattern.h"
#include "home/HomeCards.h"
#include "support/FakeImageLoader.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"

namespace zr {
namespace {

using test::FakeImageLoader;
using test::VirtualScheduler;

// Builds chapter content whose name, slug and picture address all follow from the id, so the tests
// can predict them. The subject is fixed as "sci". The islands get names but no concepts.
ContentHandler::Chapter Chapter(const std::string& id, int islands,
                                const std::string& firstIsland = "Motion") {
    ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = "Chapter " + id;
    c.slug = "slug-" + id;
    c.subject_id = "sci";
    c.subject_name = "Science";
    c.image_url = "https://img.test/" + id + ".png";
    // Only the first island takes the given name; the others are numbered from "Island 2". With no
    // islands the list stays empty.
    for (int i = 0; i < islands; ++i) {
        ContentHandler::Topic t;
        t.topic_name = i == 0 ? firstIsland : "Island " + std::to_string(i + 1);
        c.topic.push_back(t);
    }
    return c;
}

// Sets just the id and the wealth, the fields these tests vary; everything else keeps its default.
MainUserData::Chapter ChapterRecord(const std::string& id, int wealth) {
    MainUserData::Chapter c;
    c.chapterId = id;
    c.knowledge_wealth = wealth;
    return c;
}

// Runs one card per row and compares its whole view. The state comes from the lookup's number: 0
// is never played, a positive number counts finished islands, -2 means all islands are done, and
// -1 means the chapter is complete. Only -1 shows the score text.
TEST(HomeCards, ChapterCardShowsItsStateFromTheLookup) {
    struct Case {
        const char* what;
        int islands;
        int lookup;
        int wealth;  // of the chapter record
        const char* info;
        const char* description;
        bool infoVisible;
        bool performanceVisible;
        const char* performance;
        float fill;
        bool scoreGroup;
        bool scoreText;
        const char* score;
    };
    // The concept count is four per island, 6 * 4 = 24, and cannot come from the content, since
    // the chapters built here hold no concepts. The last row shows that a wealth below zero is
    // displayed as 0.
    const Case cases[] = {
        {"never played", 6, 0, 0, "6 Islands \u00B7  24 Concepts", "Motion,+5 more islands", true,
         false, "0/6 complete", 0, false, false, ""},
        {"one island", 1, 0, 0, "1 Islands \u00B7  4 Concepts", "Motion,+0 more islands", true,
         false, "0/1 complete", 0, false, false, ""},
        {"in progress", 4, 1, 0, "4 Islands \u00B7  16 Concepts", "Motion,+3 more islands", false,
         true, "1/4 complete", 0.25f, true, false, "Score - 0"},
        {"every island and revise", 4, -2, 0, "4 Islands \u00B7  16 Concepts",
         "Motion,+3 more islands", false, true, "4/4 complete", 1, true, false, "Score - 0"},
        {"finished", 4, -1, 57, "4 Islands \u00B7  16 Concepts", "Motion,+3 more islands", false,
         true, "Chapter completed!", 1, true, true, "Score - 57"},
        {"finished without wealth", 4, -1, -3, "4 Islands \u00B7  16 Concepts",
         "Motion,+3 more islands", false, true, "Chapter completed!", 1, true, true, "Score - 0"},
    };
    for (const Case& c : cases) {
        // Names the row in every failure message, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        FakeImageLoader images;
        ChapterPictureCache pictures;
        MainUserData::Root user;
        user.subjectDetails.resize(1);
        user.subjectDetails[0].subjectId = "sci";
        user.subjectDetails[0].chapter.push_back(ChapterRecord("c1", c.wealth));
        std::vector<std::pair<std::string, std::string>> asked;
        CardProgress progress;
        progress.user = &user;
        progress.GetLastPlayedTopic = [&](const std::string& s, const std::string& ch) {
            // Records what the card asks and returns the row's number, so the card's state depends
            // on the lookup alone and not on played data.
            asked.emplace_back(s, ch);
            return c.lookup;
        };

        ChapterCard card(pictures, images, nullptr);
        // In memory the name holds two backslashes and an n, an escaped line break as content text
        // may carry it, and the card must show one space instead. The expected description is the
        // row's text with its first six letters, "Motion", swapped for the cleaned name.
        card.UpdateContent(Chapter("c1", c.islands, "Motion\\\\nLaws"), 3, progress);
        const auto& v = card.view();
        EXPECT_EQ(v.name, "3");
        EXPECT_EQ(v.chapterName, "Chapter c1");
        EXPECT_EQ(v.infoText, c.info);
        // The island name is cleaned before it is shown.
        EXPECT_EQ(v.description, std::string(c.description).replace(0, 6, "Motion Laws"));
        EXPECT_EQ(v.chapterInfoVisible, c.infoVisible);
        EXPECT_EQ(v.chapterPerformanceVisible, c.performanceVisible);
        EXPECT_EQ(v.performanceText, c.performance);
        EXPECT_FLOAT_EQ(v.performanceFill, c.fill);
        EXPECT_EQ(v.chapterScoreVisible, c.scoreGroup);
        EXPECT_EQ(v.chapterScoreTextVisible, c.scoreText);
        // The score is compared only where its group is visible; in the other rows its text is
        // left open.
        if (c.scoreGroup) {
            EXPECT_EQ(v.chapterScoreText, c.score);
        }
        // One update asks exactly once, with the subject id first and the chapter id second.
        EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"sci", "c1"}}));
        EXPECT_EQ(images.Requested(), std::vector<std::string>{"https://img.test/c1.png"});
    }
}

// Follows a picture through three cases: fetched for the first card, taken from the cache for the
// second, and arriving after its card has been destroyed.
TEST(HomeCards, ChapterPictureComesFromTheCacheAndOutlivesNoCard) {
    VirtualScheduler clock;
    // Given a clock, the loader answers only when virtual time runs, which makes the moment before
    // the picture arrives visible to the test.
    FakeImageLoader images(&clock);
    ChapterPictureCache pictures;
    CardProgress progress;
    int changes = 0;

    images.SetPicture("https://img.test/c1.png", 10, 10);
    ChapterCard first(pictures, images, [&] { ++changes; });
    first.UpdateContent(Chapter("c1", 2), 0, progress);
    // Asking for the picture must not fill it in at once; the card is first drawn without it.
    EXPECT_FALSE(first.view().picture.loaded);
    clock.RunUntilIdle();
    EXPECT_TRUE(first.view().picture.loaded);
    // A picture that arrives later fades in, while one found in the cache does not, as the second
    // card shows.
    EXPECT_TRUE(first.view().picture.fadeIn);
    EXPECT_EQ(first.view().picture.source, "https://img.test/c1.png");
    ASSERT_NE(first.picture(), nullptr);
    // Only the fact of being told matters; how many times is left open.
    EXPECT_GT(changes, 0);

    // A second card of the chapter: no request and no fade.
    ChapterCard second(pictures, images, nullptr);
    second.UpdateContent(Chapter("c1", 2), 1, progress);
    // Still one request after two cards, so the second picture came from the cache.
    EXPECT_EQ(images.Requested().size(), 1u);
    EXPECT_TRUE(second.view().picture.loaded);
    EXPECT_FALSE(second.view().picture.fadeIn);

    // A card that goes before its download ends: the picture is still cached.
    {
        // The callback fails the test if it runs at all. The block ends before the download does,
        // so the loader's answer must not reach back into the destroyed card.
        ChapterCard gone(pictures, images, [&] { ADD_FAILURE() << "a gone card was told"; });
        gone.UpdateContent(Chapter("c2", 2), 2, progress);
    }
    // Gives the answer by hand, now that the card no longer exists.
    images.Succeed("https://img.test/c2.png");
    // The picture is stored under the chapter's id, so a later card of c2 can use it.
    EXPECT_NE(pictures.Find("c2"), nullptr);
}

TEST(HomeCards, SubjectCardTexts) {
    ContentHandler::Subject subject;
    subject.subject_id = "id-in-content";
    // The name holds two backslashes and a t. The view keeps this raw form in name and shows the
    // cleaned one, with a single space, in subjectName.
    subject.subject_name = "Social\\\\tStudies";
    subject.slug = "history-vi";
    for (int i = 0; i < 5; ++i) subject.chapter.push_back(Chapter(std::to_string(i), 3));

    // A user without any subject record: the card still shows its bar and score, both at zero.
    MainUserData::Root nobody;
    const std::string icon = "history.svg";
    // The icon is passed by pointer, and a null one gives an empty icon, as the second call below
    // shows.
    auto fresh = SubjectCard::InitializeSubject(subject, &icon, nobody);
    EXPECT_EQ(fresh.name, "Social\\\\tStudies");
    EXPECT_EQ(fresh.subjectName, "Social Studies");
    EXPECT_EQ(fresh.backgroundColor, "#4FE16F");
    EXPECT_EQ(fresh.icon, "history.svg");
    EXPECT_EQ(fresh.progressText, "0/5 Chapters");
    EXPECT_EQ(fresh.scoreText, "Score - 0");
    EXPECT_FLOAT_EQ(fresh.slider, 0);
    EXPECT_TRUE(fresh.progressBarVisible);
    EXPECT_TRUE(fresh.scoreVisible);

    // The record is found by name, even under another id.
    MainUserData::Root student;
    // The first record belongs to another subject, and its 999 would appear in the score if the
    // card took the wrong one.
    student.subjectDetails.resize(2);
    student.subjectDetails[0].subjectName = "Maths";
    student.subjectDetails[0].knowledge_wealth = 999;
    auto& record = student.subjectDetails[1];
    record.subjectId = "another-id";
    record.subjectName = subject.subject_name;
    record.chapter_completion = 40;
    record.knowledge_wealth = 123;
    // Only records with wealth above zero count as finished, so 10, 0 and 7 give 2. The 5 in "2/5"
    // comes from the content, since the user has just three records.
    record.chapter = {ChapterRecord("0", 10), ChapterRecord("1", 0), ChapterRecord("2", 7)};
    auto played = SubjectCard::InitializeSubject(subject, nullptr, student);
    EXPECT_EQ(played.icon, "");
    EXPECT_EQ(played.progressText, "2/5 Chapters");
    EXPECT_EQ(played.scoreText, "Score - 123");
    EXPECT_FLOAT_EQ(played.slider, 0.4f);
}

TEST(HomeCards, ContinueElementsAndSubjectContinueElement) {
    FakeImageLoader images;
    ChapterPictureCache pictures;

    ContinueChapterSetter chapter(pictures, images, nullptr);
    // The title, picture address and counts come from the arguments and not from the chapter: it
    // has 6 islands and its own picture, but the card must show 7 and request the other address.
    chapter.SetContinueChapterElement(Chapter("c1", 6), "Light\\\\nand Shadow", "Desc",
                                      "https://img.test/other.png", 2, 7, false, false);
    const auto& c = chapter.view();
    EXPECT_EQ(c.chapterName, "Light and Shadow");
    EXPECT_EQ(c.chapterDescription, "Desc");
    EXPECT_EQ(c.pillText, "Chapter");
    EXPECT_TRUE(c.chapterProgressObjVisible);
    EXPECT_EQ(c.progressText, "2/7 Islands completed");
    // The bar shows the same two numbers as the text, 2 of 7.
    EXPECT_FLOAT_EQ(c.progressFill, 2.0f / 7.0f);
    EXPECT_FALSE(c.clickable);
    EXPECT_EQ(chapter.chapterId, "c1");
    EXPECT_EQ(images.Requested(), std::vector<std::string>{"https://img.test/other.png"});
    chapter.Click();  // no handler: nothing

    // The same setter in its island form, with a total of 1: the text appears only when that one
    // island is done, and the progress group stays hidden in both cases.
    for (int completed : {0, 1}) {
        SCOPED_TRACE(completed);
        ContinueChapterSetter island(pictures, images, nullptr);
        island.SetContinueChapterElement(Chapter("c1", 6), "Shadows", "By Ms Rao", "u", completed,
                                         1, true, true);
        EXPECT_EQ(island.view().pillText, "Topic");
        EXPECT_FALSE(island.view().chapterProgressObjVisible);
        EXPECT_EQ(island.view().progressTextVisible, completed == 1);
        EXPECT_EQ(island.view().progressText, completed == 1 ? "its completed" : "");
        EXPECT_TRUE(island.view().clickable);
        island.Click();  // no home screen open: nothing happens
    }

    // Takes the finished count first and the total second: 3 of 6 fills half the bar.
    const auto element = SubjectContinueSetter::SetElement("Motion", 3, 6);
    EXPECT_EQ(element.chapterName, "Motion");
    EXPECT_EQ(element.progressText, "<b>3/6</b> islands completed");
    EXPECT_FLOAT_EQ(element.progressFill, 0.5f);
    // A total of zero must give an empty bar and not a division by zero.
    EXPECT_FLOAT_EQ(SubjectContinueSetter::SetElement("Empty", 2, 0).progressFill, 0);
}

TEST(HomeCards, HtmlColours) {
    // After the hash come three, four, six or eight hex digits. Colour names work without a hash,
    // and a capital letter as in "Grey" does no harm.
    for (const char* good : {"#FC787F", "#fff", "#FFFA", "#11223344", "red", "Grey"}) {
        EXPECT_TRUE(ParseHtmlColor(good).has_value()) << good;
    }
    // Two or seven digits, letters beyond F, hex without its hash and an unknown name are all
    // refused.
    for (const char* bad : {"", "#", "#12", "#GGGGGG", "FC787F", "#1234567", "rouge"}) {
        EXPECT_FALSE(ParseHtmlColor(bad).has_value()) << bad;
    }
}

// Shows the limits of the pattern by example. The last part may have two to four letters: "in" and
// "info" pass, while "c" and "museum" do not. In the bracket form each number has at most three
// digits, so 1234 fails.
TEST(HomeDetailsForm, EmailPattern) {
    const std::pair<std::string, bool> cases[] = {
        {"asha@example.org", true},
        {"a.b-c_d@mail.school.co.in", true},
        {"x@my-school.info", true},
        {"x@[10.0.1.abc]", true},  // the bracket form ends in letters, as the pattern says
        {"x@example.com]", true},
        {"x@example.c", false},
        {"x@example.museum", false},
        {"x@example", false},
        {"x@.com", false},
        {"x@a..com", false},
        {"@example.com", false},
        {"x y@example.com", false},
        {"x@@example.com", false},
        {"x@exa mple.com", false},
        {"x@[1.2.3]", false},
        {"x@[1234.1.1.ab]", false},
        {"x@example.com.", false},
        {"", false},
        // Long input is checked in linear time.
        {std::string(200000, 'a') + "@" + std::string(200000, 'b') + ".org", true},
        {std::string(200000, 'a') + "@" + std::string(200000, 'b') + ".", false},
    };
    for (const auto& [email, ok] : cases) {
        // Cuts the address in the message to 40 characters, or a failure on the long inputs would
        // print 400,000.
        EXPECT_EQ(MatchesParentEmailPattern(email), ok) << email.substr(0, 40);
    }
}

// Checks which marks each pair of names gets. An empty first name leaves both fields unmarked,
// even beside a good last name. Otherwise each filled field is judged alone: two characters pass,
// one fails, and an empty last name stays unmarked.
TEST(HomeDetailsForm, MarkersOfTheNameFields) {
    // Empty braces in the table set all four marks to false, meaning the field is shown as
    // untouched.
    struct Marks {
        bool error, correct, incorrect, red;
    };
    struct Case {
        const char* first;
        const char* last;
        Marks f;
        Marks l;
    };
    const Case cases[] = {
        {"", "", {}, {}},
        {"A", "", {true, false, true, true}, {}},
        {"Asha", "", {false, true, false, false}, {}},
        {"Asha", "R", {false, true, false, false}, {true, false, true, true}},
        {"Asha", "Rao", {false, true, false, false}, {false, true, false, false}},
        {"A", "Rao", {true, false, true, true}, {false, true, false, false}},
        {"", "Rao", {}, {}},
        // Characters, not bytes: two Devanagari letters are a name.
        {"\u0905\u0906", "\u0930", {false, true, false, false}, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.last);
        // Stays at zero in every row, since a check that is not forced only updates the marks.
        int sent = 0;
        DetailsForm form([&](const ProfileChange&) { ++sent; });
        form.SetFirstName(c.first);
        form.SetLastName(c.last);
        // A wrong address on purpose: the name check must neither complain about it nor send
        // anything.
        form.SetEmail("not an e-mail");
        form.CheckuserName(false);
        const auto& v = form.view();
        const auto check = [](const NameFieldMarkers& m, const Marks& want) {
            EXPECT_EQ(m.errorVisible, want.error);
            EXPECT_EQ(m.correctVisible, want.correct);
            EXPECT_EQ(m.incorrectVisible, want.incorrect);
            EXPECT_EQ(m.redBorderVisible, want.red);
            // The message matters only while the error is visible; at other times its text is left
            // open.
            if (want.error) {
                EXPECT_EQ(m.errorText, "Minimum 2 characters");
            }
        };
        check(v.firstNameMarkers, c.f);
        check(v.lastNameMarkers, c.l);
        EXPECT_FALSE(v.emailErrorVisible);
        EXPECT_EQ(sent, 0);
    }
}

// Walks one form through a missing, a wrong and a right address, then through a name that is too
// short. The steps build on each other, as the form keeps its fields and marks between them.
TEST(HomeDetailsForm, NextSendsAMatchingEmailOnly) {
    std::vector<ProfileChange> sent;
    DetailsForm form([&](const ProfileChange& change) { sent.push_back(change); });
    int changes = 0;
    form.OnViewChanged([&] { ++changes; });

    form.SetFirstName("Asha");
    form.SetLastName("Rao");
    EXPECT_FALSE(form.view().nextInteractable);  // no e-mail yet
    // Pressing while the button is disabled must do nothing, so the form does not rely on the
    // screen to block the press.
    form.PressNext();
    EXPECT_TRUE(sent.empty());

    form.SetEmail("parent@example");
    // The button needs two valid names and some address, not a matching one. The pattern is
    // applied only when it is pressed, which lets the user see the error.
    EXPECT_TRUE(form.view().nextInteractable);
    form.PressNext();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(form.view().emailErrorVisible);
    EXPECT_TRUE(form.view().emailRedBorderVisible);
    // The e-mail markers stay through a name check, and go with a new e-mail.
    form.CheckuserName(false);
    EXPECT_TRUE(form.view().emailErrorVisible);
    form.SetEmail("parent@example.org");
    EXPECT_FALSE(form.view().emailErrorVisible);

    // The names were typed once and must still be there after the failed attempt, and exactly one
    // change goes out.
    form.PressNext();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first_name, "Asha");
    EXPECT_EQ(sent[0].last_name, "Rao");
    EXPECT_EQ(sent[0].user_email, "parent@example.org");
    // The form fills in this text itself and leaves the avatar empty, so the change carries only
    // names and address.
    EXPECT_EQ(sent[0].message, "Username");
    EXPECT_TRUE(sent[0].avatar.empty());
    EXPECT_GT(changes, 0);

    // A one-letter name is never sent, even when the check is forced.
    form.SetLastName("R");
    // The address is still valid here, so the short last name alone disables the button.
    EXPECT_FALSE(form.view().nextInteractable);
    form.CheckuserName(true);
    // The count stays at 1: forcing the check does not get round the length rule.
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace zr
