#include "data/json/RecordRead.h"

namespace zr::detail {

namespace {

struct ReadBuffers {
    dom::parser parser;
    std::string buffer;  // the input with simdjson's padding
};

ReadBuffers& Buffers() {
    thread_local ReadBuffers buffers;
    return buffers;
}

}  // namespace

std::string& ReadFailure() {
    thread_local std::string failure;
    return failure;
}

std::string MinifiedJson(dom::element e) { return simdjson::minify(e); }

namespace {
thread_local int readDepth = 0;
}  // namespace

struct DocumentRead::Own {
    dom::parser parser;
    std::string buffer;
};

DocumentRead::DocumentRead() {
    if (readDepth++ > 0) own_ = new Own;
}

DocumentRead::~DocumentRead() {
    delete own_;
    --readDepth;
}

Result<dom::element> DocumentRead::Parse(std::string_view json) {
    if (json.empty()) return Result<dom::element>::Fail("malformed JSON: empty text");
    auto& shared = Buffers();
    dom::parser& parser = own_ ? own_->parser : shared.parser;
    std::string& buffer = own_ ? own_->buffer : shared.buffer;
    buffer.resize(json.size() + simdjson::SIMDJSON_PADDING);
    std::copy(json.begin(), json.end(), buffer.begin());
    dom::element root;
    if (auto e = parser.parse(buffer.data(), json.size(), false).get(root)) {
        return Result<dom::element>::Fail(std::string("malformed JSON: ") +
                                          simdjson::error_message(e));
    }
    return root;
}

Result<dom::element> DocumentRead::ParseInPlace(std::string_view json) {
    if (json.empty()) return Result<dom::element>::Fail("malformed JSON: empty text");
    dom::parser& parser = own_ ? own_->parser : Buffers().parser;
    dom::element root;
    if (auto e = parser.parse(json.data(), json.size(), false).get(root)) {
        return Result<dom::element>::Fail(std::string("malformed JSON: ") +
                                          simdjson::error_message(e));
    }
    return root;
}

}  // namespace zr::detail
