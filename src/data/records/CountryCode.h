#pragma once

// The dialling codes offered on the login page, from the document packaged
// with the application.

#include <string>
#include <string_view>
#include <vector>

#include "data/json/Record.h"
#include "data/json/Result.h"

namespace zr {

namespace CountryCodeJsonFile {

struct Country {
    std::string country_code;
    std::string country_name;
    std::string dialling_code;  // as shown on the label, e.g. "+91"
    std::string digits;         // "min-max" number length, e.g. "7-10"
    bool operator==(const Country&) const = default;
    ZR_FIELDS(Country, ZR_F(country_code), ZR_F(country_name), ZR_F(dialling_code), ZR_F(digits))
};

struct Root {
    std::vector<Country> countryCodes;  // in display order
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(countryCodes))
};

}  // namespace CountryCodeJsonFile

struct CountryCodeListClass {
    std::string name;
    std::string code;
    std::string dialCode;
    // digits split at "-": element 0 the minimum, element 1 the maximum length.
    // Always two whole numbers (see CountryCodeListFrom).
    std::vector<std::string> characterLimit;

    int MinLength() const;
    int MaxLength() const;

    bool operator==(const CountryCodeListClass&) const = default;
    ZR_FIELDS(CountryCodeListClass, ZR_F(name), ZR_F(code), ZR_F(dialCode), ZR_F(characterLimit))
};

// Used for an entry whose digits are not a usable "min-max": the number can
// still be typed, up to the longest national number the international plan
// allows, and the OTP service judges it.
inline constexpr int kFallbackMinLength = 1;
inline constexpr int kFallbackMaxLength = 15;

// The records of the document's entries, in order. digits "min-max" with
// whole numbers min <= max is taken as it is; a single whole number n means
// exactly n digits; anything else gets the fallback range. The entry is kept
// either way, so the student can still choose the country. Malformed JSON is
// an error.
Result<std::vector<CountryCodeListClass>> CountryCodeListFrom(std::string_view documentText);

// The first record with that name or dialling code, or nullptr. The pointer is
// into list.
const CountryCodeListClass* FindCountryByName(const std::vector<CountryCodeListClass>& list,
                                              std::string_view name);
const CountryCodeListClass* FindCountryByDialCode(const std::vector<CountryCodeListClass>& list,
                                                  std::string_view dialCode);

}  // namespace zr
