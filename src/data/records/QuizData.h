/*
 * Holds quiz data as plain records in three namespaces, one for each stage: choosing a quiz,
 * playing it and reporting on it. Each record lists all its members in ZR_FIELDS and compares all
 * of them with ==, so a new member belongs in that list too. Only the question does work of its
 * own on reading: AfterRead turns the raw answer into typed answers according to the question's
 * type. Several fields share a name across the records but differ in type or unit, so values
 * cannot be copied between them blindly.
 */
#pragma once

// Quizzes (assessments): the list of quizzes per subject, one quiz with its
// questions and correct answers (which during play also hold the student's
// answers), and the statement of a finished quiz.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/json/Record.h"

namespace zr::QuizPreviewData {

// Has the same members as QuizData::QuestionMarks but is a separate type, so the two neither
// compare nor assign to each other.
struct QuestionMarks {
    int32_t positive = 0;
    int32_t negative = 0;
    bool operator==(const QuestionMarks&) const = default;
    ZR_FIELDS(QuestionMarks, ZR_F(positive), ZR_F(negative))
};

// One quiz card.
struct Data {
    std::string _id;  // the assessment id
    // A number here and in Question, but text in QuizData::Root; copying between them needs a
    // conversion.
    int32_t school_id = 0;
    int32_t teacher_id = 0;
    std::string board_id;
    std::string grade_id;
    std::string board;
    int32_t grade = 0;
    std::string batch_name;
    std::string subject_id;
    std::string subject;
    std::string question_release_date;
    std::string name;
    int32_t sequence = 0;
    // Kept as text, unlike q_question_duration below, so it has to be parsed before any
    // arithmetic.
    std::string duration;
    std::string type;
    std::string thumbnail_url;
    std::string description;
    // A number here, while the enclosing Rail and QuizData::Root hold their asset_type as text.
    int32_t asset_type = 0;
    std::string assessment_image_url;
    // Plain strings, not question records; the full questions are in QuizData::Root.
    std::vector<std::string> questions;
    int32_t is_published = 0;
    QuestionMarks q_question_marks;
    int32_t q_question_duration = 0;  // seconds per question
    std::string created_at;
    std::string updated_at;
    // Spelled isDeleted here and in QuizData::Root, but isDelete in Question.
    int32_t isDeleted = 0;
    bool multiplayer_active = false;
    bool operator==(const Data&) const = default;
    ZR_FIELDS(Data, ZR_F(_id), ZR_F(school_id), ZR_F(teacher_id), ZR_F(board_id), ZR_F(grade_id),
              ZR_F(board), ZR_F(grade), ZR_F(batch_name), ZR_F(subject_id), ZR_F(subject),
              ZR_F(question_release_date), ZR_F(name), ZR_F(sequence), ZR_F(duration), ZR_F(type),
              ZR_F(thumbnail_url), ZR_F(description), ZR_F(asset_type), ZR_F(assessment_image_url),
              ZR_F(questions), ZR_F(is_published), ZR_F(q_question_marks),
              ZR_F(q_question_duration), ZR_F(created_at), ZR_F(updated_at), ZR_F(isDeleted),
              ZR_F(multiplayer_active))
};

// The quizzes of one subject; title is the subject name.
struct Rail {
    std::string id;
    std::string asset_type;
    std::string asset_subtype;
    std::string title;
    std::string description;
    bool title_visibility = false;
    std::string layout;
    std::string item_layout;
    // A value of its own that nothing here ties to data.size(); loop over data by its own size.
    int32_t total_count = 0;
    std::vector<Data> data;
    bool operator==(const Rail&) const = default;
    ZR_FIELDS(Rail, ZR_F(id), ZR_F(asset_type), ZR_F(asset_subtype), ZR_F(title), ZR_F(description),
              ZR_F(title_visibility), ZR_F(layout), ZR_F(item_layout), ZR_F(total_count),
              ZR_F(data))
};

// Top of the quiz list: a single quiz is reached as rails[i].data[j].
struct Root {
    std::string title;
    std::vector<Rail> rails;
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(title), ZR_F(rails))
};

}  // namespace zr::QuizPreviewData

