#include "core/QuestionPages.h"

#include <simdjson.h>

#include <array>
#include <utility>

#include "data/json/JsonWriter.h"
#include "data/json/Utf8.h"

namespace zr {

namespace {

namespace dom = simdjson::dom;

// The code of backslash, "u" and four hex digits at i of a text value, or -1.
int EscapeAt(std::string_view s, size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int code = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const char c = s[k];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return -1;
        }
        code = code * 16 + digit;
    }
    return code;
}

// One text value as the page shows it. The server escapes some characters
// twice, so a value still holds backslash, "u" and four hex digits: that
// becomes its character (a pair of escapes one character beyond the first
// plane; a lone half of a pair is no character and stays as written). Then
// the doubly escaped line breaks and tabs (backslash and n, r or t) become a
// space and "&colon" a colon.
std::string TextForPage(std::string_view s) {
    std::string decoded;
    decoded.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const int code = EscapeAt(s, i);
        if (code < 0) {
            decoded += s[i++];
            continue;
        }
        const auto unit = static_cast<uint32_t>(code);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = EscapeAt(s, i + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(decoded, 0x10000 + ((unit - 0xD800) << 10) +
                                        (static_cast<uint32_t>(low) - 0xDC00));
                i += 12;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            decoded.append(s.substr(i, 6));
        } else {
            AppendUtf8(decoded, unit);
        }
        i += 6;
    }
    std::string out;
    out.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size();) {
        if (decoded[i] == '\\' && i + 1 < decoded.size() &&
            (decoded[i + 1] == 'n' || decoded[i + 1] == 'r' || decoded[i + 1] == 't')) {
            out += ' ';
            i += 2;
        } else if (decoded.compare(i, 6, "&colon") == 0) {
            out += ':';
            i += 6;
        } else {
            out += decoded[i++];
        }
    }
    return out;
}

void WriteForPage(dom::element e, JsonWriter& w) {
    switch (e.type()) {
        case dom::element_type::OBJECT: {
            dom::object object;
            if (e.get_object().get(object) != simdjson::SUCCESS) break;
            w.BeginObject();
            for (const auto [key, value] : object) {
                w.Key(key);
                WriteForPage(value, w);
            }
            w.EndObject();
            break;
        }
        case dom::element_type::ARRAY: {
            dom::array array;
            if (e.get_array().get(array) != simdjson::SUCCESS) break;
            w.BeginArray();
            for (dom::element item : array) WriteForPage(item, w);
            w.EndArray();
            break;
        }
        case dom::element_type::STRING: {
            std::string_view text;
            if (e.get_string().get(text) == simdjson::SUCCESS) w.String(TextForPage(text));
            break;
        }
        default:  // numbers as written, true, false, null
            w.Raw(simdjson::minify(e));
            break;
    }
}

}  // namespace

std::string QuestionPages::DecodeForPage(std::string_view record) {
    // The text values are decoded, never the JSON text itself, and the record
    // is written again: whatever a value holds, the page gets valid JSON.
    dom::parser parser;
    dom::element root;
    JsonWriter w;
    if (parser.parse(record.data(), record.size()).get(root) == simdjson::SUCCESS) {
        WriteForPage(root, w);
        return w.Take();
    }
    // Not a record at all: its text under each field a page shows.
    const std::string text = TextForPage(record);
    w.BeginObject();
    for (const char* field : {"quetions", "questionText", "solution"}) {
        w.Key(field);
        w.String(text);
    }
    w.EndObject();
    return w.Take();
}

QuestionPages::~QuestionPages() {
    Unsubscribe();
}

void QuestionPages::Unsubscribe() {
    if (question_ && questionSubscribed_) question_->OnMessage(nullptr);
    if (solution_ && solutionSubscribed_ && solution_ != question_) solution_->OnMessage(nullptr);
    questionSubscribed_ = solutionSubscribed_ = false;
}

void QuestionPages::SetViews(IWebView* questionView, IWebView* solutionView) {
    if (questionView == question_ && solutionView == solution_) return;
    Unsubscribe();
    // Loads still waiting for the old views are dropped.
    generation_ = std::make_shared<int>(*generation_ + 1);
    question_ = questionView;
    solution_ = solutionView;
}

void QuestionPages::StartQuestionPage(bool isTreasure) {
    Start(question_, isTreasure ? TREASURE_QUESTION_CONTROLS_HTML : QUESTION_CONTROLS_HTML);
}

void QuestionPages::StartSolutionPage() {
    Start(solution_, SOLUTION_CONTROLS_HTML);
}

void QuestionPages::Start(IWebView* view, std::string url) {
    if (view == nullptr) return;
    auto load = [this, view, url = std::move(url)] {
        view->LoadUrl(url);
        // OnMessage replaces an earlier subscription, so there is only ever one.
        view->OnMessage([this](const std::string& message) { Controls_MessageEmitted(message); });
        (view == question_ ? questionSubscribed_ : solutionSubscribed_) = true;
    };
    if (view->IsReady()) {
        load();
        return;
    }
    std::weak_ptr<int> generation = generation_;
    view->OnReady([generation, load = std::move(load)] {
        if (!generation.expired()) load();
    });
}

void QuestionPages::Controls_MessageEmitted(const std::string& message) {
    commonDataForQuestionSolution = DecodeForPage(commonDataForQuestionSolution);
    if (message == kQuestionInitialized) {
        if (question_) question_->PostMessage(commonDataForQuestionSolution);
    } else if (message == kSolutionInitialized) {
        if (solution_) solution_->PostMessage(commonDataForQuestionSolution);
    }
}

}  // namespace zr
