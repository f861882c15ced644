#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"
#include "platform/Scheduler.h"

namespace zr::test {

// An HTTP client whose answers the test scripts. Every request is recorded in
// order. A request takes the answer of the first rule that matches it (rules
// are tried in the order added), else the front of the answer queue; without
// either it stays outstanding until the test answers it with Answer().
//
// Answers are delivered on the scheduler after `DeliveryDelay()` seconds, so
// they arrive when the test advances time. Without a scheduler, or while
// Hold(true) is in force, answered requests wait for DeliverNext/DeliverAll,
// so a test can look at what happens while a request is outstanding.
class ScriptedHttpClient : public IHttpClient {
  public:
    using Matcher = std::function<bool(const HttpRequest&)>;
    using Responder = std::function<HttpResponse(const HttpRequest&)>;

    explicit ScriptedHttpClient(IScheduler* scheduler = nullptr) : scheduler_(scheduler) {}

    // ---- answers ---------------------------------------------------------
    static HttpResponse Ok(std::string body, int status = 200);
    // An error status: ok false, the error "HTTP/1.1 <status> <reason>", the body kept.
    static HttpResponse Status(int status, std::string body = "");
    // A network failure: no status, the given description.
    static HttpResponse Failure(std::string error);

    // ---- scripting -------------------------------------------------------
    // `times` < 0: for every matching request; otherwise for that many.
    ScriptedHttpClient& When(Matcher match, Responder respond, int times = -1);
    ScriptedHttpClient& When(Matcher match, HttpResponse answer, int times = -1);
    // Requests whose URL begins with `prefix`.
    ScriptedHttpClient& OnPrefix(std::string prefix, HttpResponse answer, int times = -1);
    static Matcher UrlStartsWith(std::string prefix);
    // The next requests that no rule matches, in order.
    ScriptedHttpClient& Enqueue(HttpResponse answer);
    void SetDeliveryDelay(double seconds) { delaySeconds_ = seconds; }
    double DeliveryDelay() const { return delaySeconds_; }

    // ---- holding and delivering -----------------------------------------
    // While held, answers (scripted or given) wait for DeliverNext/DeliverAll.
    void Hold(bool hold) { hold_ = hold; }
    // Requests whose callback has not run yet.
    size_t Outstanding() const { return outstanding_.size() + *scheduled_; }
    // Gives the oldest outstanding request without an answer this one; false
    // when there is none. While held it then waits like a scripted answer;
    // otherwise it goes through the scheduler, or runs at once without one.
    bool Answer(HttpResponse answer);
    bool AnswerUrl(std::string_view urlPrefix, HttpResponse answer);
    // Runs the callback of the oldest outstanding request that has an answer.
    bool DeliverNext();
    // Delivers every outstanding request that has an answer; returns how many.
    size_t DeliverAll();

    // ---- what was sent ---------------------------------------------------
    const std::vector<HttpRequest>& Requests() const { return requests_; }
    // The last request sent; fails the test when there is none.
    const HttpRequest& Last() const;
    std::vector<HttpRequest> RequestsTo(std::string_view urlPrefix) const;
    size_t CountTo(std::string_view urlPrefix) const { return RequestsTo(urlPrefix).size(); }
    void ClearRequests() { requests_.clear(); }

    void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;

  private:
    struct Rule {
        Matcher match;
        Responder respond;
        int remaining;  // < 0: unlimited
    };
    struct Waiting {
        HttpRequest request;
        std::optional<HttpResponse> answer;
        std::function<void(HttpResponse)> done;
    };
    std::optional<HttpResponse> Script(const HttpRequest& request);
    // Delivers now through the scheduler or keeps it waiting.
    void Dispatch(Waiting waiting);
    bool Resolve(std::deque<Waiting>::iterator it, HttpResponse answer);

    IScheduler* scheduler_;
    double delaySeconds_ = 0;
    bool hold_ = false;
    std::vector<Rule> rules_;
    std::deque<HttpResponse> queue_;
    std::deque<Waiting> outstanding_;
    std::vector<HttpRequest> requests_;
    std::shared_ptr<size_t> scheduled_ = std::make_shared<size_t>(0);
};

}  // namespace zr::test
