#pragma once

// One answered question of a round, as the question screen records it. The
// round's list of these becomes the answers of a progress statement.

#include <string>

#include "data/json/Record.h"

namespace zr {

struct QuestionData {
    std::string questionId;
    std::string playerAnswer;
    std::string correctAnswer;
    float timeTakenPerQuestion = 0;  // seconds
    bool operator==(const QuestionData&) const = default;
    ZR_FIELDS(QuestionData, ZR_F(questionId), ZR_F(playerAnswer), ZR_F(correctAnswer),
              ZR_F(timeTakenPerQuestion))
};

}  // namespace zr
