#include "home/EmailPattern.h"

#include <cctype>

namespace zr {

namespace {

bool IsWord(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ([a-zA-Z]{2,4})
bool IsTopLevel(std::string_view s) {
    if (s.size() < 2 || s.size() > 4) return false;
    for (char c : s) {
        if (!IsLetter(c)) return false;
    }
    return true;
}

// \[ d{1,3} \. d{1,3} \. d{1,3} \. followed by the top-level part.
bool IsBracketDomain(std::string_view s) {
    s.remove_prefix(1);  // "["
    for (int group = 0; group < 3; ++group) {
        size_t digits = 0;
        while (digits < s.size() && IsDigit(s[digits])) ++digits;
        if (digits < 1 || digits > 3 || digits >= s.size() || s[digits] != '.') return false;
        s.remove_prefix(digits + 1);
    }
    return IsTopLevel(s);
}

// ([\w-]+\.)+ followed by the top-level part: labels cannot hold a dot, so
// the part after the last dot is the top level and every part before it is
// a non-empty label.
bool IsNamedDomain(std::string_view s) {
    const size_t lastDot = s.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    if (!IsTopLevel(s.substr(lastDot + 1))) return false;
    std::string_view labels = s.substr(0, lastDot + 1);
    size_t length = 0;
    for (char c : labels) {
        if (c == '.') {
            if (length == 0) return false;
            length = 0;
        } else if (IsWord(c) || c == '-') {
            ++length;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool MatchesParentEmailPattern(std::string_view email) {
    const size_t at = email.find('@');
    if (at == 0 || at == std::string_view::npos) return false;
    for (char c : email.substr(0, at)) {
        if (!IsWord(c) && c != '-' && c != '.') return false;
    }
    std::string_view domain = email.substr(at + 1);
    // (\]?)$: the top level holds letters only, so a last "]" can only be this.
    if (!domain.empty() && domain.back() == ']') domain.remove_suffix(1);
    if (domain.empty()) return false;
    return domain.front() == '[' ? IsBracketDomain(domain) : IsNamedDomain(domain);
}

}  // namespace zr
