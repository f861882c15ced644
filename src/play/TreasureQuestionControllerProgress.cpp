/*
 * Restores the treasure round from its stored statement, or leaves it cleared when there is none
 * or it cannot be parsed. The fields are reset before the read, so both failure paths leave a
 * fresh round behind. On success the answers, times, counts and question counter are all derived
 * from the same number of usable entries, which keeps them consistent with each other.
 */
#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "platform/Log.h"
#include "play/TreasureQuestionController.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

namespace zr {

bool TreasureQuestionController::ResetTreasureProgress() {
    rightAttemptedQuestion = 0;
    wrongAttemptedQuestion = 0;
    timeTakenToPlay = 0;
    questionData.clear();
    treasureData.reset();
    currentTreasureQuestionCounter = 0;
    conceptNumber = -1;

    const auto stored = preferences_.GetString(APIHandler::TreasureStatementKey(
        session_.currentUserData.user_mobile, session_.currentChapterSlug));
    if (!stored) return false;
    auto read = FromJson<MainSavedData::Root>(*stored);
    if (!read) {
        Log::Error("Stored treasure statement unreadable, starting afresh: " + read.error());
        return false;
    }
    treasureData = std::move(read).value();

    // Both references point into treasureData, so it must not be reset or replaced while they are
    // in use.
    const auto& lo = treasureData->learn_object;
    const auto& result = treasureData->result;
    // Lists of unequal length (a damaged statement) resume at the shortest.
    const size_t answers = std::min({result.user_response.size(), lo.mappedChildObjectIds.size(),
                                     lo.correct_response.size(), result.time_per_question.size()});
    for (size_t i = 0; i < answers; ++i) {
        QuestionData q;
        q.questionId = lo.mappedChildObjectIds[i];
        q.playerAnswer = result.user_response[i];
        q.correctAnswer = lo.correct_response[i];
        // The stored times are in milliseconds and the division drops the fraction: 12700 becomes
        // 12 seconds.
        q.timeTakenPerQuestion = static_cast<float>(result.time_per_question[i] / 1000);
        questionData.push_back(std::move(q));
    }
    timeTakenToPlay = static_cast<float>(result.duration / 1000);

    // Both lists are cut to the usable length, so the right count covers just the answers restored
    // above.
    std::vector<std::string> correct(lo.correct_response.begin(),
                                     lo.correct_response.begin() + static_cast<long>(answers));
    std::vector<std::string> given(result.user_response.begin(),
                                   result.user_response.begin() + static_cast<long>(answers));
    const int right = HelperScript::CalculateRightAttempted(correct, given);
    conceptNumber = right - 1;
    // The earlier answers keep counting, so a resumed treasure scores as an
    // uninterrupted one.
    rightAttemptedQuestion = right;
    // With 6 usable answers of which 4 are right, the wrong count is 2, conceptNumber is 3 and the
    // counter is 6, which is the index of the seventh question. Empty lists still count as
    // resumed, at question 0.
    wrongAttemptedQuestion = static_cast<int>(answers) - right;
    currentTreasureQuestionCounter = static_cast<int>(answers);
    return true;
}

}  // namespace zr
