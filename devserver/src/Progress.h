#pragma once

// The server-side progress of a student, derived from the statements stored
// for them: the stored statements are replayed in the order they arrived with
// the same rules the application applies to its own record after each island,
// treasure and quiz. So a student's record on the server always follows from
// what the learning-record store holds, and a statement received twice (kept
// once) counts once.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"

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
    const Summary& Result() const { return summary_; }

  private:
    void Island(const MainSavedData::Root& s);
    void Treasure(const MainSavedData::Root& s);
    void Quiz(const QuizSaveData::Root& s, const StoredStatement& stored);
    void Totals();

    const Syllabus& syllabus_;
    Learner learner_;
    Summary summary_;
};

// Summaries by user id, computed on demand and dropped when a statement of
// that user arrives. Every call is made with the database mutex held.
class ProgressCache {
  public:
    ProgressCache(const Syllabus& syllabus, StatementStore& store)
        : syllabus_(syllabus), store_(store) {}
    const Summary& Get(const Learner& learner);
    void Invalidate(const std::string& userId) { cache_.erase(userId); }
    void Clear() { cache_.clear(); }

  private:
    struct Entry {
        Learner learner;
        Summary summary;
    };
    const Syllabus& syllabus_;
    StatementStore& store_;
    std::unordered_map<std::string, Entry> cache_;
};

}  // namespace zr::devserver
