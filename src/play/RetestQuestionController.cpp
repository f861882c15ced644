/*
 * Asks again a question from a concept the player got wrong, and keeps the list of corrected
 * mistakes in the stored island statement. OpenRetestScreen finds the concept, and
 * RetestButtonClickForRetestScreen picks a question for it. A right answer marks the concept
 * corrected and leaves the screen; a wrong one withdraws the mark and shows the solution, from
 * which RefreshButtonClickOnRetestScreen moves on to the next question. The other methods index
 * the content with conceptNumber, so opening must have succeeded first.
 */
#include "play/RetestQuestionController.h"

#include <algorithm>
#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/QuestionPages.h"
#include "core/SceneName.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {
}  // namespace

RetestQuestionController::RetestQuestionController(const RoundServices& services,
                                                   INavigator& navigator)
    : s_(services), navigator_(navigator) {}

// Two guards for the slide callback: the task is cancelled, and the flag tells a callback that
// still runs to do nothing.
RetestQuestionController::~RetestQuestionController() {
    *alive_ = false;
    s_.scheduler.Cancel(slide_);
}

void RetestQuestionController::Changed() {
    if (listener_) listener_();
}

void RetestQuestionController::OpenRetestScreen(const std::vector<std::string>& storeValue) {
    auto& session = s_.session;
    view_ = RetestView();
    view_.retestScreen = true;
    randomNumberDifferentFromInitial = 0;
    left_ = false;
    const std::string topicId = storeValue.size() > 0 ? storeValue[0] : "";
    const std::string conceptId = storeValue.size() > 1 ? storeValue[1] : "";
    const auto& concepts = session.currentTopicData.concept_;
    const auto it = std::find_if(concepts.begin(), concepts.end(),
                                 [&](const auto& c) { return c.concept_id == conceptId; });
    // An empty question list is refused here because the question index is later taken modulo its
    // size. The topic must match too, since the concept is looked up in the loaded topic alone.
    if (it == concepts.end() || it->question.empty() ||
        session.currentTopicData.topic_id != topicId) {
        Log::Error("Retest of concept " + conceptId + " of topic " + topicId +
                   ": not in the topic's content");
        view_.notice = kNotFoundNotice;
        Changed();
        return;
    }
    conceptNumber = static_cast<int>(it - concepts.begin());
    session.currentTopicID = topicId;
    for (const auto& entry : session.topicIDAndNames) {
        if (entry.topicID == topicId) session.currentTopicName = entry.topicName;
    }
    RetestButtonClickForRetestScreen();
}

// Draws until the number differs from the last one: with 3 questions and a last number of 1, the
// result is 0 or 2. With a count of 1 there is no other number, so the loop is skipped and the old
// one kept.
void RetestQuestionController::RetestButtonClickForRetestScreen() {
    view_.solutionPanelVisible = false;
    view_.solutionSlidIn = false;
    view_.slideSeconds = 0;
    const int n = std::max(1, s_.session.numberOfQuestionsPerContainer);
    int k = randomNumberDifferentFromInitial;
    if (n > 1) {
        while (k == randomNumberDifferentFromInitial) k = s_.random.Range(0, n);
    }
    randomNumberDifferentFromInitial = k;
    ShowQuestionOnRetestScreen(k);
}

void RetestQuestionController::ShowQuestionOnRetestScreen(int k) {
    EnableDisableRetestScreen(true);
    view_.trueButtonColor = view_.falseButtonColor = "normal";
    view_.rightWrongTextVisible = false;
    const auto& c = s_.session.currentTopicData.concept_[static_cast<size_t>(conceptNumber)];
    const int n = std::max(1, s_.session.numberOfQuestionsPerContainer);
    // A concept with fewer questions than the count asks them in turn.
    const size_t index = static_cast<size_t>(k % n) % c.question.size();
    const auto& question = c.question[index];
    view_.questionId = question.questionId;
    correctAnswerForRetestScreen = HelperScript::AnswerText(question.answer);
    // Set before the two page starts, so that both begin with this question's data in place.
    s_.pages.commonDataForQuestionSolution = ToJson(question);
    s_.pages.StartQuestionPage(false);
    s_.pages.StartSolutionPage();
    Changed();
}

