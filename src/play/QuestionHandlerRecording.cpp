/*
 * Turns the answers of a round into a stored statement and into totals on the player's record. For
 * a treasure, questionData is flattened into parallel lists, scored, wrapped in a statement and
 * written to preferences; when the answer count equals kAnswersPerTreasure, the statement is also
 * uploaded and the record updated. Totals roll upward from chapter to subject to user, so a
 * chapter must be written before its sums are taken. The session's content says how much a subject
 * holds, while currentUserData says how much of it the player has done.
 */
#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/Timestamp.h"
#include "play/QuestionHandler.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

namespace zr {

namespace {

// The pointer leads into the session's own content, so use it at once and don't keep it across a
// content change. Callers must handle nullptr, which means no subject has the current slug.
const ContentHandler::Subject* FindContentSubject(const GameManagerForGame& session) {
    for (const auto& subject : session.currentContentData.content.subjects) {
        if (subject.slug == session.currentSubjectSlug) return &subject;
    }
    return nullptr;
}

}  // namespace

QuestionTimeSettings QuestionHandler::TimeSettings() const {
    return {session_.timePerQuestion, session_.timeToReadTheQuestion};
}

int32_t QuestionHandler::Milliseconds(float seconds) {
    return HelperScript::Truncate(seconds * 1000.0f);
}

// Counts topics over the content's chapters, not over the player's record. An unknown subject
// gives 0, which SubjectCompletion relies on.
int QuestionHandler::NoOfIslandsPerSubject() const {
    const auto* subject = FindContentSubject(session_);
    if (!subject) return 0;
    int islands = 0;
    for (const auto& chapter : subject->chapter) islands += static_cast<int>(chapter.topic.size());
    return islands;
}

int QuestionHandler::NoOfChapterssPerSubject() const {
    const auto* subject = FindContentSubject(session_);
    return subject ? static_cast<int>(subject->chapter.size()) : 0;
}

// Counts steps done: one for each topic recorded, plus one for a chapter whose knowledge_wealth is
// above zero. Chapters with 3 and 2 topics, the first with wealth 40, give 3 + 1 + 2 = 6.
int QuestionHandler::CalculateSubjectCompletion(const MainUserData::SubjectDetail& sub) {
    int steps = 0;
    for (const auto& chapter : sub.chapter) {
        steps += static_cast<int>(chapter.topic.size()) + (chapter.knowledge_wealth > 0 ? 1 : 0);
    }
    return steps;
}

// Percentage of steps done, where the content offers one step per island and one per chapter. With
// 6 steps done, 5 islands and 3 chapters, 6 / 8 * 100 gives 75.
int QuestionHandler::SubjectCompletion(const MainUserData::SubjectDetail& sub) const {
    const int steps = NoOfIslandsPerSubject() + NoOfChapterssPerSubject();
    // A subject missing from the content would otherwise divide by zero.
    if (steps == 0) return 0;
    return HelperScript::RoundToEven(static_cast<float>(CalculateSubjectCompletion(sub)) /
                                     static_cast<float>(steps) * 100.0f);
}

// The lists are parallel: index i in each one refers to the same answer, in the order the
// questions were answered. Milliseconds go into the statement, seconds into the scoring.
QuestionHandler::AnswerLists QuestionHandler::BuildAnswerLists() const {
    AnswerLists a;
    for (const auto& q : questionData) {
        a.questionIds.push_back(q.questionId);
        a.correctAnswers.push_back(q.correctAnswer);
        a.givenAnswers.push_back(q.playerAnswer);
        a.milliseconds.push_back(Milliseconds(q.timeTakenPerQuestion));
        a.seconds.push_back(q.timeTakenPerQuestion);
        a.sumOfSeconds += q.timeTakenPerQuestion;
    }
    return a;
}

// Fills what doesn't depend on the kind of round. The caller still has to set the learn object's
// id, type and slug and the score.
MainSavedData::Root QuestionHandler::BuildStatement(const AnswerLists& answers) const {
    const MainUserData::Root& user = session_.currentUserData;
    // The clock is read once so that the timestamp and both session ids built from it agree.
    const std::string timestamp = FormatUtc(clock_.NowUnixMillis(), session_.timestampFormat);

    MainSavedData::Root s;
    s.actor = {user.id, user.first_name + " " + user.last_name, user.user_mobile};
    s.verb = "COMPLETED";

    auto& lo = s.learn_object;
    lo.interaction_type = "true_false";
    lo.mappedChildObjectIds = answers.questionIds;
    lo.correct_response = answers.correctAnswers;
    lo.subjectID = session_.subjectID;
    lo.subjectSlug = session_.currentSubjectSlug;
    lo.chapterSlug = session_.currentChapterSlug;
    lo.topicChapterID = session_.currentChapterID;

    auto& c = s.context;
    c.timestamp = timestamp;
    c.global_session = timestamp + "global";
    c.learning_session = timestamp + "learning";
    c.grade_id = user.grade_id;
    c.board_name = user.board_name;
    c.grade_name = user.grade_name;
    c.school_id = user.school_id;

    auto& r = s.result;
    r.user_response = answers.givenAnswers;
    r.time_per_question = answers.milliseconds;
    r.duration = Milliseconds(timeTakenToPlay);
    r.completion = true;

    s.isSavedToserver = true;
    return s;
}

// Though the method is const, the result is a writable pointer into the session's record; adding
// or removing subjects would invalidate it.
MainUserData::SubjectDetail* QuestionHandler::FindCurrentSubject() const {
    for (auto& subject : session_.currentUserData.subjectDetails) {
        if (subject.slug == session_.currentSubjectSlug) return &subject;
    }
    return nullptr;
}

MainUserData::Chapter* QuestionHandler::FindChapterBySlug(MainUserData::SubjectDetail& subject,
                                                          const std::string& slug) {
    for (auto& chapter : subject.chapter) {
        if (chapter.slug == slug) return &chapter;
    }
    return nullptr;
}

// Sums from zero instead of adding a difference, so replaying a chapter replaces its old share and
// doesn't count it twice.
void QuestionHandler::SumSubjectTotals(MainUserData::SubjectDetail& subject) {
    subject.knowledge_currency = subject.learning_currency = subject.knowledge_wealth = 0;
    for (const auto& chapter : subject.chapter) {
        subject.knowledge_currency += chapter.knowledge_currency;
        subject.learning_currency += chapter.learning_currency;
        subject.knowledge_wealth += chapter.knowledge_wealth;
    }
}

// Reads the subjects' stored totals, not their chapters, so SumSubjectTotals must already have run
// for a subject that changed.
void QuestionHandler::SumUserTotals(MainUserData::Root& user) {
    user.knowledge_wealth = user.knowledge_currency = user.learning_currency = 0;
    for (const auto& subject : user.subjectDetails) {
        user.knowledge_wealth += subject.knowledge_wealth;
        user.knowledge_currency += subject.knowledge_currency;
        user.learning_currency += subject.learning_currency;
    }
}

void QuestionHandler::StoreUserRecord() const {
    preferences_.SetString(SilentlyLogin::kCurrentUserDataKey, ToJson(session_.currentUserData));
}

// Runs after an answer, so the statement usually covers a treasure still in progress. It is
// rebuilt from the whole of questionData, and the newest answer must be in there before the call.
void QuestionHandler::SavingTreasureDataAfterPlayedTreasure() {
    const AnswerLists answers = BuildAnswerLists();
    const int knowledgeCurrency = HelperScript::Truncate(HelperScript::CalculateScoreForTopicScreen(
        rightAttemptedQuestion, wrongAttemptedQuestion, answers.seconds, 10, false,
        answers.givenAnswers, answers.correctAnswers, TimeSettings()));

    // The chapter's learning currency, found by id as the map finds it.
    int learningCurrency = 0;
    int topicRecords = 0;
    // Matches by id and stops at the first subject and first chapter that fit. Without a match
    // both sums stay 0 and the wealth is calculated from those zeros.
    for (const auto& subject : session_.currentUserData.subjectDetails) {
        if (subject.subjectId != session_.subjectID) continue;
        for (const auto& chapter : subject.chapter) {
            if (chapter.chapterId != session_.currentChapterID) continue;
            for (const auto& topic : chapter.topic) learningCurrency += topic.learning_currency;
            topicRecords = static_cast<int>(chapter.topic.size());
            break;
        }
        break;
    }
    const int knowledgeWealth = HelperScript::CalculateKnowledgeWealth(
        knowledgeCurrency, learningCurrency, topicRecords, 100);

    MainSavedData::Root statement = BuildStatement(answers);
    statement.learn_object.id = session_.currentChapterID;
    statement.learn_object.type = "Exam";
    statement.learn_object.slug = session_.currentChapterSlug;
    statement.learn_object_id = session_.currentChapterID;
    statement.learn_object_type = "Exam";
    statement.result.score.knowledge_wealth = knowledgeWealth;
    statement.result.score.knowledge_currency = knowledgeCurrency;
    statement.result.score.learning_currency = learningCurrency;

    // The key holds mobile number and chapter slug, so each save of the same treasure overwrites
    // the one before. This happens before the upload, so a local copy exists first.
    preferences_.SetString(APIHandler::TreasureStatementKey(session_.currentUserData.user_mobile,
                                                            session_.currentChapterSlug),
                           ToJson(statement));

    // A shorter list stays a local save: nothing is uploaded, and the player's wealth and
    // completion are left alone until the last answer is in.
    if (statement.result.user_response.size() == static_cast<size_t>(kAnswersPerTreasure)) {
        upload_.SaveDataToServer(statement);
        UpdateUserTreasureData(timeTakenToPlay, knowledgeCurrency, knowledgeWealth);
    }
}

// Wealth and currency are replaced by this attempt's values, while time accumulates over attempts.
// If the subject isn't in the record, the user totals are still summed and stored.
void QuestionHandler::UpdateUserTreasureData(double timeTakenToPlayValue, int knowledge_currency,
                                             int knowledge_wealth) {
    if (auto* subject = FindCurrentSubject()) {
        if (auto* chapter = FindChapterBySlug(*subject, session_.currentChapterSlug)) {
            chapter->knowledge_wealth = knowledge_wealth;
            chapter->knowledge_currency = knowledge_currency;
            chapter->chapter_completion = 100;
            chapter->time += timeTakenToPlayValue;
        }
        // Must follow the chapter update: a wealth that has just risen above zero adds one step to
        // the completion.
        subject->chapter_completion = SubjectCompletion(*subject);
        subject->time += timeTakenToPlayValue;
        SumSubjectTotals(*subject);
    }
    SumUserTotals(session_.currentUserData);
    StoreUserRecord();
}

}  // namespace zr
