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

struct sqlite3;
struct sqlite3_stmt;

namespace zr::devserver {

class StatementStore;
class Syllabus;

struct Summary {
    std::vector<MainUserData::SubjectDetail> subjectDetails;
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    std::vector<MainUserData::AssessmentDetail> assessmentDetails;
    double seconds = 0;  // time played in islands and treasures
};

// Who the statements are replayed for: their syllabus gives the chapter and
// subject sizes when the statements do not name a known chapter.
struct Learner {
    std::string id;
    std::string board;
    std::string grade;
    std::string lang;
    bool operator==(const Learner&) const = default;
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

class Database;

// Summaries by user id, kept up to date as statements arrive: a new statement
// is applied to the summary kept for its student, so that no request replays
// a whole history. A history is replayed only for a student not seen yet
// since the start or whose syllabus changed, and then outside the database's
// lock (the bodies are read on a connection of this cache's own), so that
// one long history never holds up the inserts of others. The totals the
// leaderboard ranks by are written into the student's users row.
class ProgressCache {
  public:
    ProgressCache(const Syllabus& syllabus, Database& db, StatementStore& store,
                  const std::string& databasePath);
    ~ProgressCache();
    ProgressCache(const ProgressCache&) = delete;
    ProgressCache& operator=(const ProgressCache&) = delete;

    // Called without the database mutex held.
    Summary Get(const Learner& learner);
    // Every student's summary, at start-up, so that the leaderboard's totals
    // are there before anyone asks. Without the database mutex held.
    void WarmAll();

    // A statement just committed (row `rowId`), with the database mutex held.
    void Arrived(const std::string& actorId, const std::string& kind, const std::string& verb,
                 int64_t rowId, int64_t receivedAt, const MainSavedData::Root* main,
                 const QuizSaveData::Root* quiz);
    // Writes the leaderboard totals that changed since the last call into the
    // students' rows, in one transaction; with the database mutex held. The
    // leaderboard calls it before it ranks, so that inserts never pay for the
    // rows' index.
    void FlushTotals();

  private:
    struct Entry {
        Learner learner;
        std::unique_ptr<ProgressReplay> replay;
        int64_t lastId = 0;  // the last statement applied
    };
    std::string ReadBody(int64_t id);  // readerMutex_ held

    const Syllabus& syllabus_;
    Database& db_;
    StatementStore& store_;
    std::mutex mutex_;  // entries_; taken after the database mutex, never before
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> changed_;  // totals not written yet
    std::mutex readerMutex_;  // the reading connection; taken last
    sqlite3* reader_ = nullptr;
    sqlite3_stmt* body_ = nullptr;
};

}  // namespace zr::devserver
