/*
 * Loads the quizzes once at construction and answers two signed GET calls from memory. Each quiz
 * is kept twice: as a parsed record, used for filtering and for building the preview cards, and as
 * text, sent back when its questions are asked for. Loading does not fail as a whole; what cannot
 * be read becomes a warning and is skipped, so the server may run with few quizzes or none. After
 * construction the list is not changed, and both handlers are const.
 */
#include "Assessments.h"

#include <charconv>

#include "Auth.h"
#include "Json.h"
#include "School.h"

namespace zr::devserver {

namespace {

// The whole text has to be a number that fits: "12" gives 12, while "", "12a", "+5" and
// "3000000000" give the fallback.
int32_t NumberOr(const std::string& text, int32_t fallback) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Builds the short form of a quiz for the list. Questions are reduced to their ids, and ids held
// as text in the record become numbers, with a fallback where they are not numeric.
QuizPreviewData::Data Card(const QuizData::Root& q) {
    QuizPreviewData::Data d;
    d._id = q.assessment_id;
    d.school_id = NumberOr(q.school_id, kSchoolId);
    // "t-17" and "17" both give 17; an id with anything else in it gives 0.
    d.teacher_id =
        NumberOr(q.teacher_id.starts_with("t-") ? q.teacher_id.substr(2) : q.teacher_id, 0);
    d.board_id = q.board_id;
    d.grade_id = q.grade_id;
    d.board = q.board;
    d.grade = GradeIdOf(q.grade);
    d.batch_name = q.batch_name;
    d.subject_id = q.subject_id;
    d.subject = q.subject;
    d.question_release_date = q.question_release_date;
    d.name = q.name;
    d.sequence = q.sequence;
    d.duration = q.duration;
    d.type = q.type;
    d.thumbnail_url = q.thumbnail_url;
    d.description = q.description;
    d.asset_type = NumberOr(q.asset_type, 0);
    d.assessment_image_url = q.assessment_image_url;
    for (const auto& question : q.questions) d.questions.push_back(question._id);
    d.is_published = q.is_published;
    d.q_question_marks = {q.q_question_marks.positive, q.q_question_marks.negative};
    d.q_question_duration = q.q_question_duration;
    d.created_at = q.createdAt;
    d.updated_at = q.updatedAt;
    d.isDeleted = q.isDeleted;
    d.multiplayer_active = q.multiplayer_active;
    return d;
}

}  // namespace

Assessments::Assessments(const Context& context, const std::string& file,
                         std::vector<std::string>& warnings)
    : context_(context) {
    const auto text = ReadFile(file);
    if (!text) {
        warnings.push_back("no quiz file at " + file + "; serving no quizzes");
        return;
    }
    JsonDocument doc;
    std::string error;
    dom::array list;
    // Covers two failures: text that is not JSON, where error has a reason to add in brackets, and
    // valid JSON that is not an array, where error is empty.
    if (!doc.Parse(*text, error) || doc.Root().get_array().get(list) != simdjson::SUCCESS) {
        warnings.push_back(file + ": not an array of quizzes" +
                           (error.empty() ? "" : " (" + error + ")"));
        return;
    }
    size_t i = 0;
    for (dom::element e : list) {
        // An own copy of the text, needed because doc ends with the constructor. The record is
        // read from this same text, so what was checked is what gets served.
        std::string quiz = ToText(e);
        auto record = FromJson<QuizData::Root>(quiz);
        if (!record) {
            warnings.push_back(file + ": quiz " + std::to_string(i) + ": " + record.error());
        } else if (record->assessment_id.empty()) {
            // Questions finds quizzes by this id and refuses an empty one, so such a quiz could be
            // listed but never opened.
            warnings.push_back(file + ": quiz " + std::to_string(i) + " has no assessment_id");
        } else {
            quizzes_.push_back({std::move(record.value()), std::move(quiz)});
        }
        // Counts skipped quizzes too, so the number in a warning is the position in the file, from
        // 0.
        ++i;
    }
}

void Assessments::Register(Router& router) {
    router.Add("GET", "/feed/assessment",
               Signed(context_, [this](const auto& req, auto& res) { Previews(req, res); }));
    router.Add("GET", "/assessmentques",
               Signed(context_, [this](const auto& req, auto& res) { Questions(req, res); }));
}

void Assessments::Previews(const Request& req, Response& res) const {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto grade = query->Get("grade");
    if (!grade) return SendError(res, 400, "grade is required");
    // AllowFor is given the response, so a refusal is its to answer and nothing more is written
    // here. A missing user_id is passed on as an empty string.
    if (!AllowFor(context_, req, res, query->Get("user_id").value_or(""))) return;
    size_t limit = 100;
    if (const auto text = query->Get("limit")) {
        // limit is unsigned, so "-1" is refused like "ten" or "5x". "0" is accepted and gives a
        // list without rails.
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
        if (ec != std::errc() || end != text->data() + text->size()) {
            return SendError(res, 400, "limit must be a whole number");
        }
    }
    const auto school = query->Get("schoolId");
    QuizPreviewData::Root root;
    root.title = "Quizzes";
    size_t cards = 0;
    for (const auto& quiz : quizzes_) {
        const auto& q = quiz.record;
        // The limit counts cards over all rails together. With limit=3 and quizzes in the order
        // maths, science, maths, science, the maths rail gets two cards and the science rail one.
        if (q.grade != *grade || cards >= limit) continue;
        if (school && *school != q.school_id) continue;
        // Looked up afresh for each quiz, because adding a rail can move the vector's elements and
        // leave an older pointer dangling. Rails therefore stand in the order in which their
        // subjects first appear in the file.
        QuizPreviewData::Rail* rail = nullptr;
        for (auto& r : root.rails) {
            if (r.title == q.subject) rail = &r;
        }
        if (rail == nullptr) {
            QuizPreviewData::Rail fresh;
            fresh.id = "rail-" + q.subject_id;
            fresh.asset_type = "assessment";
            fresh.asset_subtype = "quiz";
            fresh.title = q.subject;
            fresh.description = q.subject + " quizzes";
            fresh.title_visibility = true;
            fresh.layout = "horizontal";
            fresh.item_layout = "card";
            root.rails.push_back(std::move(fresh));
            rail = &root.rails.back();
        }
        rail->data.push_back(Card(q));
        // The number of cards in this answer, after the filters and the limit, not the number of
        // quizzes that exist for the subject.
        rail->total_count = static_cast<int32_t>(rail->data.size());
        ++cards;
    }
    SendJson(res, 200, ToJson(root));
}

void Assessments::Questions(const Request& req, Response& res) const {
    const auto query = Query::FromTarget(req.target);
    if (!query) return SendError(res, 400, "the query is malformed");
    const auto type = query->Get("type");
    const auto id = query->Get("assessmentId");
    if (!id || id->empty()) return SendError(res, 400, "assessmentId is required");
    // The type may be left out; if given, it has to be "quiz".
    if (type && *type != "quiz") return SendError(res, 400, "type must be quiz");
    for (const auto& quiz : quizzes_) {
        // If two quizzes share an id, the earlier one in the file is served.
        if (quiz.record.assessment_id == *id) return SendJson(res, 200, quiz.text);
    }
    SendError(res, 404, "no quiz \"" + *id + "\"");
}

}  // namespace zr::devserver
