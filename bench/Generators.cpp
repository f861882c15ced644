/*
 * Builds large JSON documents from random words and ids, for benchmarks that need the same input
 * on each run. One Gen, started from a seed, supplies the random text, and the Write helpers add
 * shared groups of fields to an object their caller has opened. The three public functions lay out
 * the nesting around them. The order of draws is part of the result: one draw added or moved
 * changes the random values after it.
 */
#include "Generators.h"

#include <cstdint>
#include <random>
#include <string_view>

#include "data/json/JsonWriter.h"

namespace zr::bench {

namespace {

// Title and Sentence capitalise by arithmetic on the first letter, and Slug by setting a bit, so a
// new word must be plain lower-case ASCII. Sentence's overshoot also depends on the longest word,
// now 9 letters.
constexpr std::string_view kWords[] = {
    "force",    "pressure",  "motion",   "light",     "sound",    "energy",    "cell",
    "plant",    "animal",    "water",    "soil",      "number",   "fraction",  "angle",
    "triangle", "algebra",   "equation", "history",   "empire",   "river",     "climate",
    "metal",    "acid",      "base",     "reaction",  "friction", "current",   "magnet",
    "planet",   "star",      "grammar",  "poem",      "story",    "nutrition", "health",
    "ratio",    "area",      "volume",   "data",      "graph",    "resource",  "village",
    "trade",    "democracy", "rights",   "ecosystem", "carbon",   "fuel",      "crop"};

// Each method that draws advances the one rng_, so two instances with the same seed and the same
// calls agree. That holds within one build: the standard leaves the algorithm of
// uniform_int_distribution, and the order in which arguments are evaluated, to the implementation.
class Gen {
  public:
    explicit Gen(uint32_t seed) : rng_(seed) {}

    // Gives 0 to n - 1, so Below(4) is 0, 1, 2 or 3. n must be at least 1: for 0 the subtraction
    // wraps to the largest uint32_t and the result could index far past a table.
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

    // The bound 16 leaves out the terminating zero that kDigits also holds.
    std::string Hex(size_t n) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string s(n, '0');
        for (auto& c : s) c = kDigits[Below(16)];
        return s;
    }
    std::string ObjectId() { return Hex(24); }
    // Has the 36-character layout of a UUID, 32 digits and 4 dashes, but the digits are all
    // random: no version or variant digit is set.
    std::string Uuid() {
        return Hex(8) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(12);
    }
    std::string SheetId() {
        static constexpr char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        // The fill character is overwritten throughout; it just sets the length. The alphabet has
        // 26 + 26 + 10 + 2 = 64 characters, which is the bound given to Below.
        std::string s(44, 'A');
        for (auto& c : s) c = kChars[Below(64)];
        return s;
    }
    std::string_view Word() { return kWords[Below(std::size(kWords))]; }