namespace zr::QuizData {

// One choice offered to the student. Answer below carries only the name and value of a choice,
// without its type and image.
struct Option {
    std::string option_name;  // the label by which choices are identified
    std::string option_value;
    std::string option_type;
    std::string option_image;
    bool operator==(const Option&) const = default;
    ZR_FIELDS(Option, ZR_F(option_name), ZR_F(option_value), ZR_F(option_type), ZR_F(option_image))
};

// A wrapper with one member, so the choices of a question are reached as data.options. It is
// unrelated to QuizPreviewData::Data.
struct Data {
    std::vector<Option> options;
    bool operator==(const Data&) const = default;
    ZR_FIELDS(Data, ZR_F(options))
};

// A choice given as an answer. GetAnswerString uses option_name alone, while == also compares
// option_value: {"A", "4"} and {"A", "four"} give the same text "A" but are not equal.
struct Answer {
    std::string option_name;
    std::string option_value;
    bool operator==(const Answer&) const = default;
    ZR_FIELDS(Answer, ZR_F(option_name), ZR_F(option_value))
};

// AfterRead wraps a raw list such as [{"option_name":"A"}] into {"answers":[...]} before reading
// it into this record. The member name must therefore stay the same as the key in that wrapper.
struct AnswerList {
    // The order is kept and matters: A then C is joined as "A,C", C then A as "C,A", and == tells
    // the two lists apart as well.
    std::vector<Answer> answers;
    bool operator==(const AnswerList&) const = default;
    ZR_FIELDS(AnswerList, ZR_F(answers))
};

// Holds one slot for each kind of answer, and nothing in the record says which is in use. The
// caller passes the question's type to GetAnswerString to pick the slot; a wrong type gives the
// text of another slot, which is usually empty.
struct Answers {
    Answer mcqAnswer;
    AnswerList mcmsAnswer;
    // Used for every type other than "mcq" and "mcms". After a read, the JSON text "42" is held as
    // 42 without quotes, an object or number keeps its JSON text, and a null or absent answer
    // leaves it empty.
    std::string subjectiveAnswer;

    // The answer as one text: the mcq label, the mcms labels joined by ","
    // in order, or the free answer.
    std::string GetAnswerString(std::string_view type) const;

    // Compares all three slots whatever the question's type, so a leftover value in an unused slot
    // makes two answers differ.
    bool operator==(const Answers&) const = default;
    ZR_FIELDS(Answers, ZR_F(mcqAnswer), ZR_F(mcmsAnswer), ZR_F(subjectiveAnswer))
};

struct AdditionalInfo {
    // Text rather than a bool, so test its content and not its presence.
    std::string has_latex;
    std::vector<std::string> topic_name;
    bool operator==(const AdditionalInfo&) const = default;
    ZR_FIELDS(AdditionalInfo, ZR_F(has_latex), ZR_F(topic_name))
};

// Since negative is signed, it is added to a total and not subtracted: with 4 and -1, three right
// and two wrong answers make 3 * 4 + 2 * -1 = 10.
struct QuestionMarks {
    int32_t positive = 0;
    int32_t negative = 0;  // carries its own sign, e.g. -1
    bool operator==(const QuestionMarks&) const = default;
    ZR_FIELDS(QuestionMarks, ZR_F(positive), ZR_F(negative))
};

// One question with its choices, its correct answer in raw and typed form, and the student's
// answer. type governs how the raw answer is interpreted, so it has to be set before AfterRead
// runs.
struct Question {
    std::string _id;
    std::string questionText;
    int32_t sequence = 0;
    std::string grade_id;
    std::string subject_id;
    std::string assessment_id;
    std::string grade;
    // Compared exactly, including case: "MCQ" would be handled as a free answer.
    std::string type;  // "mcq", "mcms", anything else is a free answer
    bool is_public = false;
    Data data;
    // Kept as raw JSON because its shape depends on type: an object for "mcq", a list of objects
    // for "mcms". AfterRead empties it when it is null; an empty answer then fails an mcq or mcms
    // question but is accepted for a free answer.
    RawJson answer;  // the correct answer as the server sends it
    AdditionalInfo additional_info;
    std::string question_release_date;
    std::string created_by;
    std::string updated_by;
    std::string created_at;
    std::string updated_at;
    int32_t isDelete = 0;
    int32_t asset_type = 0;
    std::string bloomLevel;
    std::string difficultyLevel;
    std::string methods;
    std::string lout;
    std::string board_id;
    std::string board;
    std::string base_question_id;
    std::string subject;
    int32_t school_id = 0;
    std::string teacher_id;
    int32_t q_question_duration = 0;  // seconds
    QuestionMarks q_question_marks;
    // AfterRead resets all slots before filling one, so nothing from an earlier read remains.
    // Changing answer or type later does not update it until AfterRead runs again.
    Answers actualAnswers;  // rebuilt from answer on every read
    // Has the same shape as actualAnswers, so GetAnswerString with the same type gives texts of
    // the same form for both. AfterRead does not touch it.
    Answers userAnswers;    // the student's answer; the server sends none
    bool evaluation = false;
    std::string image;

