/*
 * Checks the helpers that prepare content for the screen: text clean-up, colours, quotes, avatars,
 * slide dots, answer marking, chapter pictures and question records. Most tests feed tables of
 * inputs to functions that need nothing from earlier calls. The picture test is different: it
 * keeps one cache and a loader that answers when told to, so its steps build on each other and
 * must stay in order.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/HelperScript.h"
#include "core/Quotes.h"
#include "data/json/RecordRead.h"

using namespace zr;

TEST(DisplayHelpers, CleanUpAndShortening) {
    // In the text itself, two backslashes followed by n, r or t become one space, and &colon
    // becomes a colon. The source doubles each backslash once more.
    EXPECT_EQ(HelperScript::CreateGenericText("a\\\\nb"), "a b");
    EXPECT_EQ(HelperScript::CreateGenericText("a\\nb"), "a\\nb");  // a single backslash stays
    EXPECT_EQ(HelperScript::CreateGenericText("x\\\\ry\\\\tz&colon"), "x y z:");

    const std::string name = "Photosynthe";  // 11
    const std::string twelve = name + "s";
    // A text exactly at the limit is returned whole. The limit counts the characters kept and not
    // the dots, so cutting twelve at 11 gives eleven and three dots; zero or less leaves the dots
    // alone.
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(twelve, 12), twelve);
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(twelve, 11), name + "...");
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(twelve, 40), twelve);
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(twelve, 0), "...");
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(twelve, -3), "...");
    // Characters, not bytes: a Devanagari name is never cut inside a letter.
    const std::string hindi = "\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\xB2";  // three code points
    // The name is nine bytes but three code points of three bytes each, so a limit of 3 keeps it
    // whole and a limit of 1 keeps the first three bytes.
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(hindi, 3), hindi);
    EXPECT_EQ(HelperScript::TakeFirstGivenNumberOfCharacterFromString(hindi, 1), "\xE0\xA4\x95...");
}

TEST(DisplayHelpers, SubjectColourIsTheFirstWordFound) {
    // The rules look for a word anywhere in the slug, and the first rule that matches decides. A
    // slug with no known word, the empty one included, gets #92AC79. A short word placed early in
    // the rules would recolour every slug that happens to contain it.
    const std::pair<const char*, const char*> cases[] = {
        {"class-6-maths", "#4FE1AC"},
        {"chemistry", "#E1954F"},
        {"biology-x", "#E1724F"},
        {"physics", "#4FACE1"},
        {"economics", "#AA4FE1"},
        {"civics", "#E1CA4F"},
        {"geography", "#E14F4F"},
        {"world-history", "#4FE16F"},
        {"english", "#4FD8E1"},
        {"ai-basics", "#0070BF"},
        {"maths-and-physics", "#4FE1AC"},  // maths comes first in the rules
        {"hindi", "#92AC79"},
        {"", "#92AC79"},
        {"Maths", "#92AC79"},     // as passed: the words are lower case
        {"painting", "#0070BF"},  // "ai" occurs inside another word
    };
    for (const auto& [slug, colour] : cases) {
        EXPECT_EQ(HelperScript::GetSubjectColor(slug), colour) << slug;
    }
}

TEST(DisplayHelpers, QuoteOfTheDay) {
    std::string author;
    const std::string first = HelperScript::GetQuote(1, author);
    EXPECT_EQ(first, QuoteTable()[0].description);
    EXPECT_EQ(author, QuoteTable()[0].author);
    // Days count from 1 and the table from 0, so day 38 reads entry 37. Day 39, zero and negative
    // days get the fallback quote and its author.
    EXPECT_EQ(HelperScript::GetQuote(38, author), QuoteTable()[37].description);
    for (int day : {39, 0, -5}) {
        EXPECT_EQ(HelperScript::GetQuote(day, author), FallbackQuote().description) << day;
        EXPECT_EQ(author, FallbackQuote().author);
    }
    std::set<std::string_view> distinct;
    for (const auto& q : QuoteTable()) {
        EXPECT_FALSE(q.description.empty());
        EXPECT_FALSE(q.author.empty());
        distinct.insert(q.description);
    }
    // A repeated description enters the set once and leaves it smaller than kQuoteCount, so this
    // catches duplicates as well as a wrong table size.
    EXPECT_EQ(distinct.size(), kQuoteCount);
}

TEST(DisplayHelpers, AvatarPictureAndDots) {
    const std::pair<const char*, int> avatars[] = {
        {"I", 0},        {"II", 1},  {"III", 2},  {"IV", 3},     {"V", 4},
        {"VI", 5},       {"VII", 6}, {"VIII", 7}, {"Doctor", 0}, {"Scientist", 0},
        {"Engineer", 0}, {"", 0},    {"IX", 0},
    };
    for (const auto& [name, picture] : avatars) {
        EXPECT_EQ(HelperScript::AssignSpriteAccordingToName(name), picture) << name;
    }

    std::vector<SlideDot> dots(4);
    HelperScript::SlideDotsHandler(dots, 2);
    for (int i = 0; i < 4; ++i) {
        const SlideDot expected =
            i == 2 ? SlideDot{"#FF6B73", 60, 60, true} : SlideDot{"#295899", 30, 30, false};
        EXPECT_EQ(dots[static_cast<size_t>(i)], expected) << i;
    }
    // The dots still carry the highlight on index 2 from the first call, so this also shows that
    // the handler resets dots and does not merely mark a new one.
    HelperScript::SlideDotsHandler(dots, 9);  // past the last dot: none is current
    for (const auto& d : dots) EXPECT_FALSE(d.firstChildVisible);
}

namespace {

// Builds ids that tell where they belong: q21 is question 1 of concept c2. That lets the expected
// values below be read off the ids.
ContentHandler::Topic TopicWithConcepts() {
    ContentHandler::Topic topic;
    topic.topic_id = "t1";
    for (int c = 0; c < 4; ++c) {
        // Plain concept is a keyword from C++20 on, so the name needs its underscore.
        ContentHandler::Concept concept_;
        concept_.concept_id = "c" + std::to_string(c);
        for (int q = 0; q < 4; ++q) {
            ContentHandler::Question question;
            question.questionId = "q" + std::to_string(c) + std::to_string(q);
            question.concept_id = concept_.concept_id;
            question.answer = q % 2 == 0 ? "T" : "F";
            concept_.question.push_back(question);
        }
        topic.concept_.push_back(concept_);
    }
    return topic;
}

}  // namespace

TEST(DisplayHelpers, AnswerComparisonsAndMistakeConcepts) {
    // The three lists run in parallel: position i holds the right answer, the given answer and the
    // question id. Positions 0, 3 and 5 agree, which makes three right answers.
    const std::vector<std::string> correct = {"T", "F", "T", "T", "F", "T"};
    const std::vector<std::string> given = {"T", "T", "F", "T", "T", "T"};
    const std::vector<std::string> mapped = {"q00", "q21", "q10", "q11", "q23", "q30"};
    EXPECT_EQ(HelperScript::CalculateRightAttempted(correct, given), 3);
    // A shorter answer list counts its missing answers as wrong, without reading past it.
    EXPECT_EQ(HelperScript::CalculateRightAttempted(correct, {"T"}), 1);
    EXPECT_EQ(HelperScript::CalculateRightAttempted({}, given), 0);

    const auto topic = TopicWithConcepts();
    // Wrong at q21 (c2), q10 (c1), q23 (c2 again): c2 listed once, in first-seen order.
    EXPECT_EQ(HelperScript::CalculateAllConceptMistakeLst(correct, given, mapped, topic),
              (std::vector<std::string>{"c2", "c1"}));
    // Each concept keeps one question, the last one answered wrongly: c2 fails at q21 and then at
    // q23, so q23 stays.
    const auto perConcept =
        HelperScript::CalculateConceptLstWithQuestionIDs(correct, given, mapped, topic);
    EXPECT_EQ(perConcept, (std::map<std::string, std::string>{{"c2", "q23"}, {"c1", "q10"}}));

    // Ids of another topic and a short id list find nothing and read nothing past the end.
    EXPECT_TRUE(HelperScript::CalculateAllConceptMistakeLst(correct, given, {"zz"}, topic).empty());
}

namespace {

// Holds each download until the test completes it.
class PendingImageLoader : public IImageLoader {
  public:
    struct Request {
        std::string url;
        std::function<void(std::shared_ptr<const Picture>, const std::string&)> done;
    };
    void Load(
        const std::string& url,
        std::function<void(std::shared_ptr<const Picture>, const std::string&)> done) override {
        // The callback is stored and not called, so a test can look at the picture element while
        // its download is still open.
        requests.push_back({url, std::move(done)});
    }
    // The index is the position among all requests so far. Entries are never removed, so it also
    // counts failed and unanswered ones.
    void Succeed(size_t i) {
        auto picture = std::make_shared<Picture>();
        // The source carries the address, which lets a test tell which download a picture came
        // from.
        picture->source = requests[i].url;
        requests[i].done(picture, "");
    }
    // A failure passes a null picture with an error text; a success passes a picture with an empty
    // text.
    void Fail(size_t i) { requests[i].done(nullptr, "HTTP 404"); }
    std::vector<Request> requests;
};

}  // namespace

TEST(DisplayHelpers, ChapterPicturesAreDownloadedOnceAndFadeInOnlyAfterADownload) {
    ChapterPictureCache cache;  // HelperScript::GetChapterSprite forwards here
    PendingImageLoader loader;
    auto first = std::make_shared<ImageElement>();
    int changes = 0;
    first->changed = [&] { ++changes; };

    cache.GetChapterSprite(loader, "ch1", "https://img/ch1.png", first, true);
    ASSERT_EQ(loader.requests.size(), 1u);
    EXPECT_EQ(first->sprite, nullptr);
    loader.Succeed(0);
    ASSERT_NE(first->sprite, nullptr);
    EXPECT_EQ(first->sprite->source, "https://img/ch1.png");
    ASSERT_TRUE(first->fade.has_value());
    // The element starts fully transparent and the fade leads to opaque white over 0.8 seconds.
    // Nothing runs the fade here, so the colour is still at its start.
    EXPECT_EQ(first->color, (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(first->fade->to, (Rgba{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(first->fade->seconds, 0.8);
    // At least one notification is required; the exact number is left open.
    EXPECT_GE(changes, 1);

    // A second card of the chapter: from the cache, no request, no fade.
    auto second = std::make_shared<ImageElement>();
    cache.GetChapterSprite(loader, "ch1", "https://img/ch1.png", second, true);
    EXPECT_EQ(loader.requests.size(), 1u);
    // Comparing the pointers shows that both cards share one Picture and not two equal ones.
    EXPECT_EQ(second->sprite, first->sprite);
    EXPECT_FALSE(second->fade.has_value());

    // A failed download changes nothing, caches nothing, and is tried again next time.
    auto third = std::make_shared<ImageElement>();
    cache.GetChapterSprite(loader, "ch2", "https://img/ch2.png", third, true);
    loader.Fail(1);
    EXPECT_EQ(third->sprite, nullptr);
    EXPECT_FALSE(third->fade.has_value());
    EXPECT_EQ(cache.Find("ch2"), nullptr);
    cache.GetChapterSprite(loader, "ch2", "https://img/ch2.png", third, false);
    // The retry is request 2 and is never answered, so the download for ch3 below is request 3.
    EXPECT_EQ(loader.requests.size(), 3u);

    // A card gone before its download ends: the picture is still cached.
    auto gone = std::make_shared<ImageElement>();
    cache.GetChapterSprite(loader, "ch3", "https://img/ch3.png", gone, true);
    // This drops the test's own hold on the element while the download is pending. The stored
    // callback needs a shared or weak pointer to it; a raw one would dangle when the picture
    // arrives.
    gone.reset();
    loader.Succeed(3);
    EXPECT_NE(cache.Find("ch3"), nullptr);
}

namespace {

// The fields the question and solution pages read.
struct PageRecord {
    std::string quetions;
    std::string questionText;
    std::string solution;
    int32_t is_reviewed = 0;
    // ZR_F is given nothing but the member name, so each member has to be spelled exactly as its
    // JSON key, quetions included.
    ZR_FIELDS(PageRecord, ZR_F(quetions), ZR_F(questionText), ZR_F(solution), ZR_F(is_reviewed))
};

}  // namespace

TEST(DisplayHelpers, QuestionRecordForThePagesIsValidJsonWhateverItHolds) {
    const struct {
        const char* what;
        std::string in;
        // Input that the parser refuses, such as plain text or a lone surrogate in an ordinary
        // escape, is shown whole as the question. An invalid byte becomes the replacement
        // character EF BF BD. The control character row gives its length of 7, because its zero
        // byte would otherwise end the text after the first letter.
        std::string shown;  // `quetions` as the page shows it
    } cases[] = {
        {"escaped twice", R"({"quetions":"caf\\u00e9 \\u0915 \\uD83D\\uDE00"})",
         "caf\xC3\xA9 \xE0\xA4\x95 \xF0\x9F\x98\x80"},
        {"quotes", R"({"quetions":"a \\u0022quoted\\u0022 b"})", "a \"quoted\" b"},
        {"backslashes", R"({"quetions":"a\\\\u0022b \\u005c c\\\\\\n d\\\\"})",
         "a\\\"b \\ c\\\\  d\\\\"},
        {"a backslash escaped before a line break", R"({"quetions":"x\\\ny"})", "x\\\ny"},
        {"control characters", R"({"quetions":"a\\u0000b\\u001fc\\u000ad"})",
         std::string("a\0b\x1f" "c\nd", 7)},
        {"lone halves of a pair", R"({"quetions":"\\uD83D alone \\uDE00 \\uD83D\\u0041"})",
         "\\uD83D alone \\uDE00 \\uD83DA"},
        {"not a character", R"({"quetions":"\\u00zz"})", "\\u00zz"},
        {"clean-up", R"({"quetions":"x\\ny &colon \\u0041","is_reviewed":1})", "x y : A"},
        {"a plain JSON escape", R"({"quetions":"\u00e9"})", "\xC3\xA9"},
        {"a lone surrogate in a plain escape", R"({"quetions":"\uD83D"})",
         R"({"quetions":"\uD83D"})"},
        {"not JSON", "3 > 2 \"and\" \\ \x01", "3 > 2 \"and\" \\ \x01"},
        {"invalid UTF-8", "{\"quetions\":\"a\xC3(\"}", "{\"quetions\":\"a\xEF\xBF\xBD(\"}"},
    };
    for (const auto& c : cases) {
        const std::string out = HelperScript::DecodeQuestionForPage(c.in);
        auto page = FromJson<PageRecord>(out);  // the reader validates the whole text
        ASSERT_TRUE(page.ok()) << c.what << ": " << out << ": " << page.error();
        // The comparison uses the value after reading, so escapes that the helper adds to keep the
        // output valid do not count as a difference.
        EXPECT_EQ(page->quetions, c.shown) << c.what << ": " << out;
    }
    // Decoding must carry the other members along too, and is_reviewed must still read as a
    // number.
    EXPECT_EQ(FromJson<PageRecord>(HelperScript::DecodeQuestionForPage(
                                       R"({"quetions":"q","is_reviewed":1})"))
                  ->is_reviewed,
              1);
}
