/*
 * Turns a student's stored statements into a summary and keeps these summaries current in memory.
 * A replay changes the deepest record first and then sums upwards: topic, chapter, subject, whole
 * summary. The cache feeds it by reading the rows after the last one applied or straight from an
 * arrival, and both paths meet in ApplyRecord. One mutex guards the kept entries and the set of
 * totals not yet written. The order of rows matters, because a later score replaces an earlier
 * one.
 */
#include "Progress.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <numeric>

#include "Context.h"
#include "School.h"
#include "StatementValues.h"
#include "Syllabus.h"

namespace zr::devserver {

namespace {

// Ties go to the even neighbour under the default rounding mode: 12.5 becomes 12, 37.5 becomes 38.
int32_t RoundEven(float v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

// The treasure is one step beyond the islands, taken once there is knowledge wealth: 2 topics and
// some wealth with 4 islands give 3 / 5, so 60. The extra step also keeps the divisor above zero
// when there are no islands.
int32_t ChapterCompletion(size_t topicRecords, int32_t islands, int32_t knowledgeWealth) {
    const float steps = static_cast<float>(topicRecords) + (knowledgeWealth > 0 ? 1.0f : 0.0f);
    return RoundEven(steps / static_cast<float>(islands + 1) * 100.0f);
}

// The division drops its fraction and the sum is cut, not rounded: kc 80, lc 250 and 4 islands
// give q = 62, then 64 + 12.4, so 76. Without knowledge currency the result is 0 unless the
// chapter stands at 100.
int32_t KnowledgeWealth(int32_t kc, int32_t lc, int32_t islands, int32_t completion) {
    if (kc == 0 && completion != 100) return 0;
    const int32_t q = islands == 0 ? 0 : lc / islands;
    return static_cast<int32_t>(std::trunc(kc * 0.8 + q * 0.2));
}

// A subject's noOfIsland already includes a step for each chapter, so no 1 is added here. A
// chapter's own completion is not used: one put at 100 by its treasure with 2 of 4 topics played
// still brings at most 3 steps.
int32_t SubjectCompletion(const MainUserData::SubjectDetail& s) {
    int32_t steps = 0;
    for (const auto& c : s.chapter) {
        steps += static_cast<int32_t>(c.topic.size()) + (c.knowledge_wealth > 0 ? 1 : 0);
    }
    if (s.noOfIsland == 0) return 0;
    return RoundEven(static_cast<float>(steps) / static_cast<float>(s.noOfIsland) * 100.0f);
}

// Totals in 64 bits, written held at the bounds of their 32-bit members.
void SumChapters(MainUserData::SubjectDetail& subject) {
    int64_t kc = 0;
    int64_t lc = 0;
    int64_t kw = 0;
    for (const auto& c : subject.chapter) {
        kc += c.knowledge_currency;
        lc += c.learning_currency;
        kw += c.knowledge_wealth;
    }
    subject.knowledge_currency = Saturated(kc);
    subject.learning_currency = Saturated(lc);
    subject.knowledge_wealth = Saturated(kw);
}

// The pointer leads into the vector, so it must be looked up again once an element is added there.
template <class T>
T* BySlug(std::vector<T>& list, const std::string& slug) {
    for (auto& x : list) {
        if (x.slug == slug) return &x;
    }
    return nullptr;
}

}  // namespace

// A row that is skipped or of another kind leaves the summary as it was, yet the cache counts it
// as applied, to stay comparable with the store's count.
void ProgressReplay::Apply(const StoredStatement& stored) {
    if (stored.verb != "COMPLETED") return;
    // Statements stored before today's checks, or damaged since, are left out.
    const auto skip = [&](const std::string& why) {
        LogWarning("statement " + std::to_string(stored.id) + " of student " + learner_.id +
                   " is left out of the progress: " + why);
    };
    if (stored.kind == "Quiz" || stored.kind == "Exam") {
        auto s = FromJson<MainSavedData::Root>(stored.body);
        if (!s) return skip("unreadable: " + s.error());
        if (const std::string problem = ValueProblem(*s); !problem.empty()) return skip(problem);
        ApplyRecord(stored.kind, stored.verb, stored.id, stored.receivedAt, &*s, nullptr);
    } else if (stored.kind == "ASSESSEMENT_QUIZ") {
        auto s = FromJson<QuizSaveData::Root>(stored.body);
        if (!s) return skip("unreadable: " + s.error());
        if (const std::string problem = ValueProblem(*s); !problem.empty()) return skip(problem);
        ApplyRecord(stored.kind, stored.verb, stored.id, stored.receivedAt, nullptr, &*s);
    }
}

void ProgressReplay::ApplyRecord(const std::string& kind, const std::string& verb, int64_t id,
                                 int64_t receivedAt, const MainSavedData::Root* main,
                                 const QuizSaveData::Root* quiz) {
    if (verb != "COMPLETED") return;
    if (main != nullptr && kind == "Quiz") {
        Island(*main);
    } else if (main != nullptr && kind == "Exam") {
        Treasure(*main);
    } else if (quiz != nullptr && kind == "ASSESSEMENT_QUIZ") {
        Quiz(*quiz, id, receivedAt);
    } else {
        return;
    }
    Totals();
}

void ProgressReplay::Island(const MainSavedData::Root& s) {
    const auto& lo = s.learn_object;
    const ContentHandler::Chapter* content = syllabus_.Chapter(learner_.lang, lo.chapterSlug);
    if (content == nullptr) {
        // Without the chapter in the learner's language, the first one found with the same slug
        // supplies the names and the number of islands.
        for (const auto& [key, chapter] : syllabus_.Chapters()) {
            if (key.second == lo.chapterSlug) {
                content = &chapter;
                break;
            }
        }
    }

    const size_t n = s.result.time_per_question.size();
    const double seconds =
        std::accumulate(s.result.time_per_question.begin(), s.result.time_per_question.end(), 0.0) /
        1000.0;
    const double average =
        n == 0 ? 0.0 : static_cast<double>(static_cast<float>(seconds) / static_cast<float>(n));
    const double played = s.result.duration / 1000.0;
    const int32_t currency = s.result.score.learning_currency;

    MainUserData::Topic topic;
    topic.slug = lo.slug;
    topic.topicId = lo.id;
    topic.avg_time_per_question = average;
    topic.time_spend = played;
    topic.learning_currency = currency;
    topic.attempt = 1;
    topic.total_questions_attempt = static_cast<int32_t>(n);
    // Stands when no chapter is found: it then counts as one island plus its treasure, and the
    // first play gives 50.
    int32_t islands = 1;
    std::string chapterName;
    std::string subjectName;
    if (content != nullptr) {
        islands = static_cast<int32_t>(content->topic.size());
        chapterName = content->chapter_name;
        subjectName = content->subject_name;
        for (const auto& t : content->topic) {
            if (t.slug == lo.slug) topic.topicName = t.topic_name;
        }
    }

    MainUserData::SubjectDetail* subject = BySlug(summary_.subjectDetails, lo.subjectSlug);
    if (subject == nullptr) {
        // The subject's size: its topics plus its chapters, from the learner's syllabus.
        int32_t subjectSteps = 0;
        if (const auto* entry = syllabus_.Find(learner_.board, learner_.grade, learner_.lang)) {
            for (const auto& sub : entry->subjects) {
                if (sub.slug != lo.subjectSlug) continue;
                for (const auto& slug : sub.chapters) {
                    if (const auto* c = syllabus_.Chapter(entry->lang, slug)) {
                        subjectSteps += static_cast<int32_t>(c->topic.size()) + 1;
                    }
                }
            }
        }
        // Without a syllabus entry the subject is taken to be just this chapter. With one,
        // chapters of 4 and 5 topics make 5 + 6 = 11 steps, and the first island gives 100 / 11,
        // rounded to 9.
        if (subjectSteps == 0) subjectSteps = islands + 1;
        MainUserData::SubjectDetail fresh;
        fresh.slug = lo.subjectSlug;
        fresh.subjectId = lo.subjectID;
        fresh.subjectName = subjectName;
        fresh.noOfIsland = subjectSteps;
        fresh.chapter_completion = RoundEven(100.0f / static_cast<float>(subjectSteps));
        summary_.subjectDetails.push_back(std::move(fresh));
        subject = &summary_.subjectDetails.back();
        // The chapter below is new too; the subject's completion stays as just set.
    }

    MainUserData::Chapter* chapter = BySlug(subject->chapter, lo.chapterSlug);
    // Read before the chapter is added. No subject is left without a chapter, so an empty list
    // means it was created just above.
    const bool newSubject = subject->chapter.empty();
    if (chapter == nullptr) {
        MainUserData::Chapter fresh;
        fresh.slug = lo.chapterSlug;
        fresh.chapterId = lo.topicChapterID;
        fresh.chapterName = chapterName;
        fresh.noOfIsland = islands;
        fresh.chapter_completion = RoundEven(100.0f / static_cast<float>(islands + 1));
        fresh.time = played;
        fresh.learning_currency = currency;
        fresh.topic.push_back(topic);
        subject->chapter.push_back(std::move(fresh));
    } else {
        if (MainUserData::Topic* known = BySlug(chapter->topic, lo.slug)) {
            known->learning_currency = currency;  // the latest score replaces the earlier one
            known->attempt = Saturated(int64_t{known->attempt} + 1);
            known->avg_time_per_question = average;
            known->time_spend += played;
            known->total_questions_attempt =
                Saturated(int64_t{known->total_questions_attempt} + static_cast<int64_t>(n));
        } else {
            chapter->topic.push_back(topic);
        }
        chapter->time += played;
        int64_t currencies = 0;
        for (const auto& t : chapter->topic) currencies += t.learning_currency;
        chapter->learning_currency = Saturated(currencies);
        // The wealth uses the completion from before this statement, and the new completion then
        // depends on that wealth, so the order matters. A treasure's 100 does not last while
        // topics are missing: with 4 islands and some wealth, a third topic after it gives 4 / 5,
        // so 80.
        chapter->knowledge_wealth =
            KnowledgeWealth(chapter->knowledge_currency, chapter->learning_currency,
                            chapter->noOfIsland, chapter->chapter_completion);
        chapter->chapter_completion = ChapterCompletion(chapter->topic.size(), chapter->noOfIsland,
                                                        chapter->knowledge_wealth);
    }
    if (!newSubject) {
        subject->chapter_completion = SubjectCompletion(*subject);
        subject->time += played;
    } else {
        subject->time = played;
    }
    SumChapters(*subject);
    summary_.seconds += played;
}

void ProgressReplay::Treasure(const MainSavedData::Root& s) {
    const auto& lo = s.learn_object;
    const double played = s.result.duration / 1000.0;
    // Added before the lookup, so the time counts even when no island of the subject was played;
    // the rest of the treasure is then dropped.
    summary_.seconds += played;
    MainUserData::SubjectDetail* subject = BySlug(summary_.subjectDetails, lo.subjectSlug);
    if (subject == nullptr) return;
    if (MainUserData::Chapter* chapter = BySlug(subject->chapter, lo.chapterSlug)) {
        // Taken from the statement as they are; a later island recomputes the wealth from this
        // currency. The subject's completion and sums below read both, so they are set first.
        chapter->knowledge_wealth = s.result.score.knowledge_wealth;
        chapter->knowledge_currency = s.result.score.knowledge_currency;
        chapter->chapter_completion = 100;
        chapter->time += played;
    }
    subject->chapter_completion = SubjectCompletion(*subject);
    subject->time += played;
    SumChapters(*subject);
}

void ProgressReplay::Quiz(const QuizSaveData::Root& s, int64_t id, int64_t receivedAt) {
    const auto& lo = s.learn_object;
    const size_t questions = lo.mappedChildObjectIds.size();
    MainUserData::AssessmentDetail d;
    d.assessementId = s.learn_object_id;
    d.assessementType = "ASSESSEMENT_QUIZ";
    d.type = "ASSESSEMENT_QUIZ";
    d.subject = lo.subject;
    d.subjectSlug = lo.subjectSlug;
    d.title = lo.title;
    // The divisor is the number of questions mapped to the quiz, not of times recorded. 1 right of
    // 8 is 12.5, kept as 12.
    const float accuracy = questions == 0 ? 0.0f
                                          : static_cast<float>(s.result.correct_responses) *
                                                100.0f / static_cast<float>(questions);
    d.accuracy = RoundEven(accuracy);
    d.completionRate = 100;
    d.score = RoundEven(accuracy);
    d.correctResponses = s.result.correct_responses;
    d.incorrectResponses = static_cast<int32_t>(questions) - s.result.correct_responses;
    d.timeSpent = Saturated(std::accumulate(s.result.time_per_question.begin(),
                                            s.result.time_per_question.end(), int64_t{0}));
    d.updatedAt = FormatUtc(receivedAt, "%Y-%m-%dT%H:%M:%S");
    d.thumbnailUrl = lo.thumbnail_url;
    d.LRS_ID = std::to_string(id);
    summary_.assessmentDetails.push_back(std::move(d));
}

// Summed anew from the subjects instead of added to, because an island played again can lower a
// currency.
void ProgressReplay::Totals() {
    int64_t kw = 0;
    int64_t kc = 0;
    int64_t lc = 0;
    for (const auto& s : summary_.subjectDetails) {
        kw += s.knowledge_wealth;
        kc += s.knowledge_currency;
        lc += s.learning_currency;
    }
    summary_.knowledge_wealth = Saturated(kw);
    summary_.knowledge_currency = Saturated(kc);
    summary_.learning_currency = Saturated(lc);
}

void ProgressCache::CatchUp(Entry& entry) {
    store_.ForEachStatement(entry.learner.id, entry.lastId, true, [&](const StatementView& v) {
        entry.replay->Apply({v.id, v.kind, v.verb, v.body, v.receivedAt});
        entry.lastId = v.id;
        ++entry.applied;
    });
}

// Throws when the id does not begin with a number. The seconds are capped at 1e15 first, since
// converting a double beyond the 64-bit range is undefined.
Totals ProgressCache::TotalsOf(const std::string& id, const Entry& entry) const {
    const Summary& s = entry.replay->Result();
    return {std::stoll(id), s.knowledge_wealth,
            Saturated(static_cast<int64_t>(std::min(s.seconds, 1e15))), entry.applied};
}

Summary ProgressCache::Get(const Learner& learner) {
    const bool shared = store_.Shared();
    Entry entry{learner, nullptr, 0, 0};
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(learner.id);
        if (it != entries_.end() && it->second.learner == learner) {
            // In an unshared store the kept entry is used as it is, since Arrived brings it each
            // new statement. For a shared one the replay is copied, so that store reads and
            // replaying can go on without the lock.
            if (!shared) return it->second.replay->Result();
            entry.replay = std::make_unique<ProgressReplay>(*it->second.replay);
            entry.lastId = it->second.lastId;
            entry.applied = it->second.applied;
        }
    }
    const auto head = [&] {
        const auto heads = store_.Heads({learner.id});
        const auto it = heads.find(learner.id);
        return it == heads.end() ? StatementHead{} : it->second;
    };
    // Count and last row must both match: a lower row committed late changes the count alone.
    if (entry.replay && head() == StatementHead{entry.applied, entry.lastId}) {
        return entry.replay->Result();
    }
    // What is new (all of it for a student not kept yet), holding no lock.
    if (!entry.replay) entry.replay = std::make_unique<ProgressReplay>(syllabus_, learner);
    CatchUp(entry);
    // Say rows 10 and 12 were read and 11 was committed later: reading after 12 cannot find it,
    // but the store counts 3 against 2 applied. A row that arrives between the read and this check
    // also leads here, at the cost of a second replay.
    if (shared && head().count != entry.applied) {
        // Another process committed a statement with an earlier row after
        // this one read past it: the history is read again, in order.
        entry = Entry{learner, std::make_unique<ProgressReplay>(syllabus_, learner), 0, 0};
        CatchUp(entry);
    }
    Summary result;
    std::optional<Totals> totals;
    {
        std::lock_guard lock(mutex_);
        // What was committed meanwhile; an arrival is applied only to a kept
        // summary, so none is missed between the read above and keeping it.
        // (A shared store's summaries are checked against it at every use.)
        if (!shared) CatchUp(entry);
        result = entry.replay->Result();
        auto& kept = entries_[learner.id];
        // Another thread may have kept a summary meanwhile; one with more statements applied
        // stays, unless its learner data differ.
        if (kept.replay == nullptr || !(kept.learner == learner) || kept.applied <= entry.applied) {
            kept = std::move(entry);
        }
        if (shared) {
            totals = TotalsOf(learner.id, kept);
        } else {
            changed_.insert(learner.id);
        }
    }
    if (totals) store_.WriteTotals({*totals});
    return result;
}

void ProgressCache::WarmAll() {
    for (const Learner& l : store_.Learners()) Get(l);
}

// A row not above lastId was already read by CatchUp, and applying it again would count it twice.
void ProgressCache::Arrived(const std::string& actorId, const std::string& kind,
                            const std::string& verb, int64_t rowId, int64_t receivedAt,
                            const MainSavedData::Root* main, const QuizSaveData::Root* quiz) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(actorId);
    // A student not kept yet is replayed whole when first asked for.
    if (it == entries_.end() || rowId <= it->second.lastId) return;
    it->second.replay->ApplyRecord(kind, verb, rowId, receivedAt, main, quiz);
    it->second.lastId = rowId;
    // Where other processes insert too, their lower rows may have been passed over here; the count
    // then falls short of the store's and Get replays the history.
    ++it->second.applied;
    changed_.insert(actorId);
}

