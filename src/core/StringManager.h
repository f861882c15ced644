/*
 * Holds the remark texts as compile-time views of string literals, so nothing is built at start-up
 * and no object owns them. Each name pairs a number of wrong answers with a time band. The bands
 * in the names run in tens, while the ranges given below run in twenties; they correspond in
 * order, so one wrong answer at 25 seconds per question belongs to oneWrongScoreBetween10To20.
 */
#pragma once

// Fixed texts as class-wide constants. In use: the twelve performance remarks
// of the island report, chosen by the wrong answers (zero, one, two, other)
// and the whole seconds per question (0-20, 20-40, 40-60).

#include <string_view>

namespace zr {

// Static constexpr members are implicitly inline, so many source files can include this header
// without duplicate definitions, and no object of the type is needed to read them.
struct StringManager {
    static constexpr std::string_view zeroWrongScoreBetween0To10 =
        "Excellent conceptual clarity! You have excellent time efficiency. You're doing great!!!";
    // Adjacent literals are joined with nothing between them, so the space that ends a piece is
    // what keeps "little" and "more" apart; keep it when rewrapping a text.
    static constexpr std::string_view zeroWrongScoreBetween10To20 =
        "Excellent conceptual clarity! You need to increase your time efficiency. With a little "
        "more practice we know you will do great";
    static constexpr std::string_view zeroWrongScoreBetween20To30 =
        "Excellent conceptual clarity! You need to work harder on your time efficiency. You need "
        "to learn more carefully to answer faster. Keep going!";
    // One and two wrong answers differ in the opening grade, "Good" against "Fair"; both send the
    // student back to the learning slides.
    static constexpr std::string_view oneWrongScoreBetween0To10 =
        "Good conceptual clarity, Go through the learning slides again! You have excellent time "
        "efficiency.Read the questions carefully and answer.";
    static constexpr std::string_view oneWrongScoreBetween10To20 =
        "Good conceptual clarity, Go through the learning slides again! You need to increase "
        "your time efficiency. Read the questions carefully and answer.";
    static constexpr std::string_view oneWrongScoreBetween20To30 =
        "Good conceptual clarity, Go through the learning slides again!! You need to work harder "
        "on your time efficiency. You need to learn more carefully to answer faster. Keep going!.";
    static constexpr std::string_view twoWrongScoreBetween0To10 =
        "Fair conceptual clarity, Go through the learning slides again! You have excellent time "
        "efficiency. Read the questions carefully and answer.";
    static constexpr std::string_view twoWrongScoreBetween10To20 =
        "Fair conceptual clarity, Go through the learning slides again! You need to increase "
        "your time efficiency. Read the questions carefully and answer.";
    static constexpr std::string_view twoWrongScoreBetween20To30 =
        "Fair conceptual clarity, Go through the learning slides again! You need to work harder "
        "on your time efficiency. You need to learn more carefully to answer faster. Keep going!";
    // The default set serves the counts that have no set of their own, so three wrong answers and
    // ten get the same remark.
    static constexpr std::string_view defaultWrongScoreBetween0To10 =
        "Your concepts seem a little unclear, Go through the learning slides carefully again! "
        "You have excellent time efficiency. Read the questions carefully and answer.";
    static constexpr std::string_view defaultWrongScoreBetween10To20 =
        "Your concepts seem a little unclear, Go through the learning slides carefully again! "
        "You need to increase your time efficiency. With a little more practice we know you will "
        "do great.";
    static constexpr std::string_view defaultWrongScoreBetween20To30 =
        "Your concepts seem a little unclear, Go through the learning slides carefully again! "
        "You need to work harder on your time efficiency. You need to learn more carefully to "
        "answer faster. Keep going";
};

}  // namespace zr
