#pragma once

// The two web pages of a question screen: the question (island or treasure)
// and its solution. The screen hands over its two web views, sets the record
// to show and starts both pages; each page announces itself when its script
// runs and is then sent the record.

#include <memory>
#include <string>
#include <string_view>

#include "platform/WebView.h"

namespace zr {

class QuestionPages {
  public:
    // The documents, packaged with the application.
    static constexpr const char* QUESTION_CONTROLS_HTML =
        "streaming-assets://questions/question.html";
    static constexpr const char* TREASURE_QUESTION_CONTROLS_HTML =
        "streaming-assets://questions/treasure-question.html";
    static constexpr const char* SOLUTION_CONTROLS_HTML =
        "streaming-assets://questions/solution.html";

    // What the pages post once their listener is in place.
    static constexpr const char* kQuestionInitialized = "QUESTION_CONTROLS_INITIALIZED";
    static constexpr const char* kSolutionInitialized = "SOLUTION_CONTROLS_INITIALIZED";

    QuestionPages() = default;
    ~QuestionPages();
    QuestionPages(const QuestionPages&) = delete;
    QuestionPages& operator=(const QuestionPages&) = delete;

    // The question record to show, as JSON (an island question or a treasure
    // question). Decoded and cleaned in place whenever a page speaks.
    std::string commonDataForQuestionSolution;

    // The screen's views; either may be null. They must outlive this object or
    // be replaced before they go. Views handed over before stop listening.
    void SetViews(IWebView* questionView, IWebView* solutionView);

    // Loads the question document into the question view, once it is ready.
    void StartQuestionPage(bool isTreasure);
    // Loads the solution document into the solution view, once it is ready.
    void StartSolutionPage();

    // The record as the pages receive it: every text value with its doubly
    // escaped characters decoded and cleaned up, written again as JSON. Text
    // that is not JSON comes as a record with that text in each text field.
    // The answer is always valid JSON.
    static std::string DecodeForPage(std::string_view record);

    // A message from either page: the record is decoded and cleaned, then
    // sent to the page that asked for it. Other messages send nothing.
    void Controls_MessageEmitted(const std::string& message);

  private:
    void Start(IWebView* view, std::string url);
    void Unsubscribe();

    IWebView* question_ = nullptr;
    IWebView* solution_ = nullptr;
    bool questionSubscribed_ = false;
    bool solutionSubscribed_ = false;
    // Ready callbacks that outlive this object or its views do nothing.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace zr
