#include "data/records/QuizData.h"

#include "data/TextCleanup.h"
#include "data/json/RecordRead.h"

namespace zr::QuizData {

namespace {

namespace dom = simdjson::dom;

// The answer gets a parser of its own: the quiz it belongs to is still being
// read from the thread's shared parser, which a second parse would overwrite.
dom::parser& AnswerParser() {
    thread_local dom::parser parser;
    return parser;
}

std::string Describe(const Question& q) {
    return "quiz question '" + q._id + "' of type " + q.type + ": ";
}

}  // namespace

std::string Answers::GetAnswerString(std::string_view type) const {
    if (type == "mcq") return mcqAnswer.option_name;
    if (type == "mcms") {
        std::string joined;
        for (size_t i = 0; i < mcmsAnswer.answers.size(); ++i) {
            if (i > 0) joined += ',';
            joined += mcmsAnswer.answers[i].option_name;
        }
        return joined;
    }
    return subjectiveAnswer;
}

bool Question::AfterRead(std::string& error) {
    if (answer.text == "null") answer.text.clear();  // null and absent mean the same
    actualAnswers = Answers{};

    if (type == "mcq" || type == "mcms") {
        const bool mcq = type == "mcq";
        if (answer.text.empty()) {
            error = Describe(*this) + "the correct answer is missing";
            return false;
        }
        const std::string text = mcq ? CreateGenericText(answer.text)
                                     : CreateGenericText("{\"answers\":" + answer.text + "}");
        dom::element root;
        if (auto e = AnswerParser().parse(text).get(root)) {
            error = Describe(*this) + "the correct answer is not valid JSON after clean-up (" +
                    simdjson::error_message(e) + ")";
            return false;
        }
        if (mcq) {
            if (!root.is_object()) {
                error = Describe(*this) + "the correct answer is not an option object";
                return false;
            }
            detail::ReadValue(root, actualAnswers.mcqAnswer);
            return true;
        }
        dom::array list;
        bool allObjects = root["answers"].get_array().get(list) == simdjson::SUCCESS;
        if (allObjects) {
            for (dom::element item : list) allObjects = allObjects && item.is_object();
        }
        if (!allObjects) {
            error = Describe(*this) + "the correct answer is not a list of option objects";
            return false;
        }
        detail::ReadValue(root, actualAnswers.mcmsAnswer);
        return true;
    }

    // A free answer: a JSON text value is kept as the text it stands for, so
    // the student sees 42 rather than "42"; any other value keeps its JSON.
    if (!answer.text.empty() && answer.text.front() == '"') {
        std::string_view value;
        if (AnswerParser().parse(answer.text).get_string().get(value) == simdjson::SUCCESS) {
            actualAnswers.subjectiveAnswer.assign(value);
            return true;
        }
    }
    actualAnswers.subjectiveAnswer = answer.text;
    return true;
}

}  // namespace zr::QuizData

ZR_INSTANTIATE_FROM_JSON(zr::QuizPreviewData::Root);
ZR_INSTANTIATE_FROM_JSON(zr::QuizData::Root);
ZR_INSTANTIATE_FROM_JSON(zr::QuizData::Question);
ZR_INSTANTIATE_FROM_JSON(zr::QuizSaveData::Root);
