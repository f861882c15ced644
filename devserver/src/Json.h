#pragma once

// Reading request bodies strictly: malformed JSON, a member of the wrong type
// or a missing required member is a message for a 400 answer, never a
// default value that would be stored as if it had been sent.

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zr::devserver {

namespace dom = simdjson::dom;

// A parsed document; the elements live as long as this object.
class JsonDocument {
  public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // False with a message when the text is not JSON.
    bool Parse(std::string_view text, std::string& error);
    // The same for a request body that must be one JSON object.
    bool ParseObject(std::string_view text, dom::object& object, std::string& error);
    dom::element Root() const { return root_; }

  private:
    std::unique_ptr<dom::parser> parser_;
    dom::element root_;
};

// Typed access to the members of one object. The first problem is kept;
// later calls still answer (with nothing) so a caller can check once at the end.
class Members {
  public:
    Members(dom::object object, std::string where);

    std::optional<std::string> String(std::string_view key, bool required = false);
    std::optional<int64_t> Integer(std::string_view key, bool required = false);
    std::optional<bool> Boolean(std::string_view key, bool required = false);
    std::optional<dom::object> Object(std::string_view key, bool required = false);
    std::optional<dom::array> Array(std::string_view key, bool required = false);
    std::optional<dom::element> Any(std::string_view key);
    // A string or, as some callers send it, a whole number.
    std::optional<std::string> StringOrInteger(std::string_view key, bool required = false);

    // Records a problem found by the caller.
    void Problem(std::string message);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    std::optional<dom::element> Find(std::string_view key, bool required);
    void WrongType(std::string_view key, std::string_view expected);

    dom::object object_;
    std::string where_;
    std::string error_;
};

// The minified JSON text of an element.
std::string ToText(dom::element element);

// A JSON string literal for `text`.
std::string Quote(std::string_view text);

}  // namespace zr::devserver
