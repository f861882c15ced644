#include "Lrs.h"

#include <openssl/evp.h>

#include "Database.h"
#include "StatementStore.h"
#include "StatementWriter.h"
#include "data/records/MainSavedData.h"
#include "data/records/QuizData.h"

namespace zr::devserver {

namespace {

enum class Items { Strings, Integers };

void CheckList(Members& m, std::string_view key, Items items, bool required) {
    const auto list = m.Array(key, required);
    if (!list) return;
    size_t i = 0;
    for (dom::element e : *list) {
        const bool fits = items == Items::Strings ? e.is_string() : e.is_int64() || e.is_uint64();
        if (!fits) {
            m.Problem(std::string(key) + "[" + std::to_string(i) + "] must be " +
                      (items == Items::Strings ? "a string" : "a whole number"));
            return;
        }
        ++i;
    }
}

std::string Sha256Hex(std::string_view text) {
    // Fetched once: EVP_sha256() is looked up again on every use (OpenSSL 3).
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, fetched ? fetched : EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < n; ++i) {
        hex.push_back(kHex[out[i] >> 4]);
        hex.push_back(kHex[out[i] & 0x0f]);
    }
    return hex;
}

void SendRefusal(Response& res, int status, std::string_view message) {
    SendJson(res, status, "{\"code\":0,\"error\":" + Quote(message) + "}");
}

}  // namespace

std::optional<CheckedStatement> CheckStatement(dom::element element, std::string& error) {
    dom::object root;
    if (element.get_object().get(root) != simdjson::SUCCESS) {
        error = "a statement must be a JSON object";
        return std::nullopt;
    }
    Members m(root, "statement");
    const auto actor = m.Object("actor", true);
    const auto verb = m.String("verb", true);
    const auto learnObject = m.Object("learn_object", true);
    const auto context = m.Object("context", true);
    m.String("learn_object_id");
    const auto kind = m.String("learn_object_type", true);
    const auto result = m.Object("result", true);
    m.String("created_at");
    m.String("updated_at");
    m.Integer("is_migrated");
    m.Boolean("isSavedToserver");
    if (!m.ok()) {
        error = m.error();
        return std::nullopt;
    }
    const bool quiz = *kind == "ASSESSEMENT_QUIZ";
    if (*kind != "Quiz" && *kind != "Exam" && !quiz) {
        error = "statement.learn_object_type \"" + *kind +
                "\" is not one of Quiz, Exam, ASSESSEMENT_QUIZ";
        return std::nullopt;
    }

    Members a(*actor, "statement.actor");
    const auto actorId = a.String("id", true);
    a.String("name");
    a.String("mobile_number");

    Members lo(*learnObject, "statement.learn_object");
    lo.String("id", quiz);
    lo.String("type");
    lo.String("interaction_type");
    CheckList(lo, "mappedChildObjectIds", Items::Strings, true);
    lo.String("subjectSlug");
    if (quiz) {
        CheckList(lo, "bloom_responses", Items::Strings, false);
        CheckList(lo, "correct_responses", Items::Strings, false);
        lo.Integer("maximum_duration");
        lo.Integer("maximum_marks");
        lo.Integer("minimum_marks");
        lo.String("title");
        lo.String("subject");
    } else {
        lo.String("slug", true);
        lo.String("chapterSlug", true);
        CheckList(lo, "correct_response", Items::Strings, false);
        lo.String("subjectID");
        lo.String("topicChapterID");
    }

    Members c(*context, "statement.context");
    c.String("timestamp");
    const auto board = c.String("board_name");
    const auto grade = c.String("grade_name");
    c.Integer("school_id");

    Members r(*result, "statement.result");
    CheckList(r, "user_response", Items::Strings, false);
    CheckList(r, "time_per_question", Items::Integers, false);
    r.Integer("duration");
    r.Boolean("completion");
    if (quiz) {
        r.Integer("score");
        r.Integer("correct_responses");
        r.Integer("incorrect_responses");
    } else if (const auto score = r.Object("score", true)) {
        Members s(*score, "statement.result.score");
        for (const char* key : {"knowledge_wealth", "knowledge_currency", "learning_currency",
                                "diamonds", "xp_points"}) {
            s.Integer(key);
        }
        if (!s.ok()) r.Problem(s.error());
    }
    for (const Members* part : {&a, &lo, &c, &r}) {
        if (!part->ok()) {
            error = part->error();
            return std::nullopt;
        }
    }
    if (actorId->empty()) {
        error = "statement.actor.id is empty";
        return std::nullopt;
    }

    CheckedStatement s;
    s.body = ToText(element);
    // The identity ignores isSavedToserver, which the application flips while
    // a statement waits in its queue, and key order or unknown members.
    if (quiz) {
        auto record = FromJson<QuizSaveData::Root>(s.body);
        s.digest = Sha256Hex(ToJson(*record));
    } else {
        auto record = FromJson<MainSavedData::Root>(s.body);
        record->isSavedToserver = false;
        s.digest = Sha256Hex(ToJson(*record));
    }
    s.actorId = *actorId;
    s.verb = *verb;
    s.kind = *kind;
    s.board = board.value_or("");
    s.grade = grade.value_or("");
    return s;
}

