/*
 * Turns the packaged country document into login-page records and looks them up.
 * CountryCodeListFrom parses the text, then CharacterLimit reduces each entry's digits to two
 * plain number strings through Length, so an unusable range does not reject the entry. MinLength
 * and MaxLength parse those strings again on each call, and the two finders scan the list from the
 * front.
 */
#include "data/records/CountryCode.h"

#include <optional>

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::CountryCodeJsonFile::Root);

namespace zr {

namespace {

// Returns a view into the caller's text. Through it "7 - 10" still splits into 7 and 10.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number of at most three digits (no phone number is longer).
std::optional<int> Length(std::string_view s) {
    s = Trim(s);
    // The size check after trimming keeps n at 999 or less, so the sum below cannot overflow.
    if (s.empty() || s.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<std::string> CharacterLimit(std::string_view digits) {
    std::optional<int> min;
    std::optional<int> max;
    const size_t dash = digits.find('-');
    if (dash == std::string_view::npos) {
        min = max = Length(digits);
    } else {
        min = Length(digits.substr(0, dash));
        max = Length(digits.substr(dash + 1));  // a second "-" makes this fail
    }
    // "10-7", "7-" and "0" end here, and both limits are replaced together; "0-10" passes with a
    // minimum of 0.
    if (!min || !max || *min > *max || *max == 0) {
        min = kFallbackMinLength;
        max = kFallbackMaxLength;
    }
    return {std::to_string(*min), std::to_string(*max)};
}

// Covers a record not built by CharacterLimit, such as a default-constructed one with an empty
// vector.
int LimitAt(const std::vector<std::string>& limit, size_t i, int fallback) {
    if (i >= limit.size()) return fallback;
    const auto n = Length(limit[i]);
    return n ? *n : fallback;
}

}  // namespace

int CountryCodeListClass::MinLength() const {
    return LimitAt(characterLimit, 0, kFallbackMinLength);
}

int CountryCodeListClass::MaxLength() const {
    return LimitAt(characterLimit, 1, kFallbackMaxLength);
}

Result<std::vector<CountryCodeListClass>> CountryCodeListFrom(std::string_view documentText) {
    auto doc = FromJson<CountryCodeJsonFile::Root>(documentText);
    if (!doc) return Result<std::vector<CountryCodeListClass>>::Fail(doc.error());
    std::vector<CountryCodeListClass> list;
    list.reserve(doc->countryCodes.size());
    for (auto& c : doc->countryCodes) {
        // Country declares the code before the name, this record the name first; both are strings,
        // so a swap would still compile.
        list.push_back({std::move(c.country_name), std::move(c.country_code),
                        std::move(c.dialling_code), CharacterLimit(c.digits)});
    }
    return list;
}

const CountryCodeListClass* FindCountryByName(const std::vector<CountryCodeListClass>& list,
                                              std::string_view name) {
    for (const auto& c : list) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// The match is exact: "91" does not find "+91". Where countries share a code, document order
// decides.
const CountryCodeListClass* FindCountryByDialCode(const std::vector<CountryCodeListClass>& list,
                                                  std::string_view dialCode) {
    for (const auto& c : list) {
        if (c.dialCode == dialCode) return &c;
    }
    return nullptr;
}

}  // namespace zr
