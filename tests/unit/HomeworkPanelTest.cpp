// The homework panel on the home screen's hooks: the real API client on
// scripted HTTP, preferences in memory, virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/ChapterPictureCache.h"
#include "core/SoundPrefs.h"
#include "data/json/JsonWriter.h"
#include "home/HomeworkPanel.h"
#include "home/SubjectChapterScreen.h"
#include "support/FakeImageLoader.h"
#include "support/FakeWebView.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

using test::ScriptedHttpClient;

// Builds a chapter as the content feed has it. Its slug is "ch-" plus the id and its topic ids run
// from "-t1", the same scheme Played uses, so content and progress join on equal strings.
// MakeChapter("c", 4) gives slug "ch-c" and topics c-t1 to c-t4.
ContentHandler::Chapter MakeChapter(const std::string& id, int islands) {
    ContentHandler::Chapter c;
    c.chapter_id = id;
    c.chapter_name = "Chapter " + id;
    c.slug = "ch-" + id;
    c.subject_id = "sci";
    c.subject_name = "Science";
    for (int i = 1; i <= islands; ++i) {
        ContentHandler::Topic t;
        t.topic_id = id + "-t" + std::to_string(i);
        t.topic_name = "Island " + std::to_string(i);
        c.topic.push_back(t);
    }
    return c;
}

// Builds the student's record for the same chapter. noOfIsland holds the chapter's full size,
// while topic entries exist just for the first `played` islands, so Played("c", 4, 2) records c-t1
// and c-t2 of four.
MainUserData::Chapter Played(const std::string& id, int islands, int played, int wealth = 0) {
    MainUserData::Chapter c;
    c.chapterId = id;
    c.slug = "ch-" + id;
    c.noOfIsland = islands;
    c.knowledge_wealth = wealth;
    for (int i = 1; i <= played; ++i) {
        MainUserData::Topic t;
        t.topicId = id + "-t" + std::to_string(i);
        t.learning_currency = i == 1 ? 0 : 60;  // a currency of 0 is still a play
        c.topic.push_back(t);
    }
    return c;
}

// Ties the panel to a home screen over one shared session, so a test drives the home screen and
// reads the result from the panel's view. Members are built in the order written and destroyed in
// reverse: the sounds need the audio before them, and the panel, which refers to the home screen,
// has to go first.
struct HomeworkHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    test::FakeImageLoader images{&clock};
    ChapterPictureCache pictures;
    test::FakeWebView web;
    std::unique_ptr<SubjectChapterScreen> home;
    std::unique_ptr<HomeworkPanel> panel;

    // The session, the progress and the revise marker are filled in before the home screen is
    // opened, so its first pass already sees them.
    HomeworkHarness() {
        ContentHandler::Subject science;
        science.subject_id = "sci";
        science.subject_name = "Science";
        science.slug = "science-vi";
        for (const char* id : {"a", "b", "c", "d"}) science.chapter.push_back(MakeChapter(id, 4));
        ContentHandler::Subject maths;
        maths.subject_id = "m";
        maths.subject_name = "Maths";
        maths.slug = "maths-vi";
        // Science comes second, so finding chapters a to d takes a real match on the subject
        // rather than the first entry.
        session.currentContentData.content.subjects = {maths, science};

        // a finished, b every island and the revise island, c two islands, d never.
        MainUserData::SubjectDetail detail;
        detail.subjectId = "sci";
        detail.subjectName = "Science";
        detail.chapter = {Played("a", 4, 4, 80), Played("b", 4, 4), Played("c", 4, 2)};
        session.currentUserData.subjectDetails = {detail};
        // Chapter b gets the marker but no wealth, and chapter a the wealth but no marker. The
        // expected 4/5 for b and 5/5 for a show that the marker alone does not add the fifth step.
        prefs.SetString(APIHandler::ReviseMarkerKey(test::kMobile, "ch-b"), "Revised");

        home = std::make_unique<SubjectChapterScreen>(HomeServices{
            session, api(), analytics, sounds, ui, ui, ui, clock, clock, images, pictures});
        home->dashboardPage().SetView(&web);
        // Made after the home screen because it takes a reference to it. This is the one link
        // between the two: later the tests call the home screen and the panel's view changes.
        panel = std::make_unique<HomeworkPanel>(
            HomeworkServices{session, api(), analytics, clock, images, pictures}, *home);
        home->Open();
    }
    // Shows the panel as the carousel card does, with this answer.
    void ShowPanel(HttpResponse answer) {
        // The answer is queued before the screen is entered, so the homework request finds it
        // waiting. The view is worth reading once Run has returned.
        http.Enqueue(std::move(answer));
        home->GetToHomeworkScene();
        Run();
    }
    const HomeworkPanelView& view() const { return panel->view(); }
    // Counts exact name matches over the whole life of the harness, so a test with several steps
    // sees the sum of them.
    size_t Count(const std::string& event) const {
        const auto names = analyticsClient.Names();
        return static_cast<size_t>(std::count(names.begin(), names.end(), event));
    }
};