    // Builds actualAnswers from answer; an answer that does not fit the type
    // fails the read.
    bool AfterRead(std::string& error);

    // Includes userAnswers, so a question the student has answered no longer equals a fresh read
    // of the same question.
    bool operator==(const Question&) const = default;
    ZR_FIELDS(Question, ZR_F(_id), ZR_F(questionText), ZR_F(sequence), ZR_F(grade_id),
              ZR_F(subject_id), ZR_F(assessment_id), ZR_F(grade), ZR_F(type), ZR_F(is_public),
              ZR_F(data), ZR_F(answer), ZR_F(additional_info), ZR_F(question_release_date),
              ZR_F(created_by), ZR_F(updated_by), ZR_F(created_at), ZR_F(updated_at),
              ZR_F(isDelete), ZR_F(asset_type), ZR_F(bloomLevel), ZR_F(difficultyLevel),
              ZR_F(methods), ZR_F(lout), ZR_F(board_id), ZR_F(board), ZR_F(base_question_id),
              ZR_F(subject), ZR_F(school_id), ZR_F(teacher_id), ZR_F(q_question_duration),
              ZR_F(q_question_marks), ZR_F(actualAnswers), ZR_F(userAnswers), ZR_F(evaluation),
              ZR_F(image))
};

// One whole quiz. The ids and the grade are text here, although the preview card holds some of
// them as numbers.
struct Root {
    std::string school_id;
    std::string teacher_id;
    std::string board_id;
    std::string grade_id;
    std::string board;
    std::string grade;
    std::string batch_name;
    std::string subject_id;
    std::string subject;
    std::string question_release_date;
    std::string name;
    int32_t sequence = 0;
    std::string duration;
    std::string type;
    std::string thumbnail_url;
    std::string description;
    std::string asset_type;
    std::string assessment_image_url;
    std::vector<Question> questions;  // in play order
    std::vector<RawJson> data;        // not used
    int32_t is_published = 0;
    QuestionMarks q_question_marks;
    int32_t q_question_duration = 0;
    // Spelled createdAt and updatedAt here, but created_at and updated_at in Question and in the
    // preview card.
    std::string createdAt;
    std::string updatedAt;
    int32_t isDeleted = 0;
    bool multiplayer_active = false;
    std::string assessment_id;
    // Separate from questions.size(); nothing here keeps the two in step.
    int32_t total_ques = 0;
    // The unit differs from q_question_duration, which is in seconds: a 30 second limit
    // corresponds to 30000 here.
    std::vector<int32_t> timePerQuestion;  // milliseconds, filled during play
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(school_id), ZR_F(teacher_id), ZR_F(board_id), ZR_F(grade_id), ZR_F(board),
              ZR_F(grade), ZR_F(batch_name), ZR_F(subject_id), ZR_F(subject),
              ZR_F(question_release_date), ZR_F(name), ZR_F(sequence), ZR_F(duration), ZR_F(type),
              ZR_F(thumbnail_url), ZR_F(description), ZR_F(asset_type), ZR_F(assessment_image_url),
              ZR_F(questions), ZR_F(data), ZR_F(is_published), ZR_F(q_question_marks),
              ZR_F(q_question_duration), ZR_F(createdAt), ZR_F(updatedAt), ZR_F(isDeleted),
              ZR_F(multiplayer_active), ZR_F(assessment_id), ZR_F(total_ques),
              ZR_F(timePerQuestion))
};

}  // namespace zr::QuizData

