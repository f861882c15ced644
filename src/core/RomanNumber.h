#pragma once

// Roman numerals of grade names and avatar names, both ways.

#include <string>
#include <string_view>

#include "data/json/Result.h"

namespace zr {

class RomanNumber {
  public:
    // Reads the places from the end of the text (units, tens, hundreds,
    // thousands). Fails on empty text, and with "{remainder} is not a valid
    // roman number" when text is left after the thousands.
    static Result<int> RomanNumberToInt(std::string_view source);

    // The numeral of 0 to 3999; 0 gives the empty text. Numbers outside that
    // range have no numeral here and also give the empty text.
    static std::string IntToRoman(int num);
};

}  // namespace zr