    // A title of a few capitalised words.
    std::string Title(int minWords, int maxWords) {
        // Both ends are included: Title(2, 4) draws Below(3), which is 0 to 2, and so has 2 to 4
        // words. maxWords must not be less than minWords.
        const int n =
            minWords + static_cast<int>(Below(static_cast<uint32_t>(maxWords - minWords + 1)));
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += ' ';
            std::string w(Word());
            // Moves a lower-case ASCII letter to its capital: 'f' is 102, less 97 plus 65 gives
            // 70, 'F'.
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
            s += w;
        }
        return s;
    }
    // Prose of about the given length.
    std::string Sentence(size_t bytes) {
        std::string s;
        // Whole words are added until the length is reached, so the text runs over rather than
        // short. Sentence(40) can stand at 39 and still take a space and 9 letters, which with the
        // full stop gives 41 to 50 characters.
        while (s.size() < bytes) {
            if (!s.empty()) s += ' ';
            s += Word();
        }
        // Needs at least one word, so bytes must not be 0.
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
        return s + ".";
    }
    // Slide content as the authoring tool produces it: nested HTML with
    // attributes (quotes to escape), lists and pictures.
    std::string Html(size_t bytes) {
        std::string s =
            "<div class=\"slide\" data-layout=\"two-column\"><h2 style=\"color:#1b5e20\">" +
            Title(2, 4) + "</h2>";
        // The margin is added on the left because bytes - 40 would wrap for a small size_t. The
        // last piece may pass the target: Html(2000) stops at 1960 or more, and with a longest
        // paragraph of 336 characters and the closing tag it ends between 1966 and 2301.
        while (s.size() + 40 < bytes) {
            switch (Below(4)) {
                case 0:
                    s += "<p>" + Sentence(120 + Below(200)) + "</p>";
                    break;
                case 1:
                    s += "<ul><li>" + Sentence(40) + "</li><li>" + Sentence(50) + "</li></ul>";
                    break;
                case 2:
                    // The newline, like the quotes of the attributes, has to be escaped in a JSON
                    // string, so the written document is somewhat longer than the HTML itself.
                    s += "<p><b>" + Title(1, 3) + ":</b> " + Sentence(80) + "</p>\n";
                    break;
                default:
                    s += "<img src=\"" + Url("slides", ObjectId() + ".png") + "\" alt=\"" +
                         Title(1, 2) + "\" width=\"320\"/>";
                    break;
            }
        }
        return s + "</div>";
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter ('C' 0x43 becomes 'c' 0x63)
    // and leaves small letters alone, so "Carbon Fuel" gives "carbon-fuel". This suits titles made
    // of letters and single spaces; other characters are not filtered out.
    static std::string Slug(std::string_view title) {
        std::string s;
        for (char c : title) s += c == ' ' ? '-' : static_cast<char>(c | 0x20);
        return s;
    }
    // The parts are joined as they are, with no percent-encoding, so callers pass slugs, hex ids
    // and plain folder names.
    static std::string Url(std::string_view folder, std::string_view file) {
        return "https://assets.example.com/content/" + std::string(folder) + "/" +
               std::string(file);
    }

  private:
    std::mt19937 rng_;
};

// String literals and std::string both convert to string_view and land here; integers of any width
// used below go to the other overload.
void Field(JsonWriter& w, std::string_view key, std::string_view value) {
    w.Key(key);
    w.String(value);
}

// A bool or a double would also convert to int64_t without an error, as 0 or 1 or with its
// fraction cut off. That is why callers write those with Key followed by Bool or Double.
void Field(JsonWriter& w, std::string_view key, int64_t value) {
    w.Key(key);
    w.Int(value);
}

// Writes one complete object of the promotional feed, to be called inside an open array. The name
// is drawn once because name, slug and title must agree; the subject and chapter values are drawn
// separately and refer to nothing in the content part.
void WriteDatum(JsonWriter& w, Gen& g) {
    const std::string name = g.Title(2, 4);
    w.BeginObject();
    Field(w, "description", g.Sentence(140));
    Field(w, "thumbnail", Gen::Url("thumbs", g.ObjectId() + ".jpg"));
    Field(w, "name", name);
    Field(w, "subject_name", g.Title(1, 2));
    Field(w, "subject_slug", Gen::Slug(g.Title(1, 2)));
    Field(w, "chapter_id", g.ObjectId());
    Field(w, "chapter_name", g.Title(2, 5));
    Field(w, "slug", Gen::Slug(name));
    Field(w, "image_url", Gen::Url("images", g.ObjectId() + ".png"));
    Field(w, "subject_id", g.ObjectId());
    Field(w, "id", g.ObjectId());
    Field(w, "banner_image", Gen::Url("banners", g.ObjectId() + ".webp"));
    Field(w, "cta", "Explore now");
    Field(w, "type", "chapter");
    Field(w, "title", name);
    Field(w, "external_url", "");
    Field(w, "thumbnail_url", Gen::Url("thumbs", g.ObjectId() + "_small.jpg"));
    Field(w, "short_description", g.Sentence(60));
    Field(w, "gradeId", g.ObjectId());
    Field(w, "boardId", g.ObjectId());
    Field(w, "updated_at", "2024-03-18T09:41:27.512Z");
    Field(w, "created_at", "2023-11-02T14:05:10.004Z");
    Field(w, "_id", g.ObjectId());
    w.EndObject();
}

// The ids and names a chapter shares with its children.
struct ChapterHead {
    std::string id, name, slug, subjectId, subjectName, subjectSlug;
};

// Writes into an object the caller has opened and leaves it open, so that each document can add
// its own fields and the topic array. The values from the head are repeated as they are, while
// sheetId and blob_id are new draws on each call.
void WriteChapterFields(JsonWriter& w, Gen& g, const ChapterHead& c) {
    Field(w, "chapter_id", c.id);
    Field(w, "chapter_name", c.name);
    Field(w, "image_url", Gen::Url("chapters", c.slug + ".png"));
    Field(w, "sheetId", g.SheetId());
    Field(w, "slug", c.slug);
    Field(w, "subject_id", c.subjectId);
    Field(w, "subject_name", c.subjectName);
    Field(w, "subject_slug", c.subjectSlug);
    Field(w, "blob_id", g.Uuid());
}

// Leaves the object open like WriteChapterFields. The id and name come from the caller because
// GenerateChapter needs them again for the concepts, whereas GenerateFeed draws them on the spot.
void WriteTopicFields(JsonWriter& w, Gen& g, const ChapterHead& c, const std::string& topicId,
                      const std::string& name) {
    Field(w, "topic_id", topicId);
    Field(w, "topic_name", name);
    Field(w, "chapter_id", c.id);
    Field(w, "ref_id", g.ObjectId());
    Field(w, "slug", Gen::Slug(name) + "-" + g.Hex(4));
    Field(w, "sheetId", g.SheetId());
    Field(w, "chapter_slug", c.slug);
    Field(w, "blob_id", g.Uuid());
}

ChapterHead MakeChapterHead(Gen& g, const std::string& subjectId, const std::string& subjectName) {
    ChapterHead c;
    c.id = g.ObjectId();
    c.name = g.Title(2, 5);
    // Titles from so few words can repeat, so six hex digits, over 16 million values, make a
    // repeated slug unlikely.
    c.slug = Gen::Slug(c.name) + "-" + g.Hex(6);
    c.subjectId = subjectId;
    c.subjectName = subjectName;
    c.subjectSlug = Gen::Slug(subjectName);
    return c;
}

}  // namespace

