/*
 * Describes who did what in one round, as plain values. Root combines the Actor, the verb, the
 * LearnObject played, the Context of the session and the Result with its Score. RootBase wraps a
 * list of the same Root records, so fetched statements and stored ones share one type and need no
 * conversion.
 */
#pragma once

// A progress statement: one completed island round ("Quiz") or treasure round
// ("Exam"), stored on the device, sent to the learning-record store and
// fetched back from it.

#include <cstdint>
#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr::MainSavedData {

struct Actor {
    std::string id;
    std::string name;
    std::string mobile_number;
    bool operator==(const Actor&) const = default;
    ZR_FIELDS(Actor, ZR_F(id), ZR_F(name), ZR_F(mobile_number))
};

struct Context {
    std::string timestamp;
    std::string global_session;
    std::string learning_session;
    std::string board_id;
    // MainUserData::Root keeps its grade_id as a 32-bit integer; converting that to double is
    // exact.
    double grade_id = 0;  // a JSON number; whole values are written without a fraction
    std::string board_name;
    std::string grade_name;
    int32_t school_id = 0;
    bool operator==(const Context&) const = default;
    ZR_FIELDS(Context, ZR_F(timestamp), ZR_F(global_session), ZR_F(learning_session),
              ZR_F(board_id), ZR_F(grade_id), ZR_F(board_name), ZR_F(grade_name), ZR_F(school_id))
};

struct LearnObject {
    std::string id;
    std::string type;
    std::string slug;
    std::string interaction_type;
    std::vector<std::string> mappedChildObjectIds;
    std::vector<std::string> correct_response;
    std::string subjectID;
    std::string subjectSlug;
    std::string chapterSlug;
    std::string topicChapterID;
    bool operator==(const LearnObject&) const = default;
    ZR_FIELDS(LearnObject, ZR_F(id), ZR_F(type), ZR_F(slug), ZR_F(interaction_type),
              ZR_F(mappedChildObjectIds), ZR_F(correct_response), ZR_F(subjectID),
              ZR_F(subjectSlug), ZR_F(chapterSlug), ZR_F(topicChapterID))
};

struct Score {
    int32_t knowledge_wealth = 0;
    int32_t knowledge_currency = 0;
    int32_t learning_currency = 0;
    int32_t diamonds = 0;
    int32_t xp_points = 0;
    bool operator==(const Score&) const = default;
    ZR_FIELDS(Score, ZR_F(knowledge_wealth), ZR_F(knowledge_currency), ZR_F(learning_currency),
              ZR_F(diamonds), ZR_F(xp_points))
};

// Inside this namespace the name Result means this struct and hides the zr::Result template, which
// must be written with its zr qualifier here.
struct Result {
    Score score;
    std::vector<std::string> user_response;
    // QuestionData records seconds as a float, so values must be scaled on the way in: 2.5 becomes
    // 2500.
    std::vector<int32_t> time_per_question;  // milliseconds
    // 32 bits of milliseconds reach about 24.8 days, ample for a round but not for adding up a
    // long history.
    int32_t duration = 0;                    // milliseconds
    bool completion = false;
    std::vector<std::string> corrected_mistake;
    bool operator==(const Result&) const = default;
    ZR_FIELDS(Result, ZR_F(score), ZR_F(user_response), ZR_F(time_per_question), ZR_F(duration),
              ZR_F(completion), ZR_F(corrected_mistake))
};

struct Root {
    Actor actor;
    std::string verb;
    LearnObject learn_object;
    Context context;
    // Held beside learn_object.id as a separate string; assigning one leaves the other unchanged.
    // The same goes for learn_object_type and learn_object.type.
    std::string learn_object_id;
    std::string learn_object_type;
    Result result;
    std::string created_at;
    std::string updated_at;
    int32_t is_migrated = 0;
    // The spelling is also the JSON key, so renaming the member would change the stored format.
    bool isSavedToserver = false;
    // Equality includes isSavedToserver and the timestamps, so two copies of one statement that
    // differ only in the saved flag compare unequal.
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(actor), ZR_F(verb), ZR_F(learn_object), ZR_F(context),
              ZR_F(learn_object_id), ZR_F(learn_object_type), ZR_F(result), ZR_F(created_at),
              ZR_F(updated_at), ZR_F(is_migrated), ZR_F(isSavedToserver))
};

// The learning-record store's answer to the history request.
struct RootBase {
    int32_t statusCode = 0;
    std::string message;
    std::vector<Root> body;
    bool operator==(const RootBase&) const = default;
    ZR_FIELDS(RootBase, ZR_F(statusCode), ZR_F(message), ZR_F(body))
};

}  // namespace zr::MainSavedData
