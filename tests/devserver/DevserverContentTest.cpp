// Content: feeds, chapters, homework, quizzes and the assets they point at.

#include <set>

#include "DevserverFixture.h"
#include "data/records/ContentHandler.h"
#include "data/records/Homework.h"
#include "data/records/QuizData.h"

namespace zr::test {
namespace {

class DevserverContent : public DevserverTest {
  protected:
    // Fetches one feed, checks its status and returns the body whatever the status was, so a
    // caller that expects 404 can ignore the result. The checks are EXPECT because ASSERT works
    // only in functions returning void. The board goes into the query as given, so callers pass it
    // percent-encoded.
    std::string Feed(const std::string& family, const std::string& board, const std::string& grade,
                     int expectedStatus, const std::string& lang = "en") {
        auto r = GetSigned(family + "?disableConcepts=true&boardId=" + board + "&gradeId=" + grade +
                           "&schoolId=1&language=" + lang + "&platform=web");
        EXPECT_TRUE(r);
        EXPECT_EQ(r->status, expectedStatus) << family << " " << grade << ": " << r->body;
        return r->body;
    }
};

TEST_F(DevserverContent, FeedMergesTheIndexFilesAndLeavesOutConceptsAndTreasures) {
    auto feed =
        FromJson<ContentHandler::Root>(Feed("/feed/learning", "Sunrise%20Board", "VI", 200));
    ASSERT_TRUE(feed) << feed.error();
    ASSERT_EQ(feed->content.subjects.size(), 2u) << "one subject from each index file";
    EXPECT_EQ(feed->content.subjects[0].slug, "maths-vi");
    EXPECT_EQ(feed->content.subjects[1].slug, "science-vi");
    // at() throws when there is no chapter, which fails the test instead of reading past the end.
    const auto& chapter = feed->content.subjects[0].chapter.at(0);
    EXPECT_EQ(feed->content.subjects[0].totalChaptersCount, 1);
    EXPECT_EQ(chapter.slug, "fractions-basics");
    // The address must begin with the base URL of this server's configuration, which changes with
    // its port.
    EXPECT_EQ(chapter.image_url,
              server_->config().content_assets_base_url + "chapters/en/fractions-basics.svg");
    // The topics themselves stay in the feed. Only their concepts and the chapter's treasures are
    // empty, as the query says disableConcepts=true.
    ASSERT_EQ(chapter.topic.size(), 2u);
    EXPECT_TRUE(chapter.topic[0].concept_.empty());
    EXPECT_TRUE(chapter.treasure.empty());

    auto primary =
        FromJson<ContentHandler::Root>(Feed("/feed-primary/learning", "Sunrise%20Board", "5", 200));
    ASSERT_EQ(primary->content.subjects.at(0).chapter.size(), 1u)
        << "the chapter the index names without a file is left out";
    // Each grade family on its own path; a syllabus the school does not offer is unknown.
    Feed("/feed/learning", "Sunrise%20Board", "5", 404);
    // The same two grades as in the successful requests above, each sent to the other family's
    // path.
    Feed("/feed-primary/learning", "Sunrise%20Board", "VI", 404);
    Feed("/feed/learning", "Moon%20Board", "VI", 404);
    // Offered by the school but without sample content: an empty feed.
    EXPECT_TRUE(
        FromJson<ContentHandler::Root>(Feed("/feed/learning", "Lotus%20Board", "VI", 200, "hi"))
            ->content.subjects.empty());
}

// The chapter request returns what the feed leaves out: ten treasures and the four concepts of the
// first topic.
TEST_F(DevserverContent, ChapterIsWholeWithAssetAddressesFilledIn) {
    auto r = GetSigned("/chapter/fractions-basics?language=en&userType=student");
    ASSERT_EQ(r->status, 200) << r->body;
    auto chapter = FromJson<ContentHandler::Chapter>(r->body);
    ASSERT_TRUE(chapter) << chapter.error();
    EXPECT_EQ(chapter->treasure.size(), 10u);
    ASSERT_EQ(chapter->topic.at(0).concept_.size(), 4u);
    const auto& concept0 = chapter->topic[0].concept_[0];
    // The expected addresses are built from the configured base, and the same picture is checked
    // at two depths, on a concept and on a question inside it.
    const std::string pictures = server_->config().content_assets_base_url + "pictures/";
    EXPECT_EQ(concept0.concept_image, pictures + "number-line.svg");
    EXPECT_EQ(concept0.question.at(0).question_image, pictures + "number-line.svg");
    // Searching the raw body covers every field at once, including those that the record type does
    // not read.
    EXPECT_EQ(r->body.find("{ASSETS}"), std::string::npos);

    // A chapter is found only under the path of its own family and in a language it exists in.
    // Each 404 below changes one of these, or names a slug that does not exist.
    EXPECT_EQ(GetSigned("/chapter-primary/counting-fun?language=en&userType=student")->status, 200);
    EXPECT_EQ(GetSigned("/chapter/counting-fun?language=en&userType=student")->status, 404);
    EXPECT_EQ(GetSigned("/chapter-primary/fractions-basics?language=en&userType=student")->status,
              404);
    EXPECT_EQ(GetSigned("/chapter/fractions-basics?language=hi&userType=student")->status, 404);
    EXPECT_EQ(GetSigned("/chapter/no-such-chapter?language=en&userType=student")->status, 404);
}

// The whole file is fetched first, and its 1024 bytes are then the reference for the partial
// answers.
TEST_F(DevserverContent, AssetsServeVideosWithRangesAndThePictures) {
    const std::string base = "/assets/";
    auto whole = client_->Get(
        (base + "ref-vi-frac-1/cn-vi-frac-1-2/encoded/what-is-a-fraction.webm").c_str());
    ASSERT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/webm");
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    ASSERT_EQ(whole->body.size(), 1024u);

    // Both ends of a byte range are inclusive, so 100-199 is 100 bytes and matches substr(100,
    // 100).
    auto part = client_->Get(
        (base + "ref-vi-frac-1/cn-vi-frac-1-2/encoded/what-is-a-fraction.webm").c_str(),
        {{"Range", "bytes=100-199"}});
    ASSERT_EQ(part->status, 206);
    EXPECT_EQ(part->body, whole->body.substr(100, 100));
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 100-199/1024");
    // A range without an end runs to the last byte: from 1000 of 1024 that leaves 24 bytes.
    auto tail = client_->Get(
        (base + "ref-vi-frac-1/cn-vi-frac-1-2/encoded/what-is-a-fraction.webm").c_str(),
        {{"Range", "bytes=1000-"}});
    EXPECT_EQ(tail->body, whole->body.substr(1000));

    // Paths below /assets/ with the status each must get. The refused ones include a step out of
    // the pictures folder with "..", which must not reach the index file.
    const std::pair<std::string, int> paths[] = {
        {"pictures/number-line.svg", 200},
        {"chapters/en/fractions-basics.svg", 200},
        {"school/logo.svg", 200},
        {"ref-vi-frac-1/cn-vi-frac-1-2/hi/encoded/what-is-a-fraction.webm",
         404},  // no Hindi chapter
        {"ref-vi-frac-1/cn-vi-frac-2-1/encoded/what-is-a-fraction.webm",
         404},  // another topic's concept
        {"ref-vi-frac-2/cn-vi-frac-2-1/encoded/comparing-fractions.webm", 404},  // not made yet
        {"pictures/../index-alpha.json", 404},
        {"chapters/en/nothing.svg", 404},
    };
    for (const auto& [path, status] : paths) {
        auto r = client_->Get((base + path).c_str());
        EXPECT_EQ(r->status, status) << path;
        // The rows with status 200 are all SVG pictures, so one type fits them. A new row for
        // another kind of file needs its own expected type.
        if (status == 200) {
            EXPECT_EQ(r->get_header_value("Content-Type"), "image/svg+xml") << path;
        }
    }
    auto store = client_->Get("/store/details?id=org.zozurud.app");
    EXPECT_EQ(store->status, 200);
    EXPECT_NE(store->body.find("org.zozurud.app"), std::string::npos);
}

// Answers of every shape, with and without a body (HEAD, an unsatisfiable
// range, 204), follow each other on one kept-alive connection, none left waiting.
TEST_F(DevserverContent, AnswersOfEveryShapeFollowEachOtherOnOneConnection) {
    // With 3 s to read, an answer whose end the client cannot find becomes a failed result instead
    // of a long wait.
    client_->set_read_timeout(3, 0);
    const std::string video =
        "/assets/ref-vi-frac-1/cn-vi-frac-1-2/encoded/what-is-a-fraction.webm";
    struct Case {
        std::string method;
        std::string path;
        TestHeaders headers;
        int status;
        long bodySize;  // -1: any
    };
    // The order matters: answers without a body stand directly before others, so a stray body byte
    // or a wrong length would spoil the reading of the next answer on the connection.
    const Case cases[] = {
        {"HEAD", video, {}, 200, 0},
        {"GET", video, {{"Range", "bytes=5000-"}}, 416, -1},
        {"GET", "/assets/no/such/thing.webm", {}, 404, -1},
        {"HEAD", "/store/details?id=org.zozurud.app", {}, 200, 0},
        {"GET", "/generate_204", {}, 204, 0},
        {"GET", video, {{"Range", "bytes=0-9"}}, 206, 10},
        {"GET", video, {}, 200, 1024},
    };
    // The second round also puts the HEAD request right after the full 1024-byte answer that
    // closes the list.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            // HEAD needs its own call, since its answer may announce a length although no body
            // follows.
            auto r = c.method == "HEAD" ? client_->Head(c.path.c_str(), c.headers)
                                        : client_->Get(c.path.c_str(), c.headers);
            ASSERT_TRUE(r) << c.method << " " << c.path << ": " << r.error();
            EXPECT_EQ(r->status, c.status) << c.method << " " << c.path;
            // The 416 and 404 rows carry -1, so the text of an error may change without breaking
            // this test.
            if (c.bodySize >= 0) {
                EXPECT_EQ(static_cast<long>(r->body.size()), c.bodySize)
                    << c.method << " " << c.path;
            }
        }
    }
}

