/*
 * Gives test suites a running server process and signed requests to it. The suite's set-up starts
 * one DevserverProcess in a static pointer, and each case then takes its own client from it, so
 * what one case stores on the server is still there for the next. The helpers sign a path through
 * the server object and send it over the case's client. IslandStatement stands apart and builds a
 * finished record for tests that need one.
 */
#pragma once

// One server per test suite (and so per test process under CTest), shared by
// the suite's cases; each case gets its own keep-alive client.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DevserverProcess.h"
#include "data/records/MainSavedData.h"

namespace zr::test {

class DevserverTest : public ::testing::Test {
  protected:
    // The empty folder name makes DevserverProcess create a temporary folder and delete it again
    // in its destructor.
    static void SetUpTestSuite() { server_ = new DevserverProcess("", kOriginalProtocol); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no case uses client_ when
        // the server did not start.
        ASSERT_TRUE(server_->Ready());
        client_ = server_->Client();
    }

    // Signed at the moment of the call, so a repeated request gets a new time.
    TestResult GetSigned(const std::string& pathAndQuery) {
        return client_->Get(server_->Signed(pathAndQuery).c_str());
    }
    TestResult PostSigned(const std::string& path, const std::string& body,
                               const TestHeaders& headers = {}) {
        return client_->Post(server_->Signed(path).c_str(), headers, body, "application/json");
    }
    // The user record for a number, created when new.
    std::string User(const std::string& mobile) {
        auto r =
            PostSigned("/user", "{\"user_mobile\":\"" + mobile + "\",\"country_code\":\"+91\"}",
                       {{"Authorization", "1"}});
        // An empty text stands for both a failed connection and a status other than 200.
        return r && r->status == 200 ? r->body : std::string();
    }

    static inline DevserverProcess* server_ = nullptr;
    std::unique_ptr<TestClient> client_;
};

// An island statement of the fixture syllabus's chapter "fractions-basics".
inline MainSavedData::Root IslandStatement(const std::string& userId, const std::string& topicSlug,
                                           int learningCurrency, const std::string& when) {
    MainSavedData::Root s;
    s.actor = {userId, "Test Student", "9000012345"};
    s.verb = "COMPLETED";
    // Any slug other than "what-is-a-fraction" gets the second topic's id.
    s.learn_object = {topicSlug == "what-is-a-fraction" ? "tp-vi-frac-1" : "tp-vi-frac-2",
                      "QUIZ",
                      topicSlug,
                      "true_false",
                      {"q-vi-frac-1-1-1", "q-vi-frac-1-2-1", "q-vi-frac-1-3-1", "q-vi-frac-1-4-1"},
                      {"F", "T", "F", "T"},
                      "sub-maths-vi",
                      "maths-vi",
                      "fractions-basics",
                      "ch-vi-frac"};
    // Three of the values are built from `when`, so statements made with different times differ in
    // all three.
    s.context = {when, when + "global", when + "learning", "", 6, "Sunrise Board", "VI", 1};
    s.learn_object_id = s.learn_object.id;
    s.learn_object_type = "Quiz";
    s.result.score.learning_currency = learningCurrency;
    // The same four values as in learn_object above, with one time for each in the next list.
    s.result.user_response = {"F", "T", "F", "T"};
    s.result.time_per_question = {12000, 12500, 13000, 11000};
    s.result.duration = 52000;
    s.result.completion = true;
    s.isSavedToserver = true;
    return s;
}

}  // namespace zr::test
