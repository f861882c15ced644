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

Result<dom::element> ParseDocument(std::string_view json) {
    if (json.empty()) return Result<dom::element>::Fail("malformed JSON: empty text");
    auto& b = Buffers();
    b.buffer.resize(json.size() + simdjson::SIMDJSON_PADDING);
    std::copy(json.begin(), json.end(), b.buffer.begin());
    dom::element root;
    if (auto e = b.parser.parse(b.buffer.data(), json.size(), false).get(root)) {
        return Result<dom::element>::Fail(std::string("malformed JSON: ") +
                                          simdjson::error_message(e));
    }
    return root;
}

}  // namespace zr::detail