void Lrs::Register(Router& router) {
    router.Add("POST", "/insert-records",
               Signed(context_, [this](const auto& req, auto& res) { Insert(req, res); }));
    router.Add("GET", "/lrs",
               Signed(context_, [this](const auto& req, auto& res) { History(req, res); }));
    router.Add("GET", "/_test/statements",
               Signed(context_, [this](const auto& req, auto& res) { TestList(req, res); }));
}

void Lrs::Insert(const Request& req, Response& res) {
    JsonDocument doc;
    std::string error;
    if (!doc.Parse(req.body, error)) return SendRefusal(res, 400, error);
    std::vector<CheckedStatement> checked;
    const dom::element root = doc.Root();
    if (root.is_array()) {
        size_t i = 0;
        const dom::array list = root.get_array().value_unsafe();
        for (dom::element e : list) {
            auto s = CheckStatement(e, error);
            if (!s) return SendRefusal(res, 400, "statement " + std::to_string(i) + ": " + error);
            checked.push_back(std::move(*s));
            ++i;
        }
    } else {
        auto s = CheckStatement(root, error);
        if (!s) return SendRefusal(res, 400, error);
        checked.push_back(std::move(*s));
    }

    const size_t stored = writer_.Store(checked);
    SendJson(res, 200,
             "{\"code\":1,\"message\":\"Records saved\",\"stored\":" + std::to_string(stored) +
                 ",\"duplicates\":" + std::to_string(checked.size() - stored) + "}");
}

void Lrs::History(const Request& req, Response& res) {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto userId = query->Get("user_id");
    if (!userId || userId->empty()) return SendError(res, 400, "user_id is missing");
    const auto verb = query->Get("verb");
    const auto board = query->Get("board_name");
    const auto grade = query->Get("grade_name");

    std::string body = "{\"statusCode\":200,\"message\":\"Records Found\",\"body\":[";
    {
        std::lock_guard lock(context_.db->Mutex());
        bool first = true;
        for (const StatementRow& row : store_.RowsOf(*userId)) {
            if (row.kind != "Quiz" && row.kind != "Exam") continue;
            if ((verb && row.verb != *verb) || (board && row.board != *board) ||
                (grade && row.grade != *grade)) {
                continue;
            }
            if (!first) body += ',';
            first = false;
            body += store_.Body(row.id);
        }
    }
    body += "]}";
    SendJson(res, 200, std::move(body));
}

void Lrs::TestList(const Request& req, Response& res) {
    if (!IsLoopback(req)) return SendError(res, 404, "no such path: " + req.path);
    const auto query = Query::FromTarget(req.target);
    const auto userId = query ? query->Get("user_id") : std::nullopt;
    if (!userId || userId->empty()) return SendError(res, 400, "user_id is missing");
    std::string body = "{\"statements\":[";
    size_t count = 0;
    {
        std::lock_guard lock(context_.db->Mutex());
        for (const StatementRow& row : store_.RowsOf(*userId)) {
            if (count++ > 0) body += ',';
            body += "{\"id\":" + std::to_string(row.id) + ",\"kind\":" + Quote(row.kind) +
                    ",\"received_at\":" + std::to_string(row.receivedAt) +
                    ",\"statement\":" + store_.Body(row.id) + "}";
        }
    }
    body += "],\"count\":" + std::to_string(count) + "}";
    SendJson(res, 200, std::move(body));
}

}  // namespace zr::devserver
