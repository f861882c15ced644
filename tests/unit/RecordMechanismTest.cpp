/*
 * Checks how FromJson and ToJson map JSON to structs that list their members with ZR_FIELDS. The
 * first tests take single small records: key order, lenient values, malformed text. The next use
 * structs with an AfterRead hook, which may fill further members, fail the read or start a nested
 * read of its own. The last build long documents and demand that reading them on several threads
 * gives the same values, order and first error as a plain front-to-back read.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "data/json/Record.h"
#include "data/records/ContentHandler.h"

using namespace zr;

TEST(RecordMechanism, WritesEveryFieldInDeclarationOrderWithRenamedKeys) {
    ContentHandler::Topic t;
    t.topic_id = "t1";
    t.concept_.push_back({});
    t.concept_[0].concept_ = "<p>\"hi\"</p>\n";
    const std::string json = ToJson(t);
    // rfind with position 0 can match only at the start, so this is a prefix check: it fails if a
    // key moves, or if an empty field is left out rather than written as "".
    EXPECT_EQ(json.rfind(R"({"topic_id":"t1","topic_name":"","chapter_id":"","ref_id":"",)", 0), 0u)
        << json;
    // concept is a C++ keyword, so the member is concept_ while the key drops the underscore. The
    // quotes and the newline must come out escaped, the angle brackets and the slash as they are.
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
    // A value that does not fit its field leaves the field at 0 or "" instead of failing the
    // document. So 2.5 is not cut to 2, and "3" in quotes is not turned into 3.
    const Case cases[] = {
        {R"({"sequence":3,"answer":"T","extra":{"deep":[1,2,{"x":null}]}})", 3, "T"},
        {R"({"answer":"F"})", 0, "F"},                  // missing key
        {R"({"sequence":"3","answer":5})", 0, ""},      // wrong types
        {R"({"sequence":null,"answer":null})", 0, ""},  // null
        {R"({"sequence":3.0,"answer":"T"})", 3, "T"},   // integral double
        {R"({"sequence":2.5})", 0, ""},                 // fraction
        {R"({"sequence":4294967296})", 0, ""},          // out of 32-bit range
        {R"({"answer":"T","answer":"F"})", 0, "F"},     // last duplicate wins
    };
    for (const auto& c : cases) {
        auto q = FromJson<ContentHandler::Question>(c.json);
        ASSERT_TRUE(q.ok()) << c.json << ": " << q.error();
        EXPECT_EQ(q->sequence, c.sequence) << c.json;
        EXPECT_EQ(q->answer, c.answer) << c.json;
    }
}

TEST(RecordMechanism, MalformedJsonIsAnErrorValue) {
    // Leniency ends at the syntax. A broken value under an unknown key must fail too, so skipped
    // values have to be parsed as well. "[1,2]" and "\"text\"" are valid JSON, but a record needs
    // an object at the top.
    const char* bad[] = {
        "",
        "{",
        R"({"answer":"T")",
        R"({"answer":})",
        "[1,2]",
        "nul",
        R"({"answer":"T"} x)",
        R"({"unknown":tru})",
        R"({"unknown":[1,}]})",
        R"({"sequence":1x})",
        "\"text\"",
        R"({"answer":"\x"})",
    };
    for (const char* json : bad) {
        auto q = FromJson<ContentHandler::Question>(json);
        EXPECT_FALSE(q.ok()) << json;
        EXPECT_FALSE(q.error().empty()) << json;
    }
}

namespace {
struct Derived {
    std::string a;
    std::string upper;  // derived from a after reading
    // Returning false fails the whole read, with the text put in error as its message. upper is
    // not in ZR_FIELDS, so only this hook fills it: "y" gives "y!".
    bool AfterRead(std::string& error) {
        if (a == "bad") {
            error = "a is bad";
            return false;
        }
        upper = a + "!";
        return true;
    }
    bool operator==(const Derived&) const = default;
    ZR_FIELDS(Derived, ZR_F(a))
};
struct Outer {
    std::vector<Derived> items;
    ZR_FIELDS(Outer, ZR_F(items))
};
}  // namespace

#include "data/json/RecordRead.h"

TEST(RecordMechanism, AfterReadDerivesMembersAndCanFailTheRead) {
    auto ok = FromJson<Outer>(R"({"items":[{"a":"x"},{"a":"y"}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok->items[1].upper, "y!");
    auto bad = FromJson<Outer>(R"({"items":[{"a":"x"},{"a":"bad"}]})");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "a is bad");
    EXPECT_TRUE(FromJson<Outer>(R"({"items":[]})").ok());  // the failure does not stick
}

namespace {
struct Inner {
    std::string v;
    ZR_FIELDS(Inner, ZR_F(v))
};
// Reads a nested document from inside the outer read, as quiz answers may.
struct NestedReader {
    std::string json;
    std::string after;  // a key that comes after the nested read
    std::string innerValue;
    bool AfterRead(std::string& error) {
        // This read starts while the outer one is still under way. If the two shared parser state,
        // the outer document's remaining keys and elements could be lost or mixed up.
        auto inner = FromJson<Inner>(json);
        if (!inner) {
            error = inner.error();
            return false;
        }
        innerValue = inner->v;
        return true;
    }
    ZR_FIELDS(NestedReader, ZR_F(json), ZR_F(after))
};
struct NestedOuter {
    std::vector<NestedReader> list;
    std::string tail;
    ZR_FIELDS(NestedOuter, ZR_F(list), ZR_F(tail))
};
}  // namespace

TEST(RecordMechanism, ReadingInsideAnAfterReadDoesNotDisturbTheOuterDocument) {
    auto r = FromJson<NestedOuter>(
        R"({"list":[{"json":"{\"v\":\"one\"}","after":"a1"},{"json":"{\"v\":\"two\"}","after":"a2"}],"tail":"end"})");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->list.size(), 2u);
    EXPECT_EQ(r->list[0].innerValue, "one");
    EXPECT_EQ(r->list[1].innerValue, "two");
    EXPECT_EQ(r->list[1].after, "a2");
    EXPECT_EQ(r->tail, "end");
    // A failure stays reported when a later element reads a nested document.
    auto failed = FromJson<NestedOuter>(
        R"({"list":[{"json":"{broken"},{"json":"{\"v\":\"two\"}"}],"tail":"end"})");
    // The broken text sits in the first element and a good one in the second, so a nested success
    // must not clear the failure already recorded. The message is the nested read's own, passed on
    // through error.
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().starts_with("malformed JSON")) << failed.error();
}

namespace {
struct Numbered {
    std::string a;
    int32_t n = 0;
    std::string inner;  // read from a nested document
    bool AfterRead(std::string& error) {
        if (a.starts_with("bad")) {
            error = a + " is bad";
            return false;
        }
        // a goes in unescaped, so it may hold no quote or backslash; the items built below have
        // values such as x12. Reading here also puts nested reads on the threads that map the
        // list.
        auto doc = FromJson<Inner>(R"({"v":")" + a + R"("})");
        if (!doc) return false;
        inner = doc->v;
        return true;
    }
    ZR_FIELDS(Numbered, ZR_F(a), ZR_F(n))
};
struct LongList {
    std::string head;
    std::vector<Numbered> items;
    ZR_FIELDS(LongList, ZR_F(head), ZR_F(items))
};

// A list long enough to be mapped on several threads; "bad<i>" items fail.
std::string LongListJson(size_t count, std::initializer_list<size_t> bad) {
    // LongListJson(2, {1}) gives {"head":"h","items":[{"a":"x0","n":0},{"a":"bad1","n":1}]}. An
    // index in bad that is not below count has no effect.
    std::string json = R"({"head":"h","items":[)";
    for (size_t i = 0; i < count; ++i) {
        const bool fails = std::find(bad.begin(), bad.end(), i) != bad.end();
        json += (i ? "," : "") + std::string(R"({"a":")") + (fails ? "bad" : "x") +
                std::to_string(i) + R"(","n":)" + std::to_string(i) + "}";
    }
    return json + "]}";
}
}  // namespace

TEST(RecordMechanism, ALongListReadsAsItsElementsInOrderOnEveryThread) {
    constexpr size_t kCount = 20000;
    const std::string json = LongListJson(kCount, {});
    auto check = [&] {
        auto r = FromJson<LongList>(json);
        if (!r) return testing::AssertionFailure() << r.error();
        if (r->items.size() != kCount) return testing::AssertionFailure() << r->items.size();
        for (size_t i = 0; i < kCount; ++i) {
            const auto& item = r->items[i];
            const std::string a = "x" + std::to_string(i);
            // Each item carries its index in a, n and inner, so one that is misplaced, or whose
            // AfterRead did not run, shows up at once. Item 12 must hold x12, 12 and x12.
            if (item.a != a || item.inner != a || item.n != static_cast<int32_t>(i))
                return testing::AssertionFailure() << "item " << i << " is " << item.a;
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(check());
    // Reads on several threads at once: one may map in parallel, the rest alone.
    std::vector<std::thread> readers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int k = 0; k < 3; ++k)
                if (!check()) ++failures;
        });
    // Joining first makes the count final and keeps the threads from outliving the locals they use
    // by reference.
    for (auto& r : readers) r.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(RecordMechanism, ALongListFailsWithItsFirstFailureInDocumentOrder) {
    // Threads may meet item 19990 or 12345 before 7000, but the error must be the one a
    // front-to-back read hits first. The order in the braces has no effect, since LongListJson
    // only looks indices up.
    auto r = FromJson<LongList>(LongListJson(20000, {19990, 12345, 7000}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "bad7000 is bad");
    // The thread's next read starts clean.
    EXPECT_TRUE(FromJson<LongList>(LongListJson(20000, {})).ok());
}

namespace {
struct Leaf {
    std::string text;
    std::string id;
    int32_t n = 0;
    bool operator==(const Leaf&) const = default;
    ZR_FIELDS(Leaf, ZR_F(text), ZR_F(id), ZR_F(n))
};
struct Big {
    std::string id;
    std::string name;
    std::vector<Leaf> leaves;
    bool operator==(const Big&) const = default;
    ZR_FIELDS(Big, ZR_F(id), ZR_F(name), ZR_F(leaves))
};
struct Shelf {
    std::string version;
    std::vector<Big> bigs;
    bool operator==(const Shelf&) const = default;
    ZR_FIELDS(Shelf, ZR_F(version), ZR_F(bigs))
};
struct Library {
    std::string title;
    std::vector<int32_t> numbers;
    Shelf shelf;
    std::vector<Big> more;
    std::string tail;
    bool operator==(const Library&) const = default;
    ZR_FIELDS(Library, ZR_F(title), ZR_F(numbers), ZR_F(shelf), ZR_F(more), ZR_F(tail))
};

struct LibraryShape {
    bool leafIdFirst = false;      // leaves start with the key the list's elements start with
    bool pretty = false;           // ", " between elements
    // The loop never reaches SIZE_MAX, so by default no element is odd.
    size_t oddElement = SIZE_MAX;  // this element starts with another key
};

// About 300 KB: large enough to be read in parts.
std::string LibraryJson(const LibraryShape& shape = {}) {
    std::string json =
        R"({"title":"a \"quoted\" [{ title","numbers":[1,2,3],"shelf":{"version":"v{[","bigs":[)";
    for (size_t i = 0; i < 120; ++i) {
        if (i) json += shape.pretty ? ", " : ",";
        const std::string id = "\"id\":\"b" + std::to_string(i) + "\"";
        json += i == shape.oddElement ? "{\"name\":\"odd\"," + id : "{" + id + ",\"name\":\"big\"";
        json += ",\"leaves\":[";
        for (size_t k = 0; k < 40; ++k) {
            const std::string leafId = "\"id\":\"l" + std::to_string(k) + "\"";
            const std::string text = "\"text\":\"caf\\u00e9 },{\\\"id\\\" \\\\\"";
            json += k ? "," : "";
            json += "{" + (shape.leafIdFirst ? leafId + "," + text : text + "," + leafId) +
                    ",\"n\":" + std::to_string(k) + "}";
        }
        json += "]}";
    }
    return json + R"(]},"more":[{"id":"m"}],"tail":"end"})";
}
}  // namespace

// A large document is parsed in parts on several threads. Whatever the text,
// the result or the error must be the one of reading it whole.
TEST(RecordMechanism, ALargeDocumentReadInPartsEqualsItsWholeRead) {
    const std::string base = LibraryJson();
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = base;
        // The search starts at the middle, so the damage lands deep in the list. from must occur
        // there: otherwise find gives npos and replace throws.
        const size_t at = s.find(from, s.size() / 2);
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string json;
        // true demands that reading in parts yields a result, false that it declines. It has to
        // decline a repeated shelf key, for instance, because text after the list may change what
        // the list gave.
        std::optional<bool> inParts;  // unset: either way is right
    } cases[] = {
        {"plain", base, true},
        {"nested objects start like the elements", LibraryJson({.leafIdFirst = true}), false},
        {"one element starts with another key", LibraryJson({.oddElement = 60}), std::nullopt},
        {"pretty-printed list", LibraryJson({.pretty = true}), false},
        {"the list's key repeated after it",
         base.substr(0, base.size() - 1) + R"(,"shelf":{"bigs":[{"id":"x"}]}})", false},
        {"a broken element", replaced(R"("n":3})", R"("n":3,})"), false},
        {"invalid UTF-8 in an element", replaced("caf", "ca\xff"), false},
        {"a truncated document", base.substr(0, base.size() - 40), false},
        {"trailing text", base + "]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Beyond the head a list may start in: read whole.
        const auto whole = FromJson<Library>(std::string(detail::kSplitHeadBytes, ' ') + c.json);
        const auto got = FromJson<Library>(c.json);
        ASSERT_EQ(got.ok(), whole.ok()) << (got.ok() ? whole.error() : got.error());
        if (got.ok()) {
            EXPECT_TRUE(*got == *whole);
        } else {
            EXPECT_EQ(got.error(), whole.error());
        }
        // Only where there are threads to read the parts on.
        if (c.inParts && detail::HasMapThreads()) {
            // For the damaged texts an empty result is expected here, while FromJson above still
            // has to report the exact error.
            EXPECT_EQ(detail::TryReadInParts<Library>(detail::PaddedCopy(c.json)).has_value(),
                      *c.inParts);
        }
    }
    // The parts keep their order: every element in its place.
    const auto r = FromJson<Library>(base);
    ASSERT_TRUE(r.ok()) << r.error();
    for (size_t i = 0; i < r->shelf.bigs.size(); ++i) {
        ASSERT_EQ(r->shelf.bigs[i].id, "b" + std::to_string(i));
        ASSERT_EQ(r->shelf.bigs[i].leaves.size(), 40u);
    }
    EXPECT_EQ(r->shelf.bigs[7].leaves[39].text, "caf\u00e9 },{\"id\" \\");
    EXPECT_EQ(r->title, "a \"quoted\" [{ title");
    EXPECT_EQ(r->tail, "end");
    EXPECT_EQ(r->more.size(), 1u);
}