void RetestQuestionController::EnableDisableRetestScreen(bool caseDecider) {
    view_.trueButtonInteractable = view_.falseButtonInteractable = caseDecider;
}

void RetestQuestionController::TrueFalseButtonClickForRetestScreen(const std::string& userResponse) {
    // Taps are ignored after leaving, while an answer is being shown, and when the notice says
    // there is no question.
    if (left_ || !view_.trueButtonInteractable || !view_.notice.empty()) return;
    if (userResponse != "T" && userResponse != "F") return;
    std::string& pressed = userResponse == "T" ? view_.trueButtonColor : view_.falseButtonColor;
    view_.rightWrongTextVisible = true;
    if (userResponse == correctAnswerForRetestScreen) {
        pressed = "right";
        view_.rightWrongText = "That's Correct!";
        EnableDisableRetestScreen(false);
        MarkCorrected(true);
        s_.audio.PlayEffect(kRightSound);
        Changed();
        // Set before navigating, so later taps on the answers or on refresh are ignored while the
        // scene changes.
        left_ = true;
        BackButtonForRetestScreen();
        return;
    }
    // Moves to the following question, which the refresh button then shows.
    randomNumberDifferentFromInitial += 1;
    pressed = "wrong";
    view_.rightWrongText = "Wrong Answer!";
    EnableDisableRetestScreen(false);
    view_.solutionPanelVisible = true;
    view_.solutionSlidIn = true;
    view_.slideSeconds = kSlideSeconds;
    MarkCorrected(false);
    s_.audio.PlayEffect(kWrongSound);
    Changed();
}

// Brings the stored list and the session counter to the wanted state together. Answering right
// twice adds one entry and raises the counter once; a later wrong answer removes the entry and
// lowers it again. If the statement is missing or unreadable, neither changes.
void RetestQuestionController::MarkCorrected(bool corrected) {
    auto& session = s_.session;
    const std::string key = APIHandler::IslandStatementKey(
        session.currentUserData.user_mobile, session.currentChapterSlug, session.currentTopicSlug);
    const auto stored = s_.preferences.GetString(key);
    if (!stored) {
        Log::Error("Retest: no island statement under " + key);
        return;
    }
    auto statement = FromJson<MainSavedData::Root>(*stored);
    if (!statement) {
        // The stored text stays as it is.
        Log::Error("Retest: island statement unreadable: " + statement.error());
        return;
    }
    const std::string c =
        session.currentTopicData.concept_[static_cast<size_t>(conceptNumber)].concept_id;
    auto& list = statement->result.corrected_mistake;
    const auto it = std::find(list.begin(), list.end(), c);
    // True when wanted and actual state agree, so nothing is counted twice or rewritten, and erase
    // below is never given the end iterator.
    if (corrected == (it != list.end())) return;  // already as it should be
    if (corrected) {
        list.push_back(c);
        session.clearedConceptToBeRevised += 1;
    } else {
        list.erase(it);
        session.clearedConceptToBeRevised -= 1;
    }
    s_.preferences.SetString(key, ToJson(*statement));
}

// The next question is in place and its buttons are enabled while the solution is still sliding
// out. The panel stays visible until the slide is over, since hiding it at once would cut the
// movement short.
void RetestQuestionController::RefreshButtonClickOnRetestScreen() {
    if (left_ || !view_.solutionPanelVisible) return;
    view_.solutionSlidIn = false;
    view_.slideSeconds = kSlideSeconds;
    ShowQuestionOnRetestScreen(randomNumberDifferentFromInitial);
    // A second refresh during the slide replaces the pending hide instead of adding another.
    s_.scheduler.Cancel(slide_);
    // Holds the flag weakly, so the callback can tell that the controller is gone before it
    // touches a member.
    slide_ = s_.scheduler.After(kSlideSeconds, [this, alive = std::weak_ptr<bool>(alive_)] {
        const auto token = alive.lock();
        if (!token || !*token) return;
        slide_ = kNoTask;
        view_.solutionPanelVisible = false;
        Changed();
    });
}

// Serves both the back button and a right answer. Without a valid previous scene it goes to the
// island screen.
void RetestQuestionController::BackButtonForRetestScreen() {
    const auto target = SceneNameFromIndex(s_.session.previousSceneIndex);
    navigator_.ChangeScene(target.value_or(SceneName::IslandScreen), false);
}

}  // namespace zr
