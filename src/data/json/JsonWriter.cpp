/*
 * Appends JSON text to out_ piece by piece, with one flag, needComma_, deciding where commas go. A
 * value calls Separate, which writes the comma if one is due and marks the next as due; opening a
 * container or writing a key clears the flag again. The writer does not check the nesting, so the
 * caller must pair each begin with its end and put a key before each value in an object.
 */
#include "data/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace zr {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when invalid.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could start only overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // Below 0x90 the form is overlong, and above 0x8F after 0xF4 the value passes U+10FFFF.
        if (b0 == 0xF0 && b1 < 0x90) return 0;
        if (b0 == 0xF4 && b1 > 0x8F) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

void JsonWriter::AppendEscaped(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // Copy the run of plain characters in one go.
            size_t j = i + 1;
            while (j < s.size()) {
                const auto d = static_cast<unsigned char>(s[j]);
                if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                ++j;
            }
            out.append(s.data() + i, j - i);
            i = j;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
            ++i;
            continue;
        }
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0) {
            // Writes U+FFFD and steps one byte, so the next byte is judged afresh: E2 82 41 gives
            // two replacement characters and then A.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.data() + i, n);
            i += n;
        }
    }
    out.push_back('"');
}

void JsonWriter::Separate() {
    if (needComma_) out_.push_back(',');
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    Separate();
    out_.push_back('{');
    needComma_ = false;
}

void JsonWriter::EndObject() {
    out_.push_back('}');
    // The closed object was itself an element, so whatever follows it in the enclosing container
    // needs a comma.
    needComma_ = true;
}

void JsonWriter::BeginArray() {
    Separate();
    out_.push_back('[');
    needComma_ = false;
}

void JsonWriter::EndArray() {
    out_.push_back(']');
    needComma_ = true;
}

void JsonWriter::Key(std::string_view key) {
    if (needComma_) out_.push_back(',');
    AppendEscaped(out_, key);
    out_.push_back(':');
    // The value after the colon must not get a comma.
    needComma_ = false;
}

void JsonWriter::String(std::string_view s) {
    Separate();
    AppendEscaped(out_, s);
}

void JsonWriter::Int(int64_t v) {
    Separate();
    // The longest int64_t, -9223372036854775808, takes 20 characters.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, end);
}

void JsonWriter::Double(double v) {
    Separate();
    if (!std::isfinite(v)) {  // JSON has no NaN or infinity
        out_ += "null";
        return;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, end);
}

// Formatting as float keeps the shortest digits for that type: 0.1f gives 0.1, where a conversion
// to double would give 0.10000000149011612.
void JsonWriter::Float(float v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, end);
}

void JsonWriter::Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

void JsonWriter::Raw(std::string_view json) {
    Separate();
    if (json.empty()) {
        // Without this an empty text would leave a key with no value.
        out_ += "null";
    } else {
        out_.append(json);
    }
}

}  // namespace zr
