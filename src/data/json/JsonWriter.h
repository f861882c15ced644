#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

// Compact JSON text writer. Exact escaping (quote, backslash and control
// characters; invalid UTF-8 becomes U+FFFD so the output is always valid JSON)
// and shortest round-trip numbers.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view s);
    void Int(int64_t v);
    void Double(double v);
    void Float(float v);
    void Bool(bool v);
    void Null();
    // A value that already is JSON text; empty text is written as null.
    void Raw(std::string_view json);

    const std::string& str() const { return out_; }
    std::string Take() { return std::move(out_); }

    static void AppendEscaped(std::string& out, std::string_view s);

private:
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace zr
