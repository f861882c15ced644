/*
 * Fills a store with made-up students and a plausible history of play for them. SeedSchool works
 * through the table of students under the store's exclusive section, registers those not yet there
 * and asks SampleStatements for each one's islands and treasures. These are built as JSON and read
 * back through CheckStatement, so that only statements passing that check are inserted. Chance
 * comes from a generator seeded by the student's place in the table. Login codes are issued
 * separately and touch only the AuthStore.
 */
#include "Seed.h"

#include <cmath>
#include <random>

#include "AuthStore.h"
#include "Json.h"
#include "Lrs.h"
#include "School.h"
#include "Store.h"
#include "Syllabus.h"
#include "Users.h"
#include "data/records/MainSavedData.h"

namespace zr::devserver {

namespace {

// The two play counts are read in sequence: with 2 and 1, chapters 0 and 1 are played whole and
// one island of chapter 2 follows. When both are 0 the student is registered without statements.
struct SampleStudent {
    const char* mobile;
    const char* first;
    const char* last;
    const char* avatar;
    const char* email;
    const char* board;
    const char* grade;
    const char* lang;
    int chaptersWithTreasure;  // whole chapters played, treasure included
    int moreIslands;           // islands of the next chapter
    int skill;                 // 0 to 3: how quick and how right
};

// The order matters: a row's position decides its random seed, so a row put in the middle changes
// the play generated for those after it.
constexpr SampleStudent kStudents[] = {
    {"9000000001", "Aarav", "Sharma", "I", "aarav.parent@example.com", "Sunrise Board", "VI", "en",
     2, 1, 3},
    {"9000000002", "Diya", "Patel", "II", "diya.parent@example.com", "Sunrise Board", "VI", "en", 1,
     2, 2},
    {"9000000003", "Kabir", "Singh", "III", "kabir.parent@example.com", "Sunrise Board", "VI", "en",
     1, 0, 1},
    {"9000000004", "Meera", "Iyer", "IV", "meera.parent@example.com", "Sunrise Board", "5", "en", 1,
     1, 2},
    {"9000000005", "Rohan", "Gupta", "V", "rohan.parent@example.com", "Sunrise Board", "5", "en", 0,
     2, 1},
    {"9000000006", "Ananya", "Rao", "VI", "ananya.parent@example.com", "Lotus Board", "VI", "en", 1,
     1, 3},
    {"9000000007", "Ishaan", "Verma", "VII", "ishaan.parent@example.com", "Sunrise Board", "5",
     "hi", 1, 0, 2},
    // Ready-made: registered, no progress yet, signs in with a login code.
    {kReadyLoginCode.data(), "Zoya", "Khan", "VIII", "zoya.parent@example.com", "Sunrise Board",
     "VI", "en", 0, 0, 0},
};

constexpr float kReadSeconds = 10.0f;    // timeToReadTheQuestion
constexpr float kAnswerSeconds = 50.0f;  // timePerQuestion - timeToReadTheQuestion

// Gives 0 to 10 points for speed, with full points up to an average of 10 seconds. Four answers
// taking 60.25 seconds are rounded to 60, average 15, and give 10 * (50 - 5) / 50 = 9. `seconds`
// must not be empty, since its size is the divisor. A treasure without a right answer earns
// nothing, however quick.
float TimeEfficiency(int right, const std::vector<float>& seconds, bool island) {
    if (right == 0 && !island) return 0.0f;
    float sum = 0.0f;
    for (const float s : seconds) sum += s;
    const float average = std::nearbyint(sum) / static_cast<float>(seconds.size());
    return std::min(10.0f, 10.0f * (kAnswerSeconds - (average - kReadSeconds)) / kAnswerSeconds);
}

// The answers of one island or treasure. The four vectors run in parallel, one entry per answer
// given, so a question answered wrong and its repeat take two entries.
struct Round {
    std::vector<std::string> ids, correct, given;
    std::vector<float> seconds;
    int wrong = 0;
    int right = 0;
};

// Fills what islands and treasures have in common; the caller must still set the object's id, type
// and slug and the score.
MainSavedData::Root NewStatement(const UserRow& u, const ContentHandler::Chapter& chapter,
                                 const Round& round, int64_t when) {
    MainSavedData::Root s;
    s.actor = {std::to_string(u.id), u.first_name + " " + u.last_name, u.user_mobile};
    s.verb = "COMPLETED";
    s.learn_object.interaction_type = "true_false";
    s.learn_object.mappedChildObjectIds = round.ids;
    s.learn_object.correct_response = round.correct;
    s.learn_object.subjectID = chapter.subject_id;
    s.learn_object.subjectSlug = chapter.subject_slug;
    s.learn_object.chapterSlug = chapter.slug;
    s.learn_object.topicChapterID = chapter.chapter_id;
    const std::string t = FormatUtc(when, "%d-%m-%Y %H:%M:%S");
    s.context = {t,
                 t + "global",
                 t + "learning",
                 "",
                 static_cast<double>(u.grade_id),
                 u.board_name,
                 u.grade_name,
                 u.school_id};
    s.result.user_response = round.given;
    float total = 0.0f;
    for (const float sec : round.seconds) {
        s.result.time_per_question.push_back(static_cast<int32_t>(sec * 1000.0f));
        total += sec;
    }
    // Six seconds are added to the answering time: answers of 12.25 and 14.5 seconds give 32750
    // ms.
    s.result.duration = static_cast<int32_t>((total + 6.0f) * 1000.0f);
    s.result.completion = true;
    s.isSavedToserver = true;
    return s;
}

// Simulates one student's speed and mistakes. Both methods draw from the same generator, so an
// added or removed call changes every later draw for that student. `who` is held by reference and
// must outlive the player.
class Player {
  public:
    Player(const SampleStudent& who, int seed) : who_(who), rng_(static_cast<unsigned>(seed)) {}

