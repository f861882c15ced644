/*
 * Looks up recorded analytics calls and takes their JSON apart for checks. Members does the
 * parsing, and Keys and Value build on it, so text that is not an object fails the test through
 * any of them.
 */
#include "support/RecordingAnalytics.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace zr::test {

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        // An identify call carries the user id in name, so it is left out here.
        if (c.kind != "identify") out.push_back(c.name);
    }
    return out;
}

const RecordingAnalytics::Call& RecordingAnalytics::Last(std::string_view name) const {
    // Searches from the newest call back; identify calls take part, matched by user id.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->name == name) return *it;
    }
    // Static, so the returned reference outlives the call.
    static const Call kNone;
    ADD_FAILURE() << "RecordingAnalytics: no call named " << name;
    return kNone;
}

std::vector<std::pair<std::string, std::string>> RecordingAnalytics::Members(
    std::string_view json) {
    std::vector<std::pair<std::string, std::string>> out;
    simdjson::dom::parser parser;
    simdjson::padded_string padded(json);
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc) != simdjson::SUCCESS || !doc.is_object()) {
        ADD_FAILURE() << "not a JSON object: " << json;
        return out;
    }
    const simdjson::dom::object object = doc.get_object().value_unsafe();
    for (auto [key, value] : object) {
        // Copies the key, which points into the parser's memory. A string value keeps its quotes
        // here.
        out.emplace_back(std::string(key), simdjson::minify(value));
    }
    return out;
}

std::vector<std::string> RecordingAnalytics::Keys(std::string_view json) {
    std::vector<std::string> keys;
    for (auto& [k, v] : Members(json)) keys.push_back(k);
    return keys;
}

std::string RecordingAnalytics::Value(std::string_view json, std::string_view key) {
    for (auto& [k, v] : Members(json)) {
        if (k != key) continue;
        // Parses the member again to unquote and unescape strings: "x" in quotes comes back as
        // bare x, while 5 stays 5.
        simdjson::dom::parser parser;
        simdjson::padded_string padded(v);
        simdjson::dom::element e;
        if (parser.parse(padded).get(e) == simdjson::SUCCESS && e.is_string()) {
            return std::string(e.get_string().value_unsafe());
        }
        return v;
    }
    return "";
}

}  // namespace zr::test