TEST_F(DevserverContent, HomeworkAssignsAChapterAndIslandsWithTeachersAndDueDates) {
    auto r = GetSigned(
        "/feed/student-chapter-homework?boardName=Sunrise%20Board&gradeName=VI"
        "&language=en&size=50&schoolId=1&user_id=1");
    ASSERT_EQ(r->status, 200) << r->body;
    auto hw = FromJson<Homework::Root>(r->body);
    ASSERT_TRUE(hw) << hw.error();
    ASSERT_EQ(hw->body.size(), 2u);
    // The order of the entries is part of the check: the chapter homework comes first, the islands
    // second.
    const auto& chapters = hw->body[0];
    EXPECT_EQ(chapters.homework_type, "chapters");
    EXPECT_EQ(chapters.chapters.at(0).chapter_id, "ch-vi-frac");
    EXPECT_EQ(chapters.chapters[0].subject_id, "sub-maths-vi");
    EXPECT_FALSE(chapters.teacher_name.empty());
    const auto& islands = hw->body[1];
    EXPECT_EQ(islands.homework_type, "topics");
    EXPECT_EQ(islands.subject_id, "sub-science-vi");
    ASSERT_FALSE(islands.topics.empty());
    // A topic must point at the same chapter that its homework entry names, or the two could not
    // be matched up.
    EXPECT_EQ(islands.topics[0].chapter_id, islands.chapters.at(0).chapter_id);
    // yyyy-MM-ddTHH:mm:ss
    ASSERT_EQ(islands.dueDate_time.size(), 19u);
    EXPECT_EQ(islands.dueDate_time[10], 'T');
    // The format has a fixed width and runs from year to second, so comparing the texts compares
    // the times: "2030-01-09T..." sorts before "2030-01-10T...". The islands are therefore due
    // before the chapter.
    EXPECT_LT(islands.dueDate_time, chapters.dueDate_time);

    // The same request with size=1 returns one of the two entries, so size limits the list.
    EXPECT_EQ(FromJson<Homework::Root>(
                  GetSigned("/feed/student-chapter-homework?boardName=Sunrise%20Board"
                            "&gradeName=VI&language=en&size=1&schoolId=1&user_id=1")
                      ->body)
                  ->body.size(),
              1u);
    // A board without homework gives a readable answer with an empty list, not an error.
    EXPECT_TRUE(
        FromJson<Homework::Root>(GetSigned("/feed/student-chapter-homework?boardName=Lotus%20Board"
                                           "&gradeName=VI&language=hi&size=50&schoolId=1&user_id=1")
                                     ->body)
            ->body.empty());
    // A size that is not a number is refused with 400 instead of being replaced by a default.
    EXPECT_EQ(GetSigned("/feed/student-chapter-homework?boardName=Sunrise%20Board&gradeName=VI"
                        "&language=en&size=many")
                  ->status,
              400);
}

