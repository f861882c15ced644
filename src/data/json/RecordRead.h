#pragma once

// The simdjson side of records. Include only from the source file that
// instantiates FromJson for a record family (ZR_INSTANTIATE_FROM_JSON).
//
// The DOM parser is used rather than On Demand: it validates the whole text,
// and mapping whole records from On Demand measured slower on a baseline
// build, whose On Demand value parsing is the generic fallback code.

#include <simdjson.h>

#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "data/json/Record.h"

namespace zr::detail {

namespace dom = simdjson::dom;

std::string MinifiedJson(dom::element e);

template <class T>
void ReadValue(dom::element e, T& out);

// Whether `key` is field I's: that key's length is known at compile time, so
// this is a few inlined loads rather than a call.
template <class T, size_t I>
inline bool KeyMatches(std::string_view key) {
    constexpr std::string_view k = std::get<I>(T::Fields()).key;
    return key.size() == k.size() && std::memcmp(key.data(), k.data(), k.size()) == 0;
}

// Reads the value into the field whose key is `key`, trying the fields in
// declaration order (the order keys usually arrive in); false when no field
// has that key. A fold, so that each comparison and reader is inlined.
template <class T, size_t... I>
bool ReadField(std::string_view key, dom::element e, T& obj, std::index_sequence<I...>) {
    constexpr auto fields = T::Fields();
    return (
        (KeyMatches<T, I>(key) ? (ReadValue(e, obj.*(std::get<I>(fields).member)), true) : false) ||
        ...);
}

// The first failure reported by a record's AfterRead during the current read.
std::string& ReadFailure();

// ---- lists of records mapped on several threads -----------------------------
// A content feed or a full chapter is tens of thousands of texts; its largest
// list of records is mapped on a few threads, which share the read-only DOM.

// Tape slots from which a list of records is worth splitting (about 200 KB of
// JSON); smaller lists cost less than waking a thread.
inline constexpr size_t kParallelMapSlots = size_t{1} << 14;

using MapTask = void (*)(void* context, size_t index) noexcept;

// Runs task(context, i) for every i < count on the calling thread and the
// pool's threads, returning when all have run. False, with nothing run, when
// the pool has no threads or is busy with another list.
bool RunOnMapThreads(size_t count, MapTask task, void* context);

// True inside a task: nested lists are mapped by the thread that reached them.
bool& InParallelMap();

template <class E>
bool ReadRecordsInParallel(dom::array a, std::vector<E>& out) {
    if (InParallelMap() || a.number_of_slots() < kParallelMapSlots) return false;
    struct Job {
        std::vector<dom::element> items;
        E* out = nullptr;
        std::vector<std::string> failures;  // each item's AfterRead failure
        std::vector<std::exception_ptr> errors;
    } job;
    job.items.reserve(a.size());
    for (dom::element item : a) job.items.push_back(item);
    const size_t n = job.items.size();
    if (n < 2) return false;
    out.clear();
    out.resize(n);
    job.out = out.data();
    job.failures.resize(n);
    job.errors.resize(n);
    const MapTask task = [](void* context, size_t i) noexcept {
        auto& j = *static_cast<Job*>(context);
        // The caller's own failure so far stays first.
        std::string before = std::move(ReadFailure());
        ReadFailure().clear();
        InParallelMap() = true;
        try {
            ReadValue(j.items[i], j.out[i]);
        } catch (...) {
            j.errors[i] = std::current_exception();
        }
        InParallelMap() = false;
        j.failures[i] = std::move(ReadFailure());
        ReadFailure() = std::move(before);
    };
    if (!RunOnMapThreads(n, task, &job)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (job.errors[i]) std::rethrow_exception(job.errors[i]);
        if (!job.failures[i].empty() && ReadFailure().empty()) ReadFailure() = job.failures[i];
    }
    return true;
}

template <IsRecord T>
void ReadObject(dom::object obj, T& out) {
    constexpr size_t n = std::tuple_size_v<decltype(T::Fields())>;
    for (const auto [key, value] : obj) ReadField(key, value, out, std::make_index_sequence<n>{});
    // A record may derive members from what was read (bool AfterRead(std::string& error)).
    // A false answer fails the whole read with that error.
    if constexpr (requires(std::string & err) { out.AfterRead(err); }) {
        std::string error;
        if (!out.AfterRead(error) && ReadFailure().empty()) {
            ReadFailure() = error.empty() ? "a record could not be completed" : error;
        }
    }
}

template <class T>
void ReadInteger(dom::element e, T& out) {
    using Lim = std::numeric_limits<T>;
    switch (e.type()) {
        case dom::element_type::INT64: {
            const int64_t i = e.get_int64().value_unsafe();
            if (i >= Lim::min() && i <= Lim::max()) out = static_cast<T>(i);
            break;
        }
        case dom::element_type::DOUBLE: {
            // 3.0 reads as 3; 2.5 or an out-of-range value keeps the default.
            const double d = e.get_double().value_unsafe();
            if (d >= static_cast<double>(Lim::min()) && d <= static_cast<double>(Lim::max()) &&
                d == static_cast<double>(static_cast<int64_t>(d))) {
                out = static_cast<T>(d);
            }
            break;
        }
        default:  // beyond int64, or not a number
            break;
    }
}

template <class T>
void ReadValue(dom::element e, T& out) {
    if constexpr (std::is_same_v<T, RawJson>) {
        out.text = MinifiedJson(e);
    } else if constexpr (IsOptional<T>::value) {
        using U = typename T::value_type;
        if (e.is_null()) {
            out.reset();
            return;
        }
        U inner{};
        bool matches = false;
        if constexpr (std::is_same_v<U, std::string>) {
            matches = e.is_string();
        } else if constexpr (IsVector<U>::value) {
            matches = e.is_array();
        } else if constexpr (IsRecord<U>) {
            matches = e.is_object();
        } else {
            matches = true;
        }
        if (!matches) return;
        ReadValue(e, inner);
        out = std::move(inner);
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view text;
        // Built at its exact size rather than grown from the small-string buffer.
        if (e.get_string().get(text) == simdjson::SUCCESS) out = std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (e.is_bool()) out = e.get_bool().value_unsafe();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (e.is_number()) out = static_cast<T>(e.get_double().value_unsafe());
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(e, out);
    } else if constexpr (IsVector<T>::value) {
        if (!e.is_array()) return;
        const dom::array a = e.get_array().value_unsafe();
        if constexpr (IsRecord<typename T::value_type>) {
            if (ReadRecordsInParallel(a, out)) return;
        }
        out.clear();
        out.reserve(a.size());
        for (dom::element item : a) ReadValue(item, out.emplace_back());
    } else if constexpr (IsRecord<T>) {
        if (e.is_object()) ReadObject(e.get_object().value_unsafe(), out);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// A read in progress on this thread. Parses use the thread's reusable parser
// (a content feed is several megabytes and is read at every start); a read
// started while another is in progress (from an AfterRead) gets a parser of
// its own, so it cannot overwrite the document being mapped.
class DocumentRead {
  public:
    DocumentRead();
    ~DocumentRead();
    DocumentRead(const DocumentRead&) = delete;
    DocumentRead& operator=(const DocumentRead&) = delete;
    // On failure returns the message.
    Result<dom::element> Parse(std::string_view json);
    // `json` is followed by at least kJsonPadding allocated bytes.
    Result<dom::element> ParseInPlace(std::string_view json);

  private:
    struct Own;
    Own* own_ = nullptr;  // only for a nested read
};

}  // namespace zr::detail

namespace zr {

namespace detail {
template <class T>
Result<T> MapDocument(Result<dom::element> doc) {
    if (!doc) return Result<T>::Fail(doc.error());
    T out{};
    if constexpr (IsVector<T>::value) {
        if (!doc->is_array()) return Result<T>::Fail("expected a JSON array");
    } else {
        static_assert(IsRecord<T>, "FromJson reads records and lists of records");
        if (!doc->is_object()) return Result<T>::Fail("expected a JSON object");
    }
    ReadFailure().clear();
    ReadValue(*doc, out);
    if (!ReadFailure().empty()) {
        std::string failure = std::move(ReadFailure());
        ReadFailure().clear();
        return Result<T>::Fail(std::move(failure));
    }
    return out;
}
}  // namespace detail

template <class T>
Result<T> FromJson(std::string_view json) {
    detail::DocumentRead read;
    return detail::MapDocument<T>(read.Parse(json));
}

template <class T>
Result<T> FromJsonPadded(const std::string& json) {
    static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);
    detail::DocumentRead read;
    if (json.capacity() - json.size() < kJsonPadding)
        return detail::MapDocument<T>(read.Parse(json));
    return detail::MapDocument<T>(read.ParseInPlace(json));
}

}  // namespace zr