// Writes a JSON array of assigned chapters. The names start with "Assigned" where the feed's start
// with "Chapter", so a check on the name also tells which source the panel showed.
std::string Chapters(std::initializer_list<const char*> ids) {
    std::string list;
    for (const char* id : ids) {
        if (!list.empty()) list += ",";
        list += R"({"chapter_id":")" + std::string(id) + R"(","chapter_name":"Assigned )" + id +
                R"(","image_url":"https://img.test/)" + id + R"(.svg","subject_id":"sci"})";
    }
    return "[" + list + "]";
}

// `items` is a run of JSON objects already joined by commas, without brackets; an empty string
// gives an empty body list.
std::string Answer(const std::string& items) {
    return R"({"statusCode":200,"body":[)" + items + "]}";
}

TEST(HomeworkPanel, ChapterAndIslandElementsShowTheStudentsProgress) {
    HomeworkHarness h;
    const std::string chapters =
        R"({"homework_type":"chapters","teacher_name":"Ms. Mehta","dueDate_time":"2024-03-05T10:00:00","chapters":)" +
        Chapters({"a", "b", "c", "d"}) + "}";
    // The chapter has c-t1 played and c-t3 not, so one item yields both a completed island and an
    // open one. The teacher is null here to cover the missing name.
    const std::string topics =
        R"({"homework_type":"topics","teacher_name":null,"dueDate_time":"2024-12-31","subject_id":"sci","chapters":)" +
        Chapters({"c"}) +
        R"(,"topics":[{"topic_id":"c-t1","topic_name":"Island 1","chapter_id":"c"},
                      {"topic_id":"c-t3","topic_name":"Island 3","chapter_id":"c"}]})";
    // A type that makes no element, placed between the other two so that skipping it must not end
    // the walk through the list.
    const std::string other = R"({"homework_type":"videos","teacher_name":"Mr. X"})";
    h.ShowPanel(ScriptedHttpClient::Ok(Answer(chapters + "," + other + "," + topics)));

    const auto& v = h.view();
    EXPECT_FALSE(v.emptyMessageVisible);
    ASSERT_EQ(v.elements.size(), 6u) << "four chapters, two islands, nothing for videos";
    struct Expected {
        const char* name;
        const char* pill;
        bool barVisible;
        float fill;
        bool textVisible;
        const char* text;
    };
    // The total is the four islands plus one more step, hence 5. Chapter c has two islands played,
    // so 2/5 and a fill of 0.4; chapter a reaches 5/5 with four islands and a wealth of 80.
    const Expected expected[] = {
        {"Assigned a", "Chapter", true, 1.0f, true, "5/5 Islands completed"},  // finished
        {"Assigned b", "Chapter", true, 0.8f, true, "4/5 Islands completed"},  // revise played
        {"Assigned c", "Chapter", true, 0.4f, true, "2/5 Islands completed"},
        {"Assigned d", "Chapter", true, 0.0f, true, "0/5 Islands completed"},
        {"Island 1", "Topic", false, 0.0f, true, "its completed"},
        {"Island 3", "Topic", false, 0.0f, false, ""},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& e = v.elements[i].element;
        EXPECT_TRUE(v.elements[i].available);
        EXPECT_EQ(e.chapterName, expected[i].name);
        EXPECT_EQ(e.pillText, expected[i].pill);
        EXPECT_EQ(e.chapterProgressObjVisible, expected[i].barVisible);
        // Island elements hide the bar, so their fill carries no meaning and is left unchecked.
        if (expected[i].barVisible) {
            EXPECT_FLOAT_EQ(e.progressFill, expected[i].fill);
        }
        EXPECT_EQ(e.progressTextVisible, expected[i].textVisible);
        EXPECT_EQ(e.progressText, expected[i].text);
        EXPECT_TRUE(e.clickable);
    }
    EXPECT_EQ(v.elements[0].element.chapterDescription, "By Ms. Mehta\nDue Date - Mar 5, 2024");
    // A null teacher leaves the name blank but keeps the line, so the due date stays on the second
    // row.
    EXPECT_EQ(v.elements[4].element.chapterDescription, "By \nDue Date - Dec 31, 2024");
    // One event for the page, though the answer held three homework items.
    EXPECT_EQ(h.Count("kriv_homework_page_load"), 1u);
    EXPECT_EQ(h.Count("kriv_feedcard_cta"), 1u);
    EXPECT_FALSE(h.ui.overlay);

    // An island element opens the chapter at that island, through the content
    // subject's name.
    h.prefs.SetString(APIHandler::ChapterKey("ch-c", "en"), ToJson(MakeChapter("c", 4)));
    // Set to the other subject first, so the check for "sci" below proves that the click switched
    // it.
    h.session.subjectID = "m";
    h.panel->Click(5);
    h.Run();
    EXPECT_EQ(h.session.subjectID, "sci");
    EXPECT_EQ(h.session.currentSubjectName, "Science");
    EXPECT_EQ(h.session.currentChapterID, "c");
    // The number is the island's place in the chapter, counted from 1. In the homework's own list
    // c-t3 is second.
    EXPECT_EQ(h.session.currentLevelNumber, 3);
    EXPECT_TRUE(h.session.directIslandCurrentLevelNumber);
    const auto& topic = h.analyticsClient.Last("kriv_homework_topic_cta");
    EXPECT_EQ(test::RecordingAnalytics::Value(topic.properties, "topic_name"), "Island 3");
    EXPECT_EQ(h.ui.scenes.back(), SceneName::IslandScreen);

    // A chapter element opens its chapter.
    h.prefs.SetString(APIHandler::ChapterKey("ch-d", "en"), ToJson(MakeChapter("d", 4)));
    h.panel->Click(3);
    h.Run();
    EXPECT_EQ(h.session.currentChapterID, "d");
    // Opening a whole chapter must clear the 3 left by the island click before it.
    EXPECT_EQ(h.session.currentLevelNumber, 0);
    EXPECT_EQ(h.Count("kriv_homework_chapter_cta"), 1u);
}

