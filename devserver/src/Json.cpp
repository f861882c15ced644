/*
 * Parses JSON text with simdjson and reads typed members from an object, turning failures into
 * messages rather than defaults. JsonDocument owns the parser, and the elements, objects and
 * arrays taken from it point into the parser's memory, so they must not be used after the document
 * is gone or has parsed another text. The typed getters of Members look a key up through Find and
 * report through Problem. An empty result alone does not tell an absent member from a bad one, so
 * callers check ok() after reading.
 */
#include "Json.h"

#include "data/json/JsonWriter.h"

namespace zr::devserver {

JsonDocument::JsonDocument() : parser_(std::make_unique<dom::parser>()) {}

JsonDocument::~JsonDocument() = default;

bool JsonDocument::Parse(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "the body is empty; a JSON document is expected";
        return false;
    }
    // simdjson needs padding after the text; parse() copies into its own buffer.
    if (auto e = parser_->parse(text.data(), text.size(), true).get(root_)) {
        error = std::string("the body is not valid JSON (") + simdjson::error_message(e) + ")";
        return false;
    }
    return true;
}

// Text such as "[1]" is valid JSON and passes Parse, but is refused here; object is set only on
// success.
bool JsonDocument::ParseObject(std::string_view text, dom::object& object, std::string& error) {
    if (!Parse(text, error)) return false;
    if (root_.get_object().get(object) != simdjson::SUCCESS) {
        error = "the body must be a JSON object";
        return false;
    }
    return true;
}

Members::Members(dom::object object, std::string where)
    : object_(object), where_(std::move(where)) {}

// A null counts as absent: {"a":null} is a problem if a is required and passes silently otherwise.
// With "body" as where_, the message reads "body.a is missing".
std::optional<dom::element> Members::Find(std::string_view key, bool required) {
    dom::element value;
    if (object_[key].get(value) != simdjson::SUCCESS || value.is_null()) {
        if (required) Problem(where_ + "." + std::string(key) + " is missing");
        return std::nullopt;
    }
    return value;
}

void Members::WrongType(std::string_view key, std::string_view expected) {
    Problem(where_ + "." + std::string(key) + " must be " + std::string(expected));
}

void Members::Problem(std::string message) {
    // Later problems are dropped, so the caller reports the first one met in its own order of
    // reading.
    if (error_.empty()) error_ = std::move(message);
}

std::optional<std::string> Members::String(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    std::string_view s;
    if (v->get_string().get(s) != simdjson::SUCCESS) {
        WrongType(key, "a string");
        return std::nullopt;
    }
    // A copy, so unlike an object or array it may outlive the document.
    return std::string(s);
}

std::optional<int64_t> Members::Integer(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    int64_t i = 0;
    if (v->get_int64().get(i) == simdjson::SUCCESS) return i;
    double d = 0;
    // 3.0 is a whole number; 2.5 is not.
    if (v->get_double().get(d) == simdjson::SUCCESS && d >= -9.0e15 && d <= 9.0e15 &&
        d == static_cast<double>(static_cast<int64_t>(d))) {
        return static_cast<int64_t>(d);
    }
    WrongType(key, "a whole number");
    return std::nullopt;
}

// Nothing is converted: 1 and "true" are both the wrong type.
std::optional<bool> Members::Boolean(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    bool b = false;
    if (v->get_bool().get(b) != simdjson::SUCCESS) {
        WrongType(key, "true or false");
        return std::nullopt;
    }
    return b;
}

std::optional<dom::object> Members::Object(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    dom::object o;
    if (v->get_object().get(o) != simdjson::SUCCESS) {
        WrongType(key, "an object");
        return std::nullopt;
    }
    return o;
}

std::optional<dom::array> Members::Array(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    dom::array a;
    if (v->get_array().get(a) != simdjson::SUCCESS) {
        WrongType(key, "an array");
        return std::nullopt;
    }
    return a;
}

// Leaves the type to the caller and records no problem; null gives nothing here too.
std::optional<dom::element> Members::Any(std::string_view key) {
    return Find(key, false);
}

std::optional<std::string> Members::StringOrInteger(std::string_view key, bool required) {
    auto v = Find(key, required);
    if (!v) return std::nullopt;
    if (v->is_string()) return std::string(v->get_string().value_unsafe());
    int64_t i = 0;
    // Both 42 and "42" give the text 42. Unlike Integer, this refuses 3.0.
    if (v->get_int64().get(i) == simdjson::SUCCESS) return std::to_string(i);
    WrongType(key, "a string or a whole number");
    return std::nullopt;
}

std::string ToText(dom::element element) {
    return simdjson::minify(element);
}

std::string Quote(std::string_view text) {
    std::string out;
    JsonWriter::AppendEscaped(out, text);
    return out;
}

}  // namespace zr::devserver