// The seed is fixed, so the same three counts give the same text. The defaults make 12 x 20 = 240
// chapters and 2400 topics; a count of 0 leaves an empty array, which is still written.
std::string GenerateFeed(int subjects, int chapters, int topics) {
    Gen g(12345);
    JsonWriter w;
    w.BeginObject();
    Field(w, "title", "Learning feed");
    Field(w, "id", g.ObjectId());
    w.Key("content");
    w.BeginObject();
    Field(w, "version", "3.12.0");
    w.Key("subjects");
    w.BeginArray();
    for (int s = 0; s < subjects; ++s) {
        // Drawn once per subject and handed down through the head, so that each chapter names the
        // subject it stands in.
        const std::string subjectId = g.ObjectId();
        const std::string subjectName = g.Title(1, 2);
        w.BeginObject();
        Field(w, "subject_id", subjectId);
        Field(w, "subject_name", subjectName);
        Field(w, "slug", Gen::Slug(subjectName));
        Field(w, "blob_id", g.Uuid());
        // Has to match the number of chapters the loop below writes.
        Field(w, "totalChaptersCount", chapters);
        Field(w, "icon", Gen::Url("icons", Gen::Slug(subjectName) + ".svg"));  // not read
        w.Key("chapter");
        w.BeginArray();
        for (int c = 0; c < chapters; ++c) {
            const ChapterHead head = MakeChapterHead(g, subjectId, subjectName);
            w.BeginObject();
            WriteChapterFields(w, g, head);
            Field(w, "order", c + 1);         // not read
            Field(w, "status", "published");  // not read
            w.Key("topic");
            w.BeginArray();
            for (int t = 0; t < topics; ++t) {
                w.BeginObject();
                WriteTopicFields(w, g, head, g.ObjectId(), g.Title(2, 5));
                Field(w, "order", t + 1);  // not read
                w.EndObject();
            }
            w.EndArray();
            // The feed carries the key with an empty array; the treasure questions themselves are
            // in GenerateChapter's document.
            w.Key("treasure");
            w.BeginArray();
            w.EndArray();
            Field(w, "updated_at", "2024-02-11T07:15:42.118Z");  // not read
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();

    // The promotional part has a fixed size whatever the counts: 4 data in the header and 8 items
    // of 6, so 52 in all. It is drawn after the subjects, so other counts also change its random
    // text.
    w.Key("feed");
    w.BeginObject();
    Field(w, "version", "1.4");
    Field(w, "id", g.ObjectId());
    w.Key("header");
    w.BeginObject();
    Field(w, "asset_type", "banner");
    Field(w, "title", g.Title(2, 4));
    w.Key("data");
    w.BeginArray();
    for (int d = 0; d < 4; ++d) WriteDatum(w, g);
    w.EndArray();
    w.EndObject();
    w.Key("items");
    w.BeginArray();
    for (int i = 0; i < 8; ++i) {
        w.BeginObject();
        Field(w, "id", g.ObjectId());
        Field(w, "asset_type", "carousel");
        Field(w, "asset_subtype", "chapter");
        Field(w, "title", g.Title(2, 4));
        Field(w, "description", g.Sentence(100));
        w.Key("title_visibility");
        w.Bool(true);
        Field(w, "layout", "horizontal");
        Field(w, "item_layout", "card");
        w.Key("data");
        w.BeginArray();
        for (int d = 0; d < 6; ++d) WriteDatum(w, g);
        w.EndArray();
        w.Key("feature_browser");
        w.Bool(false);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    return w.Take();
}

std::string GenerateChapter(int seed, int topics, size_t conceptBytes) {
    // Spreads neighbouring seeds apart. The product wraps modulo 2 to the 32, which is well
    // defined for unsigned numbers, and as the multiplier is odd two different seeds never meet: 0
    // gives 1 and 1 gives 2654435762.
    Gen g(static_cast<uint32_t>(seed) * 2654435761u + 1);
    const ChapterHead head = MakeChapterHead(g, g.ObjectId(), g.Title(1, 2));
    JsonWriter w;
    w.BeginObject();
    WriteChapterFields(w, g, head);
    w.Key("topic");
    w.BeginArray();
    for (int t = 0; t < topics; ++t) {
        // Drawn before the topic is written because its concepts repeat the id and a slug of the
        // name.
        const std::string topicId = g.ObjectId();
        const std::string topicName = g.Title(2, 5);
        const std::string topicSlug = Gen::Slug(topicName);
        w.BeginObject();
        WriteTopicFields(w, g, head, topicId, topicName);
        w.Key("concept");
        w.BeginArray();
        // Four concepts with four questions each give 16 questions a topic, so the default ten
        // topics hold 40 concepts and 160 questions, and conceptBytes counts 40 times in the size
        // of the document.
        for (int c = 0; c < 4; ++c) {
            const std::string conceptId = g.ObjectId();
            w.BeginObject();
            Field(w, "concept_id", conceptId);
            Field(w, "topic_id", topicId);
            Field(w, "is_reviewed", 1);
            Field(w, "concept", g.Html(conceptBytes));
            Field(w, "name", g.Title(2, 4));
            Field(w, "video", g.Hex(32));
            Field(w, "audio", "");
            Field(w, "video_url", "");
            Field(w, "ref_id", g.ObjectId());
            // A string here, "1" to "4", while the questions below carry their sequence as a
            // number; a reader of this document meets both forms.
            Field(w, "sequence", std::to_string(c + 1));
            Field(w, "topic_slug", topicSlug);
            Field(w, "blob_id", g.Uuid());
            // Three parts joined by dots, the last two random hex, 161 characters in all. It
            // serves as text of a realistic length and carries no meaning.
            Field(w, "token", "eyJhbGciOiJIUzI1NiJ9." + g.Hex(96) + "." + g.Hex(43));
            Field(w, "concept_image", Gen::Url("concepts", conceptId + ".png"));
            w.Key("question");
            w.BeginArray();
            for (int q = 0; q < 4; ++q) {
                w.BeginObject();
                Field(w, "questionId", g.ObjectId());
                // The values follow q so that a concept has a mix: for q = 0 to 3, is_reviewed is
                // 0, 1, 0, 1, level is 1, 2, 3, 1 and the answer is F, T, T, F.
                Field(w, "is_reviewed", q % 2);
                Field(w, "question_image", Gen::Url("questions", g.ObjectId() + ".png"));
                Field(w, "question_sol_image", Gen::Url("solutions", g.ObjectId() + ".png"));
                Field(w, "level", 1 + q % 3);
                Field(w, "solution", g.Sentence(180));
                Field(w, "quetions", g.Sentence(110) + " True or false?");
                Field(w, "answer", q % 3 == 0 ? "F" : "T");
                Field(w, "concept_id", conceptId);
                Field(w, "sequence", q + 1);
                Field(w, "ref_id", g.ObjectId());
                Field(w, "blob_id", g.Uuid());
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("treasure");
    w.BeginArray();
    for (int q = 0; q < 10; ++q) {
        w.BeginObject();
        Field(w, "questionId", g.ObjectId());
        Field(w, "solution", g.Sentence(200));
        Field(w, "questionText", g.Sentence(120) + " True or false?");
        // Five answers of each kind, with a small "t" against a capital "F", so a reader has to
        // cope with either case.
        Field(w, "answer", q % 2 ? "t" : "F");
        // The topic and concept ids are fresh draws and point at nothing above; chapter_id is the
        // one that ties a treasure question to this chapter.
        Field(w, "topic_id", g.ObjectId());
        Field(w, "concept_id", g.ObjectId());
        Field(w, "sequence", q + 1);
        Field(w, "ref_id", g.ObjectId());
        Field(w, "chapter_id", head.id);
        Field(w, "blob_id", g.Uuid());
        Field(w, "is_reviewed", 0);
        Field(w, "question_image", "");
        Field(w, "question_sol_image", "");
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Take();
}

std::string GenerateUserRecord(int variant) {
    // The variant must not decide whether or how often g is drawn from, or ids and names would
    // shift between variants. It goes into numbers alone: variant 3 gives a knowledge_wealth of
    // 1833, a knowledge_currency of 423 and a learning_currency of 9671.
    Gen g(777);  // the same student in every variant
    JsonWriter w;
    w.BeginObject();
    Field(w, "id", g.ObjectId());
    Field(w, "migratedId", "");
    Field(w, "user_token", "eyJhbGciOiJIUzI1NiJ9." + g.Hex(120) + "." + g.Hex(43));
    Field(w, "user_batch", "2024-25");
    Field(w, "editor_lang", "en");
    Field(w, "user_type", "student");
    Field(w, "username", "Aarav Sharma");
    Field(w, "avatar", "Scientist");
    Field(w, "first_name", "Aarav");
    Field(w, "last_name", "Sharma");
    Field(w, "user_email", "aarav.sharma@example.com");
    Field(w, "country_code", "+91");
    Field(w, "user_mobile", "9876543210");
    Field(w, "lang_pref", "en");
    Field(w, "school_id", 40213);
    Field(w, "grade_name", "VIII");
    Field(w, "grade_id", 8);
    Field(w, "board_name", "CBSE");
    w.Key("school");
    w.BeginObject();
    Field(w, "id", g.ObjectId());
    Field(w, "name", "Green Valley Public School");
    Field(w, "schoolChainId", 12);
    // Several flags in school and config are the strings "true" and "false", unlike the real
    // booleans at the end of the record.
    Field(w, "whitelabelling_enabled", "false");
    Field(w, "logo", Gen::Url("schools", g.ObjectId() + ".png"));
    w.Key("activatedBoards");
    w.BeginArray();
    for (const char* board : {"CBSE", "ICSE", "State Board"}) {
        w.BeginObject();
        Field(w, "name", board);
        w.Key("activatedGrades");
        w.BeginArray();
        for (const char* grade : {"1", "2", "3", "4", "5", "VI", "VII", "VIII", "IX", "X"}) {
            w.String(grade);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    Field(w, "openRegistration", "true");
    w.Key("activatedLanguages");
    w.BeginArray();
    w.String("en");
    w.String("hi");
    w.EndArray();
    w.Key("activatedProducts");
    w.BeginArray();
    w.String("learn");
    w.String("quiz");
    w.EndArray();
    w.Key("unlockedProducts");
    w.BeginArray();
    w.String("learn");
    w.EndArray();
    Field(w, "implementationModel", "B2B");
    w.EndObject();
    w.Key("config");
    w.BeginObject();
    Field(w, "allowUsage", "true");
    Field(w, "searchEnable", "true");
    Field(w, "searchText", "Search chapters and islands");
    w.Key("cta");
    w.BeginObject();
    Field(w, "type", "none");
    Field(w, "message", "");
    Field(w, "meta", "");
    w.EndObject();
    Field(w, "reverseLayout", "false");
    Field(w, "islandBehaviour", "sequential");
    w.Key("tabSequence");
    w.BeginArray();
    for (const char* tab : {"learn", "quiz", "homework", "leaderboard"}) w.String(tab);
    w.EndArray();
    w.EndObject();
    Field(w, "version_code", "1.4.2");
    Field(w, "knowledge_wealth", 1830 + variant);
    Field(w, "knowledge_currency", 420 + variant);
    Field(w, "learning_currency", 9650 + 7 * variant);
    w.Key("subjectDetails");
    w.BeginArray();
    // 6 subjects of 5 chapters of 4 topics make 120 topic entries, which form the bulk of the
    // record.
    for (int s = 0; s < 6; ++s) {
        const std::string subject = g.Title(1, 2);
        w.BeginObject();
        Field(w, "slug", Gen::Slug(subject));
        Field(w, "subjectId", g.ObjectId());
        Field(w, "subjectName", subject);
        Field(w, "noOfIsland", 30);
        w.Key("time");
        // The fractions used for times, such as .75, .5 and .4375, are exact in binary, so adding
        // a small whole variant brings no rounding.
        w.Double(5421.75 + variant);
        Field(w, "knowledge_wealth", 310);
        Field(w, "knowledge_currency", 70);
        Field(w, "learning_currency", 1610 + variant);
        w.Key("chapter");
        w.BeginArray();
        for (int c = 0; c < 5; ++c) {
            const std::string chapter = g.Title(2, 5);
            w.BeginObject();
            Field(w, "slug", Gen::Slug(chapter) + "-" + g.Hex(6));
            Field(w, "chapterId", g.ObjectId());
            Field(w, "chapterName", chapter);
            Field(w, "noOfIsland", 5);
            Field(w, "chapter_completion", 50);
            w.Key("time");
            w.Double(903.5 + variant);
            Field(w, "knowledge_wealth", 52);
            Field(w, "knowledge_currency", 12);
            Field(w, "learning_currency", 268 + variant);
            w.Key("topic");
            w.BeginArray();
            for (int t = 0; t < 4; ++t) {
                const std::string topic = g.Title(2, 5);
                w.BeginObject();
                Field(w, "slug", Gen::Slug(topic) + "-" + g.Hex(4));
                Field(w, "topicName", topic);
                Field(w, "topicId", g.ObjectId());
                w.Key("avg_time_per_question");
                // For t = 3 and variant 5 this is 7.4375 + 0.75 + 5 = 13.1875, the time spent is
                // 186.5, the learning_currency 40 + 33 + 2 = 75 and the attempt 1 + 1 = 2. A
                // variant of 0 or more keeps attempt between 1 and 4.
                w.Double(7.4375 + 0.25 * t + variant);
                w.Key("time_spend");
                w.Double(178.5 + t + variant);
                Field(w, "learning_currency", 40 + 11 * t + variant % 3);
                Field(w, "attempt", 1 + variant % 4);
                Field(w, "total_questions_attempt", 24);
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.Key("chapter_completion");
        w.Double(30);
        w.EndObject();
    }
    w.EndArray();
    Field(w, "totalAssessments", 8);
    w.Key("assessmentDetails");
    w.BeginArray();
    // The count is the same 8 that totalAssessments states above; change them together.
    for (int a = 0; a < 8; ++a) {
        w.BeginObject();
        Field(w, "assessementId", g.ObjectId());
        Field(w, "assessementType", "practice");
        Field(w, "type", "quiz");
        Field(w, "subject", g.Title(1, 2));
        Field(w, "subjectSlug", Gen::Slug(g.Title(1, 2)));
        Field(w, "title", g.Title(3, 6));
        w.Key("accuracy");
        // 10 correct of 14 responses in per cent, matching the two counts below. Its long
        // fraction, unlike the times, makes the writer produce many digits.
        w.Double(71.42857142857143);
        Field(w, "completionRate", 100);
        Field(w, "score", 70);
        Field(w, "correctResponses", 10);
        Field(w, "incorrectResponses", 4);
        Field(w, "timeSpent", 512);
        Field(w, "updatedAt", "2024-03-18T09:41:27.512Z");
        Field(w, "thumbnailUrl", Gen::Url("quizzes", g.ObjectId() + ".jpg"));
        Field(w, "LRS_ID", g.Uuid());
        w.EndObject();
    }
    w.EndArray();
    w.Key("can_change_grade");
    w.Bool(true);
    w.Key("can_change_board");
    w.Bool(false);
    w.Key("can_change_language");
    w.Bool(true);
    w.EndObject();
    return w.Take();
}

}  // namespace zr::bench