// An empty list, an absent body and a null body all count as no homework. The card's own event is
// still sent once, since it does not depend on what the answer holds.
TEST(HomeworkPanel, EmptyListShowsItsMessageWithoutThePageEvent) {
    for (const char* answer : {R"({"statusCode":200,"body":[]})", R"({"statusCode":200})",
                               R"({"statusCode":200,"body":null})"}) {
        SCOPED_TRACE(answer);
        // A new harness for each answer keeps the event counts from adding up across rounds.
        HomeworkHarness h;
        h.ShowPanel(ScriptedHttpClient::Ok(answer));
        EXPECT_TRUE(h.view().emptyMessageVisible);
        EXPECT_EQ(h.view().emptyMessage, HomeworkPanel::kEmptyMessage);
        EXPECT_TRUE(h.view().elements.empty());
        EXPECT_EQ(h.Count("kriv_homework_page_load"), 0u);
        EXPECT_EQ(h.Count("kriv_feedcard_cta"), 1u);
    }
}

// The subject is in the feed and the chapter is not, so it is the chapter lookup that fails. Both
// kinds of homework stay listed with a reason in place of progress, and clicking them must change
// no scene and send no click event.
TEST(HomeworkPanel, ChapterNoLongerInTheFeedIsShownButCannotBeOpened) {
    HomeworkHarness h;
    const std::string gone =
        R"({"homework_type":"chapters","teacher_name":"Ms. Mehta","dueDate_time":"soon","chapters":)" +
        Chapters({"zz"}) + "}";
    const std::string goneIslands =
        R"({"homework_type":"topics","subject_id":"sci","chapters":)" + Chapters({"zz"}) +
        R"(,"topics":[{"topic_id":"zz-t1","topic_name":"Lost island","chapter_id":"zz"}]})";
    h.ShowPanel(ScriptedHttpClient::Ok(Answer(gone + "," + goneIslands)));
    const auto& v = h.view();
    ASSERT_EQ(v.elements.size(), 2u);
    for (const auto& e : v.elements) {
        EXPECT_FALSE(e.available);
        EXPECT_EQ(e.unavailableText, HomeworkPanel::kNotInSyllabus);
        EXPECT_FALSE(e.element.clickable);
        EXPECT_FALSE(e.element.progressTextVisible);
    }
    // A date that cannot be read is shown as written.
    EXPECT_EQ(v.elements[0].element.chapterDescription, "By Ms. Mehta\nDue Date - soon");
    // Earlier steps may have recorded scenes, so the clicks are judged by the count not growing.
    const size_t scenes = h.ui.scenes.size();
    h.panel->Click(0);
    h.panel->Click(1);
    h.Run();
    EXPECT_EQ(h.ui.scenes.size(), scenes);
    EXPECT_EQ(h.Count("kriv_homework_chapter_cta") + h.Count("kriv_homework_topic_cta"), 0u);
}