void ProgressCache::Refresh(const std::vector<Learner>& learners) {
    std::vector<Totals> totals;
    for (const Learner& l : learners) {
        // Get writes nothing when the kept summary is already current, though the student's row
        // may be behind, so the totals are collected here. The lock comes after it, because Get
        // locks the same mutex.
        Get(l);
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(l.id);
        if (it != entries_.end()) totals.push_back(TotalsOf(l.id, it->second));
    }
    store_.WriteTotals(totals);
}

void ProgressCache::FlushTotals() {
    std::vector<Totals> totals;
    {
        // The totals are taken and the set is emptied under one lock, so a statement that arrives
        // during the write marks its student for the next call.
        std::lock_guard lock(mutex_);
        for (const std::string& id : changed_) {
            const auto it = entries_.find(id);
            if (it != entries_.end()) totals.push_back(TotalsOf(id, it->second));
        }
        changed_.clear();
    }
    try {
        store_.WriteTotals(totals);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        // The ids go back so that the next call tries again, with the totals as they are by then.
        // The failure is only logged, and the caller goes on with the totals already in the rows.
        for (const Totals& t : totals) changed_.insert(std::to_string(t.id));
        LogWarning(std::string("the leaderboard totals could not be written: ") + e.what());
    }
}

}  // namespace zr::devserver
