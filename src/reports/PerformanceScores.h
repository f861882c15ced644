#pragma once

// The figures and texts of the island performance report, recomputed from
// the island statement stored on the device. PerformanceController's
// CalculateAndAssignScores fills its screen from them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/json/Record.h"
#include "data/json/Result.h"
#include "data/records/ContentHandler.h"
#include "data/records/MainSavedData.h"

namespace zr {

// The remark on conceptual clarity for the wrong answers and the whole
// seconds per question; empty outside 0 to 60 seconds.
std::string_view ConceptClarity(int wrong, int secondsPerQuestion);

// The five texts of a report's score block (island and treasure reports).
struct TreasureScore {
    std::string knowledgeCurrencyText;
    std::string allTimeBest;
    std::string totalScore;
    std::string correctAccuracyText;
    std::string timeAccuracyText;
    bool operator==(const TreasureScore&) const = default;
    ZR_FIELDS(TreasureScore, ZR_F(knowledgeCurrencyText), ZR_F(allTimeBest), ZR_F(totalScore),
              ZR_F(correctAccuracyText), ZR_F(timeAccuracyText))
};

// One concept with a mistake and the button that opens it.
struct MistakeButton {
    std::string conceptId;
    std::string questionId;  // the concept's last wrongly answered question
    std::string answer;      // that question's correct answer
    bool corrected = false;  // cleared by a retest: green with a tick, else yellow
    bool operator==(const MistakeButton&) const = default;
};

// The two bottom buttons and the close button of one report mode.
struct PerformanceButtons {
    std::string bottomButton1Label;
    std::string bottomButton1Event;
    std::string bottomButton2Label;
    std::string bottomButton2Event;
    bool closeButtonVisible = false;
    bool replays = false;  // bottomButton2 replays the island instead of going to the map
};

struct PerformanceScores {
    static constexpr size_t kMistakeButtonCount = 4;

    // Just played (PerformanceOrWin "Win") or already played ("Performance").
    enum class Mode { AlreadyPlayed = 0, JustPlayed = 1 };

    int questions = 0;  // n
    int right = 0;
    int wrong = 0;
    int secondsPerQuestion = 0;  // t, whole seconds
    std::vector<float> secondsOfQuestions;
    std::vector<std::string> mistakeConcepts;
    std::map<std::string, std::string> questionOfConcept;

    std::string islandName;
    TreasureScore performanceScore;
    std::string conceptClarity;
    std::string numOfMistakes;
    bool numOfMistakesWarning = false;  // warning icon, else the correct icon
    std::vector<MistakeButton> mistakeButtons;

    // Fills everything from the stored statement. recordedScore is the
    // island's learning currency held in the user record. A statement that
    // cannot be read is an error (logged as "Exception in perfromance ...").
    static Result<PerformanceScores> Calculate(std::string_view statementJson,
                                               const ContentHandler::Topic& topic,
                                               std::string_view topicName, int recordedScore);

    static PerformanceButtons ButtonsFor(Mode mode);
};

}  // namespace zr