namespace zr::QuizSaveData {

struct Actor {
    std::string id;
    std::string name;
    // Text, so leading zeros and a plus sign survive.
    std::string mobile_number;
    std::string userType;
    bool operator==(const Actor&) const = default;
    ZR_FIELDS(Actor, ZR_F(id), ZR_F(name), ZR_F(mobile_number), ZR_F(userType))
};

struct Powerups {
    std::string status;
    bool operator==(const Powerups&) const = default;
    ZR_FIELDS(Powerups, ZR_F(status))
};

struct Context {
    std::string timestamp;
    std::string global_session;
    std::string learning_session;
    std::string board_name;
    std::string grade_name;
    int32_t school_id = 0;
    std::string language;
    Powerups powerups;
    bool operator==(const Context&) const = default;
    ZR_FIELDS(Context, ZR_F(timestamp), ZR_F(global_session), ZR_F(learning_session),
              ZR_F(board_name), ZR_F(grade_name), ZR_F(school_id), ZR_F(language), ZR_F(powerups))
};

// Describes the quiz that the statement is about, while Result holds how the student did in it.
struct LearnObject {
    std::string id;
    std::string type;
    std::string interaction_type;
    std::vector<std::string> mappedChildObjectIds;
    std::vector<std::string> bloom_responses;
    // Result::time_per_question is in milliseconds, so convert before comparing: 60 here equals
    // 60000 there.
    int32_t maximum_duration = 0;  // seconds
    int32_t maximum_marks = 0;
    int32_t minimum_marks = 0;
    // The responses themselves as texts; the member of the same name in Result is a number.
    std::vector<std::string> correct_responses;
    std::string subjectSlug;
    std::string teacher_id;
    std::string teacher_code;
    std::string thumbnail_url;
    std::string title;
    std::string subject;
    std::string typeExam;
    bool operator==(const LearnObject&) const = default;
    ZR_FIELDS(LearnObject, ZR_F(id), ZR_F(type), ZR_F(interaction_type), ZR_F(mappedChildObjectIds),
              ZR_F(bloom_responses), ZR_F(maximum_duration), ZR_F(maximum_marks),
              ZR_F(minimum_marks), ZR_F(correct_responses), ZR_F(subjectSlug), ZR_F(teacher_id),
              ZR_F(teacher_code), ZR_F(thumbnail_url), ZR_F(title), ZR_F(subject), ZR_F(typeExam))
};

// Outcome of one quiz. Besides the overall figures it has a right and a wrong counter for each of
// six levels, from Recall to Create. All start at 0, and nothing here checks that they add up to
// the overall counts.
struct Result {
    int32_t score = 0;
    int32_t incorrect_responses = 0;
    int32_t correct_responses = 0;
    std::vector<std::string> user_response;
    std::vector<int32_t> time_per_question;  // milliseconds
    int32_t rightRecallCount = 0;
    int32_t wrongRecallCount = 0;
    int32_t rightUnderstandCount = 0;
    int32_t wrongUnderstandCount = 0;
    int32_t rightAnalyseCount = 0;
    int32_t wrongAnalyseCount = 0;
    int32_t rightApplyCount = 0;
    int32_t wrongApplyCount = 0;
    int32_t rightEvaluateCount = 0;
    int32_t wrongEvaluateCount = 0;
    int32_t rightCreateCount = 0;
    int32_t wrongCreateCount = 0;
    int32_t duration = 0;
    bool completion = false;
    bool operator==(const Result&) const = default;
    ZR_FIELDS(Result, ZR_F(score), ZR_F(incorrect_responses), ZR_F(correct_responses),
              ZR_F(user_response), ZR_F(time_per_question), ZR_F(rightRecallCount),
              ZR_F(wrongRecallCount), ZR_F(rightUnderstandCount), ZR_F(wrongUnderstandCount),
              ZR_F(rightAnalyseCount), ZR_F(wrongAnalyseCount), ZR_F(rightApplyCount),
              ZR_F(wrongApplyCount), ZR_F(rightEvaluateCount), ZR_F(wrongEvaluateCount),
              ZR_F(rightCreateCount), ZR_F(wrongCreateCount), ZR_F(duration), ZR_F(completion))
};

// The finished statement. learn_object_id and learn_object_type stand beside learn_object, which
// has an id and type of its own; neither pair is derived from the other, so whoever fills the
// record sets both.
struct Root {
    Actor actor;
    std::string verb;
    LearnObject learn_object;
    Context context;
    std::string learn_object_id;
    std::string learn_object_type;
    Result result;
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(actor), ZR_F(verb), ZR_F(learn_object), ZR_F(context),
              ZR_F(learn_object_id), ZR_F(learn_object_type), ZR_F(result))
};

}  // namespace zr::QuizSaveData