    // Skill 3 takes 11 to 18 seconds and skill 0 takes 23 to 42, plus up to three quarters of a
    // second.
    float Seconds() {
        const int slow = 3 - who_.skill;
        return static_cast<float>(
                   std::uniform_int_distribution<int>(11 + 4 * slow, 18 + 8 * slow)(rng_)) +
               0.25f * static_cast<float>(std::uniform_int_distribution<int>(0, 3)(rng_));
    }
    // Skill 3 never slips; each level below adds one chance in ten, up to three in ten at skill 0.
    bool Slips() { return std::uniform_int_distribution<int>(0, 9)(rng_) < 3 - who_.skill; }

  private:
    const SampleStudent& who_;
    std::mt19937 rng_;
};

std::vector<std::string> SampleStatements(const UserRow& u, const SampleStudent& who,
                                          const Syllabus& syllabus, int64_t now, int seed) {
    std::vector<std::string> out;
    const SyllabusEntry* entry = syllabus.Find(who.board, who.grade, who.lang);
    // Without a syllabus for this board, grade and language there is nothing to play, and the
    // student simply has no history.
    if (entry == nullptr) return out;
    std::vector<const ContentHandler::Chapter*> chapters;
    for (const auto& subject : entry->subjects) {
        for (const auto& slug : subject.chapters) {
            if (const auto* c = syllabus.Chapter(who.lang, slug)) chapters.push_back(c);
        }
    }
    Player player(who, seed);
    // Play starts two weeks before `now`, and each statement moves the clock on, so a student's
    // statements are in time order.
    int64_t when = now - 14 * 24 * 3600;
    const auto flip = [](const std::string& a) { return a == "T" ? std::string("F") : "T"; };

    for (size_t ci = 0; ci < chapters.size(); ++ci) {
        const bool whole = static_cast<int>(ci) < who.chaptersWithTreasure;
        // The chapter right after the whole ones is played in part; nothing beyond it is touched.
        if (!whole && static_cast<int>(ci) > who.chaptersWithTreasure) break;
        const auto& chapter = *chapters[ci];
        const size_t islands =
            whole ? chapter.topic.size()
                  : std::min<size_t>(chapter.topic.size(), static_cast<size_t>(who.moreIslands));
        int32_t chapterCurrency = 0;
        for (size_t ti = 0; ti < islands; ++ti) {
            const auto& topic = chapter.topic[ti];
            Round r;
            // One question per concept; a slip is answered wrong and asked again.
            for (const auto& slide : topic.concept_) {
                if (slide.question.empty()) continue;
                const auto& q = slide.question.front();
                // Upper case is needed because flip compares with "T": a lower-case "t" would be
                // turned into "T", not into the wrong answer.
                const std::string answer = q.answer == "f" ? "F" : q.answer == "t" ? "T" : q.answer;
                // A slip counts only where the slide has a second question to ask; otherwise the
                // first is answered right.
                if (player.Slips() && slide.question.size() > 1) {
                    r.ids.push_back(q.questionId);
                    r.correct.push_back(answer);
                    r.given.push_back(flip(answer));
                    r.seconds.push_back(player.Seconds());
                    ++r.wrong;
                    const auto& again = slide.question[1];
                    const std::string a2 = again.answer == "f"   ? "F"
                                           : again.answer == "t" ? "T"
                                                                 : again.answer;
                    r.ids.push_back(again.questionId);
                    r.correct.push_back(a2);
                    r.given.push_back(a2);
                } else {
                    r.ids.push_back(q.questionId);
                    r.correct.push_back(answer);
                    r.given.push_back(answer);
                }
                // Shared by both branches: it times the repeat after a slip, or else the only
                // answer, which keeps `seconds` as long as `ids`.
                r.seconds.push_back(player.Seconds());
                ++r.right;
            }
            // An island without questions leaves no statement, and its empty round must not reach
            // the division in TimeEfficiency.
            if (r.ids.empty()) continue;
            // Each wrong answer costs 10 points, but an island never falls below 40. With one
            // wrong and 9 for speed, the currency is (9 + 90) / 110 * 100 = 90.
            const float accuracy = 100.0f - 10.0f * static_cast<float>(std::min(6, r.wrong));
            const int32_t currency = static_cast<int32_t>(
                (TimeEfficiency(r.right, r.seconds, true) + accuracy) / 110.0f * 100.0f);
            chapterCurrency += currency;
            auto s = NewStatement(u, chapter, r, when);
            s.learn_object.id = topic.topic_id;
            s.learn_object.type = "QUIZ";
            s.learn_object.slug = topic.slug;
            s.learn_object_id = topic.topic_id;
            s.learn_object_type = "Quiz";
            s.result.score.learning_currency = currency;
            out.push_back(ToJson(s));
            when += 3 * 3600 + 17 * 60;
        }
        // A treasure needs the whole chapter; the check on `islands` also protects the division by
        // it below.
        if (!whole || chapter.treasure.empty() || islands == 0) continue;
        Round r;
        for (const auto& q : chapter.treasure) {
            const std::string answer = q.answer == "f" ? "F" : q.answer == "t" ? "T" : q.answer;
            const bool slip = player.Slips();
            r.ids.push_back(q.questionId);
            r.correct.push_back(answer);
            r.given.push_back(slip ? flip(answer) : answer);
            r.seconds.push_back(player.Seconds());
            slip ? ++r.wrong : ++r.right;
        }
        // Treasure questions are asked once, with no repeat, and ten wrong answers bring the
        // accuracy down to 0.
        const float accuracy = 100.0f - 10.0f * static_cast<float>(std::min(10, r.wrong));
        const auto kc = static_cast<int32_t>(
            (TimeEfficiency(r.right, r.seconds, false) + accuracy) / 110.0f * 100.0f);
        const int32_t q = chapterCurrency / static_cast<int32_t>(islands);
        // Four fifths treasure, one fifth average island currency. Islands of 90 and 85 average 87
        // in whole numbers; with 80 for the treasure, 64 + 17.4 is cut to 81.
        const auto kw = static_cast<int32_t>(std::trunc(kc * 0.8 + q * 0.2));
        auto s = NewStatement(u, chapter, r, when);
        s.learn_object.id = chapter.chapter_id;
        s.learn_object.type = "Exam";
        s.learn_object.slug = chapter.slug;
        s.learn_object_id = chapter.chapter_id;
        s.learn_object_type = "Exam";
        s.result.score = {kw, kc, chapterCurrency, 0, 0};
        out.push_back(ToJson(s));
        when += 20 * 3600;
    }
    return out;
}

}  // namespace

// Can be run again on a filled store: profiles are written only for students it creates, and
// statements only for seeded students who have none.
void SeedSchool(Store& store, const Syllabus& syllabus, int64_t now) {
    // Once, whichever process of a shared store starts first.
    store.Exclusively([&] {
        int seed = 1;
        for (const auto& who : kStudents) {
            auto user = store.UserByMobile(who.mobile);
            if (!user) {
                user = store.FindOrCreateUser(who.mobile, "+91", now, true);
                user->first_name = who.first;
                user->last_name = who.last;
                user->username = std::string(who.first) + " " + who.last;
                user->avatar = who.avatar;
                user->user_email = who.email;
                user->lang_pref = who.lang;
                user->board_name = who.board;
                user->grade_name = who.grade;
                user->grade_id = GradeIdOf(who.grade);
                store.SaveUser(*user);
            }
            // Raised before the checks that skip a student, so that everyone's seed depends on the
            // table alone and not on who is already stored.
            ++seed;
            // A sample number that belongs to a user not marked as seeded is left alone.
            if (!user->seeded || who.chaptersWithTreasure + who.moreIslands == 0) continue;
            const std::string id = std::to_string(user->id);
            if (store.Heads({id}).count(id)) continue;
            std::vector<CheckedStatement> statements;
            for (const auto& json : SampleStatements(*user, who, syllabus, now, seed)) {
                JsonDocument doc;
                std::string error;
                // A statement that cannot be read or fails the check is left out, and the others
                // still go in.
                if (!doc.Parse(json, error)) continue;
                if (auto checked = CheckStatement(doc.Root(), error)) {
                    statements.push_back(std::move(*checked));
                }
            }
            // Pointers are taken only once `statements` has stopped growing, since growth could
            // move its elements.
            std::vector<const CheckedStatement*> list;
            for (const auto& s : statements) list.push_back(&s);
            // All are received at `now`, though their own times lie earlier. The list keeps the
            // order of play, each chapter's islands before its treasure.
            store.InsertStatements(list, now);
        }
    });
}

void IssueLoginCodes(AuthStore& auth, int64_t now) {
    for (const auto code : kIssuedLoginCodes) auth.IssueLoginCode(code, kSchoolId, now);
}

}  // namespace zr::devserver
