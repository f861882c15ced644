#include "core/QuestionPages.h"

#include <utility>

#include "core/HelperScript.h"

namespace zr {

QuestionPages::~QuestionPages() {
    Unsubscribe();
}

void QuestionPages::Unsubscribe() {
    if (question_ && questionSubscribed_) question_->OnMessage(nullptr);
    if (solution_ && solutionSubscribed_ && solution_ != question_) solution_->OnMessage(nullptr);
    questionSubscribed_ = solutionSubscribed_ = false;
}

void QuestionPages::SetViews(IWebView* questionView, IWebView* solutionView) {
    if (questionView == question_ && solutionView == solution_) return;
    Unsubscribe();
    // Loads still waiting for the old views are dropped.
    generation_ = std::make_shared<int>(*generation_ + 1);
    question_ = questionView;
    solution_ = solutionView;
}

void QuestionPages::StartQuestionPage(bool isTreasure) {
    Start(question_, isTreasure ? TREASURE_QUESTION_CONTROLS_HTML : QUESTION_CONTROLS_HTML);
}

void QuestionPages::StartSolutionPage() {
    Start(solution_, SOLUTION_CONTROLS_HTML);
}

void QuestionPages::Start(IWebView* view, std::string url) {
    if (view == nullptr) return;
    auto load = [this, view, url = std::move(url)] {
        view->LoadUrl(url);
        // OnMessage replaces an earlier subscription, so there is only ever one.
        view->OnMessage([this](const std::string& message) { Controls_MessageEmitted(message); });
        (view == question_ ? questionSubscribed_ : solutionSubscribed_) = true;
    };
    if (view->IsReady()) {
        load();
        return;
    }
    std::weak_ptr<int> generation = generation_;
    view->OnReady([generation, load = std::move(load)] {
        if (!generation.expired()) load();
    });
}

void QuestionPages::Controls_MessageEmitted(const std::string& message) {
    commonDataForQuestionSolution =
        HelperScript::DecodeQuestionForPage(commonDataForQuestionSolution);
    if (message == kQuestionInitialized) {
        if (question_) question_->PostMessage(commonDataForQuestionSolution);
    } else if (message == kSolutionInitialized) {
        if (solution_) solution_->PostMessage(commonDataForQuestionSolution);
    }
}

}  // namespace zr
