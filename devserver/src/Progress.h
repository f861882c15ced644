#pragma once

// The server-side progress of a student, derived from the statements stored
// for them: the stored statements are replayed in the order they arrived with
// the same rules the application applies to its own record after each island,
// treasure and quiz. So a student's record on the server always follows from
// what the learning-record store holds, and a statement received twice (kept
// once) counts once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"
#include "Store.h"

namespace zr::devserver {

class Syllabus;

struct Summary {
    std::vector<MainUserData::SubjectDetail> subjectDetails;
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    std::vector<MainUserData::AssessmentDetail> assessmentDetails;
    double seconds = 0;  // time played in islands and treasures
};

// A stored statement as the replay reads it.
struct StoredStatement {
    int64_t id = 0;
    std::string kind;  // learn_object_type
    std::string verb;
    std::string body;  // the JSON as received
    int64_t receivedAt = 0;
};

class ProgressReplay {
  public:
    ProgressReplay(const Syllabus& syllabus, const Learner& learner)
        : syllabus_(syllabus), learner_(learner) {}
    void Apply(const StoredStatement& statement);
    // A statement already read (and checked) on its arrival.
    void ApplyRecord(const std::string& kind, const std::string& verb, int64_t id,
                     int64_t receivedAt, const MainSavedData::Root* main,
                     const QuizSaveData::Root* quiz);
    const Summary& Result() const { return summary_; }

  private:
    void Island(const MainSavedData::Root& s);
    void Treasure(const MainSavedData::Root& s);
    void Quiz(const QuizSaveData::Root& s, int64_t id, int64_t receivedAt);
    void Totals();

    const Syllabus& syllabus_;
    Learner learner_;
    Summary summary_;
};

// Summaries by user id, kept up to date as statements arrive: a new statement
// is applied to the summary kept for its student, so that no request replays
// a whole history. A history is replayed only for a student not seen yet
// since the start or whose syllabus changed, read from the store one
// statement at a time and holding no lock that an insert needs. Where the
// store is shared with other processes, a summary is checked against the
// store's count and last row of the student's statements before it is used,
// and a row whose totals follow fewer statements than the store holds is
// brought up to date by whichever process ranks its class.
class ProgressCache {
  public:
    ProgressCache(const Syllabus& syllabus, Store& store) : syllabus_(syllabus), store_(store) {}
    ProgressCache(const ProgressCache&) = delete;
    ProgressCache& operator=(const ProgressCache&) = delete;

    Summary Get(const Learner& learner);
    // Every student's summary, at start-up, so that the leaderboard's totals
    // are there before anyone asks.
    void WarmAll();

    // A statement just committed (row `rowId`).
    void Arrived(const std::string& actorId, const std::string& kind, const std::string& verb,
                 int64_t rowId, int64_t receivedAt, const MainSavedData::Root* main,
                 const QuizSaveData::Root* quiz);
    // Brings the summaries of these students up to date with the store and
    // writes their totals (a shared store's rows that another process's
    // statements left behind).
    void Refresh(const std::vector<Learner>& learners);
    // Writes the leaderboard totals that changed since the last call into the
    // students' rows. The leaderboard calls it before it ranks, so that
    // inserts never pay for the rows' index.
    void FlushTotals();

  private:
    struct Entry {
        Learner learner;
        std::unique_ptr<ProgressReplay> replay;
        int64_t lastId = 0;   // the last statement applied
        int64_t applied = 0;  // how many were read
    };
    // Applies the student's statements after `entry.lastId`.
    void CatchUp(Entry& entry);
    Totals TotalsOf(const std::string& id, const Entry& entry) const;

    const Syllabus& syllabus_;
    Store& store_;
    std::mutex mutex_;  // entries_ and changed_
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> changed_;  // totals not written yet
};

}  // namespace zr::devserver
