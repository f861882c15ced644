#pragma once

// What the crash writer stores for sequence number i, known to both sides.

#include <cstdint>
#include <string>

namespace zr::crash {

inline std::string Key(int64_t i) {
    return "item " + std::to_string(i);
}

// Mostly small values, every seventh large enough to span many pages, so that
// kills land inside overflow chains and checkpoints too.
inline std::string Value(int64_t i) {
    const size_t size = i % 7 == 0 ? 150000 + static_cast<size_t>(i % 3) * 60000
                                   : static_cast<size_t>(i * 37 % 5000);
    std::string v = "{\"seq\":" + std::to_string(i) + ",\"pad\":\"";
    for (size_t k = 0; v.size() < size; ++k) v.push_back(static_cast<char>('a' + (i + k) % 26));
    return v + "\"}";
}

// Writing item i also deletes an earlier item, so deletes are covered.
inline bool DeletesEarlier(int64_t i) {
    return i % 5 == 0 && i >= 3;
}
inline int64_t DeletedBy(int64_t i) {
    return i - 3;
}

}  // namespace zr::crash