TEST(HomeworkPanel, FailureKeepsWhatWasShownOrSaysSo) {
    HomeworkHarness h;
    // Nothing has been shown yet, so the failure has to be told in words, and not as an empty
    // list.
    h.ShowPanel(ScriptedHttpClient::Failure("Request timeout"));
    EXPECT_TRUE(h.view().failedVisible);
    EXPECT_EQ(h.view().failedText, HomeworkPanel::kFailedText);
    EXPECT_FALSE(h.view().emptyMessageVisible);
    EXPECT_FALSE(h.ui.overlay);

    h.home->BackFromHomeworkScreen();
    h.ShowPanel(ScriptedHttpClient::Ok(
        Answer(R"({"homework_type":"chapters","chapters":)" + Chapters({"a"}) + "}")));
    ASSERT_EQ(h.view().elements.size(), 1u);
    // A good answer takes the earlier failure text away.
    EXPECT_FALSE(h.view().failedVisible);

    // An unreadable answer later leaves the list as it was.
    h.home->BackFromHomeworkScreen();
    // This is not JSON, and a list is already on screen: the old element stays and no failure text
    // covers it.
    h.ShowPanel(ScriptedHttpClient::Ok("<html>"));
    EXPECT_EQ(h.view().elements.size(), 1u);
    EXPECT_FALSE(h.view().failedVisible);
}

TEST(HomeworkPanel, DueDatesAreWrittenOnTheLocalCalendar) {
    test::VirtualScheduler clock{test::kTestNowMillis};
    // 19800 seconds, which is UTC+05:30. A time with a zone is moved to this offset before its day
    // is taken; one without a zone is read as local already.
    clock.SetLocalOffset(5 * 3600 + 1800);
    // 20:00Z plus 5:30 is 01:30 on the next day, while 20:00+05:30 is 14:30Z and comes back to
    // 20:00 on the same day. Outer spaces, a space instead of the T and fractions of a second are
    // accepted too.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-05T10:00:00", "Mar 5, 2024"},       {"2024-03-05", "Mar 5, 2024"},
        {" 2024-02-29 23:30 ", "Feb 29, 2024"},       {"2024-11-30T10:00:00.000", "Nov 30, 2024"},
        {"2024-03-05T20:00:00Z", "Mar 6, 2024"},       // 01:30 on the 6th in India
        {"2024-03-05T20:00:00+05:30", "Mar 5, 2024"},  // already local
        {"2024-01-01T00:00:00-0100", "Jan 1, 2024"},   // 06:30 local
    };
    for (const auto& [text, shown] : cases) {
        // value_or turns a failed parse into a readable mismatch instead of an exception from
        // value().
        EXPECT_EQ(HomeworkPanel::FormatDueDate(text, clock).value_or("(none)"), shown) << text;
    }
    // Rejected as a whole rather than adjusted: 2023 has no February 29, there is no month 13 or
    // hour 25, and text after the Z spoils an otherwise good date. The panel then shows the text
    // as it was sent.
    for (const char* bad : {"", "soon", "2023-02-29", "2024-13-01", "2024-03-05T25:00",
                            "2024-03-05Tnoon", "05/03/2024", "2024-03-05T10:00:00Zulu"}) {
        EXPECT_FALSE(HomeworkPanel::FormatDueDate(bad, clock).has_value()) << bad;
    }
}

}  // namespace
}  // namespace zr
