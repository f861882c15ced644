/*
 * Takes in learning statements and gives them back. A posted body is parsed and its statements are
 * checked, for shape first and then by reading each into its record, whose JSON is hashed into the
 * digest that identifies it. Only when the whole request has passed does it go to the writer,
 * whose callback later sends the reply. The two reading paths walk a student's rows in the store
 * and splice the stored bodies into the answer as they are, so a body that no longer parses has to
 * be skipped.
 */
#include "Lrs.h"

#include <limits>

#include "Auth.h"
#include "Signing.h"
#include "Store.h"
#include "StatementValues.h"
#include "StatementWriter.h"
#include "data/RequestSigning.h"
#include "data/records/MainSavedData.h"
#include "data/records/QuizData.h"
#include "data/json/RecordRead.h"

namespace zr::devserver {

namespace {

enum class Items { Strings, Integers };

// True from -2147483648 to 2147483647; 2147483648 no longer fits.
bool Fits32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A whole number that the statement's record holds in 32 bits: a larger one
// would be read back as 0 and stored as something other than what it says.
void Whole32(Members& m, std::string_view key, std::string_view where, bool required = false) {
    const auto v = m.Integer(key, required);
    if (v && !Fits32(*v)) {
        m.Problem(std::string(where) + "." + std::string(key) + " is " + std::to_string(*v) +
                  ", not a 32-bit number");
    }
}

// Checks the list element by element and stops at the first that does not fit, naming its index
// from 0. A list that is absent and not required passes, as there is nothing to check.
void CheckList(Members& m, std::string_view key, Items items, bool required) {
    const auto list = m.Array(key, required);
    if (!list) return;
    size_t i = 0;
    for (dom::element e : *list) {
        // value_unsafe does not check the type, so is_int64 must come first. A number written as
        // 3.0 is a double to simdjson and is refused.
        const bool fits = items == Items::Strings
                              ? e.is_string()
                              : e.is_int64() && Fits32(e.get_int64().value_unsafe());
        if (!fits) {
            m.Problem(std::string(key) + "[" + std::to_string(i) + "] must be " +
                      (items == Items::Strings ? "a string" : "a 32-bit whole number"));
            return;
        }
        ++i;
    }
}

// A stored body that still reads as a JSON object; a damaged one is left out
// of the answer, which must stay valid JSON.
bool Readable(dom::parser& parser, const std::string& body, int64_t id) {
    dom::element e;
    if (parser.parse(body).get(e) == simdjson::SUCCESS && e.is_object()) return true;
    LogWarning("stored statement " + std::to_string(id) + " is damaged and left out of an answer");
    return false;
}

void SendRefusal(Response& res, int status, std::string_view message) {
    SendJson(res, status, "{\"code\":0,\"error\":" + Quote(message) + "}");
}

}  // namespace

// Checks in two steps. The statement's own members come first, since the parts below are reached
// through their values; then actor, object, context and result each get their own Members. Calls
// whose value is dropped are there for the check alone. The kind decides which members are looked
// at and which record is filled, so on success exactly one of main and quiz is set.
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
    Whole32(m, "is_migrated", "statement");
    m.Boolean("isSavedToserver");
    // After this return the required values are dereferenced without a test, so no use of them may
    // move above it.
    if (!m.ok()) {
        error = m.error();
        return std::nullopt;
    }
    // The spelling is compared letter for letter and named in the error below, so it cannot be
    // corrected here alone.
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
    // The id is required for a quiz only; the other kinds must have the two slugs below instead.
    lo.String("id", quiz);
    lo.String("type");
    lo.String("interaction_type");
    CheckList(lo, "mappedChildObjectIds", Items::Strings, true);
    lo.String("subjectSlug");
    if (quiz) {
        CheckList(lo, "bloom_responses", Items::Strings, false);
        CheckList(lo, "correct_responses", Items::Strings, false);
        for (const char* key : {"maximum_duration", "maximum_marks", "minimum_marks"}) {
            Whole32(lo, key, "statement.learn_object");
        }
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
    Whole32(c, "school_id", "statement.context");

    Members r(*result, "statement.result");
    CheckList(r, "user_response", Items::Strings, false);
    CheckList(r, "time_per_question", Items::Integers, false);
    Whole32(r, "duration", "statement.result");
    r.Boolean("completion");
    // In a quiz the score is a plain number; in the other kinds it is an object with members of
    // its own.
    if (quiz) {
        for (const char* key : {"score", "correct_responses", "incorrect_responses"}) {
            Whole32(r, key, "statement.result");
        }
    } else if (const auto score = r.Object("score", true)) {
        Members s(*score, "statement.result.score");
        for (const char* key : {"knowledge_wealth", "knowledge_currency", "learning_currency",
                                "diamonds", "xp_points"}) {
            Whole32(s, key, "statement.result.score");
        }
        // The checker of the score ends with this block, so its problem is handed to r, where the
        // loop below finds it.
        if (!s.ok()) r.Problem(s.error());
    }
    // The first part with a problem gives the error: a statement with a bad actor and a bad result
    // reports the actor.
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
    // The text of the parsed element, not of the record, so members the record does not know stay
    // in the stored body.
    s.body = ToText(element);
    // The identity ignores isSavedToserver, which the application flips while
    // a statement waits in its queue, and key order or unknown members. The
    // record is read from the document already parsed.
    if (quiz) {
        auto record = std::make_shared<QuizSaveData::Root>();
        detail::ReadValue(element, *record);
        error = ValueProblem(*record);
        if (!error.empty()) return std::nullopt;
        s.digest = Sha256Hex(ToJson(*record));
        s.quiz = std::move(record);
    } else {
        auto record = std::make_shared<MainSavedData::Root>();
        detail::ReadValue(element, *record);
        error = ValueProblem(*record);
        if (!error.empty()) return std::nullopt;
        // The flag is cleared for the digest only and then put back, so the record handed on says
        // what was sent. A statement sent with false and again with true gets one digest and is
        // stored once.
        const bool flag = record->isSavedToserver;
        record->isSavedToserver = false;
        s.digest = Sha256Hex(ToJson(*record));
        record->isSavedToserver = flag;
        s.main = std::move(record);
    }
    s.actorId = *actorId;
    s.verb = *verb;
    s.kind = *kind;
    s.board = board.value_or("");
    s.grade = grade.value_or("");
    return s;
}

void Lrs::Register(Router& router) {
    // Deferred, because the reply is sent from the writer's callback after Insert has returned;
    // the other routes fill their response before they return.
    router.AddDeferred("POST", "/insert-records",
                       Signed(context_, DeferredHandler([this](const Request& req, Reply reply) {
                                  Insert(req, std::move(reply));
                              })));
    router.Add("GET", "/lrs",
               Signed(context_, [this](const auto& req, auto& res) { History(req, res); }));
    // A tool of the tests, not of the protocol: the verify parameter alone.
    router.Add("GET", "/_test/statements", [this](const Request& req, Response& res) {
        const SignatureCheck check = VerifySignedTarget(
            req.target, context_.secrets.request_signing_secret, context_.now());
        if (!check.ok) return SendError(res, 401, check.error);
        TestList(req, res);
    });
}

void Lrs::Insert(const Request& req, Reply reply) {
    // Checked here, on the connection's thread; answered by the writing
    // thread once committed, so that no thread waits for the commit.
    const auto refuse = [&](std::string_view message) {
        Response res;
        SendRefusal(res, 400, message);
        reply(std::move(res));
    };
    JsonDocument doc;
    std::string error;
    if (!doc.Parse(req.body, error)) return refuse(error);
    std::vector<CheckedStatement> checked;
    const dom::element root = doc.Root();
    if (root.is_array()) {
        size_t i = 0;
        const dom::array list = root.get_array().value_unsafe();
        // One failure refuses the whole array: nothing has gone to the writer yet, so none of it
        // is stored. The index counts from 0, so "statement 2" is the third.
        for (dom::element e : list) {
            auto s = CheckStatement(e, error);
            if (!s) return refuse("statement " + std::to_string(i) + ": " + error);
            checked.push_back(std::move(*s));
            ++i;
        }
    } else {
        auto s = CheckStatement(root, error);
        if (!s) return refuse(error);
        checked.push_back(std::move(*s));
    }
    if (!context_.compat) {
        // Statements go in under the token's student only.
        const auto student = TokenStudent(context_, req);
        // One statement of another student refuses the whole request with 403; without a student
        // behind the token the answer is 401. Ids are compared as text, so 007 is not student 7.
        for (const auto& s : checked) {
            if (!student || s.actorId != std::to_string(*student)) {
                Response res;
                SendRefusal(res, student ? 403 : 401,
                            student ? "statement.actor.id is not the token's student"
                                    : "this request needs the student's token (sign in again)");
                return reply(std::move(res));
            }
        }
    }
    const size_t total = checked.size();
    // Runs after Insert has returned, so it owns the reply and the total and holds no reference to
    // anything local. With 5 statements sent and 3 stored it reports 2 duplicates.
    writer_.Submit(std::move(checked), [reply = std::move(reply), total](
                                           size_t stored, const std::string& failure) {
        Response res;
        if (!failure.empty()) {
            SendError(res, 500, "internal error: " + failure);
        } else {
            SendJson(res, 200,
                     "{\"code\":1,\"message\":\"Records saved\",\"stored\":" +
                         std::to_string(stored) +
                         ",\"duplicates\":" + std::to_string(total - stored) + "}");
        }
        reply(std::move(res));
    });
}

// Each filter applies only when its parameter is in the query. A student without matching rows
// gets an empty array, not an error.
void Lrs::History(const Request& req, Response& res) {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto userId = query->Get("user_id");
    if (!userId || userId->empty()) return SendError(res, 400, "user_id is missing");
    if (!AllowFor(context_, req, res, *userId)) return;
    const auto verb = query->Get("verb");
    const auto board = query->Get("board_name");
    const auto grade = query->Get("grade_name");

    std::string body = "{\"statusCode\":200,\"message\":\"Records Found\",\"body\":[";
    dom::parser parser;
    bool first = true;
    store_.ForEachStatement(*userId, 0, true, [&](const StatementView& row) {
        // Statements of the kind ASSESSEMENT_QUIZ are stored too but have no place in this answer.
        if (row.kind != "Quiz" && row.kind != "Exam") return;
        if ((verb && row.verb != *verb) || (board && row.board != *board) ||
            (grade && row.grade != *grade)) {
            return;
        }
        // Tested after the filters, so that only rows about to be sent are parsed, and before the
        // comma, so that a skipped row leaves no gap in the array.
        if (!Readable(parser, row.body, row.id)) return;
        if (!first) body += ',';
        first = false;
        body += row.body;
    });
    body += "]}";
    SendJson(res, 200, std::move(body));
}

void Lrs::TestList(const Request& req, Response& res) {
    // Callers from elsewhere get the answer of an unknown path, as if the route did not exist.
    if (!IsLoopback(req)) return SendError(res, 404, "no such path: " + req.path);
    const auto query = Query::FromTarget(req.target);
    const auto userId = query ? query->Get("user_id") : std::nullopt;
    if (!userId || userId->empty()) return SendError(res, 400, "user_id is missing");
    std::string body = "{\"statements\":[";
    size_t count = 0;
    dom::parser parser;
    store_.ForEachStatement(*userId, 0, true, [&](const StatementView& row) {
        if (!Readable(parser, row.body, row.id)) return;
        // Counts the rows listed, so a damaged one is missing from the count as well.
        if (count++ > 0) body += ',';
        body += "{\"id\":" + std::to_string(row.id) + ",\"kind\":" + Quote(row.kind) +
                ",\"received_at\":" + std::to_string(row.receivedAt) +
                ",\"statement\":" + row.body + "}";
    });
    body += "],\"count\":" + std::to_string(count) + "}";
    SendJson(res, 200, std::move(body));
}

}  // namespace zr::devserver