TEST_F(DevserverContent, QuizzesReadAsTheApplicationReadsThem) {
    auto r = GetSigned("/feed/assessment?user_id=1&grade=VI&schoolId=1&userType=student&limit=100");
    ASSERT_EQ(r->status, 200);
    auto list = FromJson<QuizPreviewData::Root>(r->body);
    ASSERT_TRUE(list) << list.error();
    // One rail for each subject, in a fixed order.
    ASSERT_EQ(list->rails.size(), 2u);
    EXPECT_EQ(list->rails[0].title, "Maths");
    EXPECT_EQ(list->rails[1].title, "Science");
    const auto& card = list->rails[0].data.at(0);
    // The request names the grade as "VI", while the card carries it as the number 6.
    EXPECT_EQ(card.grade, 6);
    EXPECT_FALSE(card.questions.empty());

    // Collected over all quizzes of all rails, so the checks after the loops are about the sample
    // content as a whole. A single quiz need not contain every type.
    std::set<std::string> types, skills;
    bool latex = false;
    for (const auto& rail : list->rails) {
        for (const auto& c : rail.data) {
            // The id comes from the card in the list, so this also proves that each listed quiz
            // can be opened.
            auto q =
                GetSigned("/assessmentques?type=quiz&assessmentId=" + c._id + "&userType=student");
            ASSERT_EQ(q->status, 200);
            auto quiz = FromJson<QuizData::Root>(q->body);
            ASSERT_TRUE(quiz) << c._id << ": " << quiz.error();
            // The card and the quiz itself must agree on the number of questions.
            EXPECT_EQ(quiz->questions.size(), c.questions.size());
            for (const auto& question : quiz->questions) {
                // The two choice types keep their names and every other type counts as "free", so
                // renaming a free type does not break the set compared below.
                types.insert(question.type == "mcq" || question.type == "mcms" ? question.type
                                                                               : "free");
                skills.insert(question.bloomLevel);
                EXPECT_FALSE(question.lout.empty()) << question._id;
                // The answer is looked up by the question's type, so this fails when a question's
                // answers are filled in for a different type.
                EXPECT_FALSE(question.actualAnswers.GetAnswerString(question.type).empty())
                    << question._id;
                // has_latex is a text, not a bool, so it is compared with "true".
                latex = latex || question.additional_info.has_latex == "true";
            }
        }
    }
    // Equality of the sets asks for all three kinds: sample content that lost its last "mcms"
    // question would fail here.
    EXPECT_EQ(types, (std::set<std::string>{"mcq", "mcms", "free"}));
    EXPECT_TRUE(latex);
    // Counts distinct bloomLevel values, so many questions of one level do not help.
    EXPECT_GE(skills.size(), 4u);
    // An unknown quiz id is a 404, whereas a grade without quizzes, as in the next check, is a
    // normal answer with no rails.
    EXPECT_EQ(GetSigned("/assessmentques?type=quiz&assessmentId=nothing&userType=student")->status,
              404);
    EXPECT_TRUE(
        FromJson<QuizPreviewData::Root>(
            GetSigned("/feed/assessment?user_id=1&grade=IX&schoolId=1&userType=student&limit=100")
                ->body)
            ->rails.empty());
}

}  // namespace
}  // namespace zr::test
