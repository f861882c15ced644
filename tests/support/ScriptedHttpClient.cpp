/*
 * Answers HTTP requests from rules and a queue set up beforehand, and keeps a copy of each request
 * for later checks. Send records the request, Script looks for an answer, and Dispatch either
 * hands it to the scheduler or parks it in outstanding_. Answer and AnswerUrl find a parked
 * request without an answer and pass it to Resolve, while DeliverNext takes a parked request that
 * has one. A request therefore sits in outstanding_ or is counted in scheduled_ until its callback
 * starts.
 */
#include "support/ScriptedHttpClient.h"

#include <gtest/gtest.h>

#include <utility>

namespace zr::test {

namespace {


}  // namespace

HttpResponse ScriptedHttpClient::Ok(std::string body, int status) {
    HttpResponse r;
    r.ok = true;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse ScriptedHttpClient::Status(int status, std::string body) {
    HttpResponse r;
    // Status(204) gives ok true and no error text, while Status(404) gets the error line below.
    r.ok = status >= 200 && status < 300;
    r.status = status;
    r.body = std::move(body);
    if (!r.ok) {
        r.error = "HTTP/1.1 " + std::to_string(status);
        const std::string_view reason = HttpReasonPhrase(status);
        if (!reason.empty()) r.error += " " + std::string(reason);
    }
    return r;
}

HttpResponse ScriptedHttpClient::Failure(std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    return r;
}

ScriptedHttpClient::Matcher ScriptedHttpClient::UrlStartsWith(std::string prefix) {
    return [prefix = std::move(prefix)](const HttpRequest& r) {
        // A URL shorter than the prefix compares unequal instead of throwing, because compare
        // clips the length to what is there.
        return r.url.compare(0, prefix.size(), prefix) == 0;
    };
}

ScriptedHttpClient& ScriptedHttpClient::When(Matcher match, Responder respond, int times) {
    rules_.push_back({std::move(match), std::move(respond), times});
    return *this;
}

ScriptedHttpClient& ScriptedHttpClient::When(Matcher match, HttpResponse answer, int times) {
    // The lambda returns a copy, so a rule with no limit can give the same answer again and again.
    return When(
        std::move(match), [answer = std::move(answer)](const HttpRequest&) { return answer; },
        times);
}

ScriptedHttpClient& ScriptedHttpClient::OnPrefix(std::string prefix, HttpResponse answer,
                                                 int times) {
    return When(UrlStartsWith(std::move(prefix)), std::move(answer), times);
}

ScriptedHttpClient& ScriptedHttpClient::Enqueue(HttpResponse answer) {
    queue_.push_back(std::move(answer));
    return *this;
}

std::optional<HttpResponse> ScriptedHttpClient::Script(const HttpRequest& request) {
    for (auto& rule : rules_) {
        // A rule with times 2 counts 2, 1, 0 and is then passed over, so the third request falls
        // through to later rules or the queue. A negative count stays as it is.
        if (rule.remaining == 0 || !rule.match(request)) continue;
        if (rule.remaining > 0) --rule.remaining;
        return rule.respond(request);
    }
    if (!queue_.empty()) {
        HttpResponse answer = std::move(queue_.front());
        queue_.pop_front();
        return answer;
    }
    return std::nullopt;
}

void ScriptedHttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
    requests_.push_back(request);
    auto answer = Script(request);
    Dispatch(Waiting{std::move(request), std::move(answer), std::move(done)});
}

void ScriptedHttpClient::Dispatch(Waiting waiting) {
    if (waiting.answer && !hold_ && scheduler_) {
        // The counter is shared with the task, which may run after the client is gone. It drops
        // before the callback, so a callback that asks Outstanding() no longer finds its own
        // request there.
        ++*scheduled_;
        // The task owns what it delivers, so it stays safe if the client goes first.
        scheduler_->After(delaySeconds_,
                          [done = std::move(waiting.done), answer = std::move(*waiting.answer),
                           count = scheduled_]() mutable {
                              --*count;
                              done(std::move(answer));
                          });
        return;
    }
    outstanding_.push_back(std::move(waiting));
}

bool ScriptedHttpClient::Resolve(std::deque<Waiting>::iterator it, HttpResponse answer) {
    if (hold_) {
        it->answer = std::move(answer);  // keeps its place among the held ones
        return true;
    }
    // The entry leaves the deque before the callback runs, since a callback that sends another
    // request may change the deque and invalidate the iterator.
    Waiting waiting = std::move(*it);
    outstanding_.erase(it);
    if (!scheduler_) {
        waiting.done(std::move(answer));
        return true;
    }
    waiting.answer = std::move(answer);
    Dispatch(std::move(waiting));
    return true;
}

bool ScriptedHttpClient::Answer(HttpResponse answer) {
    for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        if (!it->answer) return Resolve(it, std::move(answer));
    }
    return false;
}

bool ScriptedHttpClient::AnswerUrl(std::string_view urlPrefix, HttpResponse answer) {
    for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        if (!it->answer && it->request.url.compare(0, urlPrefix.size(), urlPrefix) == 0) {
            return Resolve(it, std::move(answer));
        }
    }
    return false;
}

bool ScriptedHttpClient::DeliverNext() {
    for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        if (!it->answer) continue;
        Waiting waiting = std::move(*it);
        outstanding_.erase(it);
        waiting.done(std::move(*waiting.answer));
        return true;
    }
    return false;
}

// Requests sent by the callbacks count too if they are parked with an answer while the loop runs.
size_t ScriptedHttpClient::DeliverAll() {
    size_t n = 0;
    while (DeliverNext()) ++n;
    return n;
}

const HttpRequest& ScriptedHttpClient::Last() const {
    // ADD_FAILURE does not leave the function, so a static empty request gives the reference
    // something lasting to point to.
    static const HttpRequest kNone;
    if (requests_.empty()) {
        ADD_FAILURE() << "ScriptedHttpClient: no request was sent";
        return kNone;
    }
    return requests_.back();
}

std::vector<HttpRequest> ScriptedHttpClient::RequestsTo(std::string_view urlPrefix) const {
    std::vector<HttpRequest> out;
    for (const auto& r : requests_) {
        if (r.url.compare(0, urlPrefix.size(), urlPrefix) == 0) out.push_back(r);
    }
    return out;
}

}  // namespace zr::test
