#include <gtest/gtest.h>

#include "data/json/Record.h"
#include "data/records/ContentHandler.h"

using namespace zr;

TEST(RecordMechanism, WritesEveryFieldInDeclarationOrderWithRenamedKeys) {
    ContentHandler::Topic t;
    t.topic_id = "t1";
    t.concept_.push_back({});
    t.concept_[0].concept_ = "<p>\"hi\"</p>\n";
    const std::string json = ToJson(t);
    EXPECT_EQ(json.rfind(R"({"topic_id":"t1","topic_name":"","chapter_id":"","ref_id":"",)", 0), 0u)
        << json;
    EXPECT_NE(json.find(R"("concept":"<p>\"hi\"</p>\n")"), std::string::npos) << json;
    auto back = FromJson<ContentHandler::Topic>(json);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, t);
}

TEST(RecordMechanism, LenientReading) {
    struct Case {
        const char* json;
        int32_t sequence;
        std::string answer;
    };
    const Case cases[] = {
        {R"({"sequence":3,"answer":"T","extra":{"deep":[1,2,{"x":null}]}})", 3, "T"},
        {R"({"answer":"F"})", 0, "F"},                         // missing key
        {R"({"sequence":"3","answer":5})", 0, ""},              // wrong types
        {R"({"sequence":null,"answer":null})", 0, ""},          // null
        {R"({"sequence":3.0,"answer":"T"})", 3, "T"},           // integral double
        {R"({"sequence":2.5})", 0, ""},                         // fraction
        {R"({"sequence":4294967296})", 0, ""},                  // out of 32-bit range
        {R"({"answer":"T","answer":"F"})", 0, "F"},             // last duplicate wins
    };
    for (const auto& c : cases) {
        auto q = FromJson<ContentHandler::Question>(c.json);
        ASSERT_TRUE(q.ok()) << c.json << ": " << q.error();
        EXPECT_EQ(q->sequence, c.sequence) << c.json;
        EXPECT_EQ(q->answer, c.answer) << c.json;
    }
}

TEST(RecordMechanism, MalformedJsonIsAnErrorValue) {
    const char* bad[] = {
        "",        "{",          R"({"answer":"T")", R"({"answer":})", "[1,2]", "nul",
        R"({"answer":"T"} x)", R"({"unknown":tru})", R"({"unknown":[1,}]})", R"({"sequence":1x})",
        "\"text\"", R"({"answer":"\x"})",
    };
    for (const char* json : bad) {
        auto q = FromJson<ContentHandler::Question>(json);
        EXPECT_FALSE(q.ok()) << json;
        EXPECT_FALSE(q.error().empty()) << json;
    }
}
