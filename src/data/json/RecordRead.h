#pragma once

// The simdjson side of records. Include only from the source file that
// instantiates FromJson for a record family (ZR_INSTANTIATE_FROM_JSON).
//
// The DOM parser is used rather than On Demand: it validates the whole text,
// and mapping whole records from On Demand measured slower on a baseline
// build, whose On Demand value parsing is the generic fallback code.

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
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

// A key given twice: the last value wins whole. A record member starts from
// its defaults, or it would keep what only the earlier value held (a quiz
// question read twice would carry two sets of answers).
template <class M>
void ReadMember(dom::element e, M& member) {
    if constexpr (IsRecord<M>) member = M{};
    ReadValue(e, member);
}

// Reads the value into the field whose key is `key`, trying the fields in
// declaration order (the order keys usually arrive in); false when no field
// has that key. A fold, so that each comparison and reader is inlined.
template <class T, size_t... I>
bool ReadField(std::string_view key, dom::element e, T& obj, std::index_sequence<I...>) {
    constexpr auto fields = T::Fields();
    return (
        (KeyMatches<T, I>(key) ? (ReadMember(e, obj.*(std::get<I>(fields).member)), true) : false) ||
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
// Whether the pool has threads at all (none on fewer than three cores, where
// a large document is read whole).
bool HasMapThreads();

// True inside a task: nested lists are mapped by the thread that reached them.
bool& InParallelMap();

// A task's own read state: it starts with no failure, and the caller's
// failure so far is back when it ends; nested lists stay on the thread.
class MapTaskScope {
  public:
    MapTaskScope() : before_(std::move(ReadFailure())) {
        ReadFailure().clear();
        InParallelMap() = true;
    }
    ~MapTaskScope() {
        InParallelMap() = false;
        ReadFailure() = std::move(before_);
    }
    MapTaskScope(const MapTaskScope&) = delete;
    MapTaskScope& operator=(const MapTaskScope&) = delete;
    std::string TakeFailure() { return std::exchange(ReadFailure(), std::string()); }

  private:
    std::string before_;
};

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
        MapTaskScope scope;
        try {
            ReadValue(j.items[i], j.out[i]);
        } catch (...) {
            j.errors[i] = std::current_exception();
        }
        j.failures[i] = scope.TakeFailure();
    };
    if (!RunOnMapThreads(n, task, &job)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (job.errors[i]) std::rethrow_exception(job.errors[i]);
        if (!job.failures[i].empty() && ReadFailure().empty()) ReadFailure() = job.failures[i];
    }
    return true;
}

// ---- large documents parsed in parts ---------------------------------------
// A content feed is mostly one list of large records. Such a document is
// parsed in parts on the map threads: each part is a run of the list's
// elements, parsed and mapped where it lies in the text, and the rest (the
// frame: the text before the list and from its last element on) is parsed
// once. Elements are found by the text between two of them, `},{"<key>"`
// with the first element's first key. Every part must parse as whole values,
// so a wrong guess fails a part; any failure reads the document whole, which
// then gives the result and the error exactly as before.

#ifndef ZR_SMALL_SPLIT_READS
// Documents from this size are parsed in parts.
inline constexpr size_t kSplitReadBytes = size_t{1} << 17;
// How far into a document the list read in parts may start.
inline constexpr size_t kSplitHeadBytes = 4096;
// Each task looks for elements starting in this many bytes of the text.
inline constexpr size_t kSplitRegionBytes = size_t{1} << 14;
#else
// The fuzzers' build: the same reading in parts (as many regions) over
// documents of a few kilobytes, so that each input is read thousands of times
// a second.
inline constexpr size_t kSplitReadBytes = size_t{1} << 12;
inline constexpr size_t kSplitHeadBytes = 1024;
inline constexpr size_t kSplitRegionBytes = size_t{1} << 9;
#endif

struct SplitHead {
    std::vector<std::string> path;  // keys from the root object down to the list
    size_t first = 0;               // offset of the list's first element
    std::string boundary;           // the text between two elements
};

// Whether this thread may read a document of `bytes` in parts: not inside
// another read, and large enough to be worth it.
bool SplitReadAllowed(size_t bytes);
// Finds, near the start of `json`, the first list whose first value is an
// object, through objects only; false when there is none.
bool FindSplitHead(std::string_view json, SplitHead& head);
// Whether each key of `path` occurs once in its object, ending at an array:
// a repeated key would let a later value replace the list read in parts.
bool PathIsUnique(dom::element root, const std::vector<std::string>& path);
// A copy of `json` followed by simdjson's padding, in a buffer of the thread.
std::string_view PaddedCopy(std::string_view json);

// Parses the parts of one task on the thread's own parser. While it lives,
// reads started from an AfterRead get parsers of their own.
class PartRead {
  public:
    PartRead();
    ~PartRead();
    PartRead(const PartRead&) = delete;
    PartRead& operator=(const PartRead&) = delete;
    // `text` is followed by readable bytes (the rest of the document).
    bool Parse(std::string_view text, dom::element& root);
    // Parses `[` + elements + `]`.
    bool ParseList(std::string_view elements, dom::element& root);
    // Parses head + tail.
    bool ParseJoined(std::string_view head, std::string_view tail, dom::element& root);
};

// The first occurrence of `pattern` starting in [from, to), or npos.
size_t FindStartingIn(std::string_view text, std::string_view pattern, size_t from, size_t to);

template <class T, class Root, class Get, class OnList>
bool FindListField(const std::vector<std::string>& path, size_t depth, const Get& get,
                   OnList& onList);

template <class T, class Root, class F, class Get, class OnList>
bool FindListFieldIn(const F& field, const std::vector<std::string>& path, size_t depth,
                     const Get& get, OnList& onList) {
    if (field.key != path[depth]) return false;
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>;
    const auto member = field.member;
    const auto next = [get, member](Root& r) -> M& { return get(r).*member; };
    const bool last = depth + 1 == path.size();
    if constexpr (IsVector<M>::value) {
        if constexpr (IsRecord<typename M::value_type>) {
            if (last) return onList(std::type_identity<typename M::value_type>{}, next);
        }
        return false;
    } else if constexpr (IsRecord<M>) {
        return !last && FindListField<M, Root>(path, depth + 1, next, onList);
    } else {
        return false;
    }
}

// Finds the list field at `path` below T and calls onList with its element
// type and a way to reach it from Root. A record on the way that has an
// AfterRead would see the list before it is complete, so it is not passed.
template <class T, class Root, class Get, class OnList>
bool FindListField(const std::vector<std::string>& path, size_t depth, const Get& get,
                   OnList& onList) {
    if constexpr (requires(T & t, std::string & e) { t.AfterRead(e); }) {
        return false;
    } else {
        return std::apply(
            [&](const auto&... field) {
                return (FindListFieldIn<T, Root>(field, path, depth, get, onList) || ...);
            },
            T::Fields());
    }
}

template <class Root, class E, class Access>
std::optional<Root> ReadInParts(std::string_view json, const SplitHead& head, Access access) {
    struct Job {
        std::string_view json;
        const SplitHead* head;
        size_t regions = 0;
        std::vector<std::vector<E>> parts;  // each region's elements, in order
        std::optional<Root> frame;
        std::atomic<bool> failed{false};

        // Reads the elements that start in region r; the one that starts the
        // list's last element reads the frame too.
        static bool ReadRegion(Job& j, size_t r) {
            const std::string_view text = j.json, b = j.head->boundary;
            const size_t begin = j.head->first + r * kSplitRegionBytes;
            const size_t end = std::min(begin + kSplitRegionBytes, text.size());
            // An element starts two bytes into the boundary before it.
            std::vector<size_t> starts;
            if (r == 0) {
                starts.push_back(begin);
            } else {
                const size_t q = FindStartingIn(text, b, begin - 2, end - 2);
                if (q == std::string_view::npos) return true;
                starts.push_back(q + 2);
            }
            size_t next;  // the boundary after the elements starting here
            for (;;) {
                next = text.find(b, starts.back() + 1);
                if (next == std::string_view::npos || next + 2 >= end) break;
                starts.push_back(next + 2);
            }
            const bool holdsLast = next == std::string_view::npos;
            const size_t runs = starts.size() - (holdsLast ? 1 : 0);
            // No boundary at all (a pretty-printed list, say): reading it
            // whole maps the list on several threads instead.
            if (holdsLast && r == 0 && runs == 0) return false;
            PartRead read;
            if (runs > 0) {
                const size_t stop = holdsLast ? starts[runs] - 1 : next + 1;
                const std::string_view run = text.substr(starts[0], stop - starts[0]);
                dom::element root;
                auto& out = j.parts[r];
                if (runs == 1) {
                    if (!read.Parse(run, root)) return false;
                    ReadValue(root, out.emplace_back());
                } else {
                    if (!read.ParseList(run, root)) return false;
                    const dom::array a = root.get_array().value_unsafe();
                    out.reserve(a.size());
                    for (dom::element item : a) ReadValue(item, out.emplace_back());
                }
                if (!ReadFailure().empty()) return false;
            }
            if (holdsLast) {
                dom::element root;
                if (!read.ParseJoined(text.substr(0, j.head->first), text.substr(starts.back()),
                                      root) ||
                    !root.is_object() || !PathIsUnique(root, j.head->path)) {
                    return false;
                }
                Root frame{};
                ReadValue(root, frame);
                if (!ReadFailure().empty()) return false;
                j.frame = std::move(frame);
            }
            return true;
        }
    } job;
    job.json = json;
    job.head = &head;
    job.regions = (json.size() - head.first + kSplitRegionBytes - 1) / kSplitRegionBytes;
    job.parts.resize(job.regions);
    const MapTask task = [](void* context, size_t i) noexcept {
        auto& j = *static_cast<Job*>(context);
        if (j.failed.load(std::memory_order_relaxed)) return;
        MapTaskScope scope;
        bool ok = false;
        try {
            // From the end, so that the frame's region is taken early.
            ok = Job::ReadRegion(j, j.regions - 1 - i);
        } catch (...) {  // read whole again, which passes it on
        }
        if (!ok) j.failed.store(true, std::memory_order_relaxed);
    };
    if (!RunOnMapThreads(job.regions, task, &job) || job.failed.load() || !job.frame) {
        return std::nullopt;
    }
    Root out = std::move(*job.frame);
    std::vector<E>& list = access(out);
    size_t total = list.size();
    for (const auto& part : job.parts) total += part.size();
    std::vector<E> all;
    all.reserve(total);
    for (auto& part : job.parts) std::move(part.begin(), part.end(), std::back_inserter(all));
    std::move(list.begin(), list.end(), std::back_inserter(all));
    list = std::move(all);
    return out;
}

// The document read in parts, or nullopt when it is to be read whole.
template <class T>
std::optional<T> TryReadInParts(std::string_view json) {
    if constexpr (!IsRecord<T>) {
        return std::nullopt;
    } else {
        SplitHead head;
        if (!FindSplitHead(json, head)) return std::nullopt;
        std::optional<T> out;
        auto onList = [&]<class E>(std::type_identity<E>, auto access) {
            out = ReadInParts<T, E>(json, head, access);
            return true;
        };
        FindListField<T, T>(
            head.path, 0, [](T& t) -> T& { return t; }, onList);
        return out;
    }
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
    // A read from inside an AfterRead keeps the outer read's failure so far.
    std::string outer = std::move(ReadFailure());
    ReadFailure().clear();
    ReadValue(*doc, out);
    std::string failure = std::move(ReadFailure());
    ReadFailure() = std::move(outer);
    if (!failure.empty()) return Result<T>::Fail(std::move(failure));
    return out;
}
}  // namespace detail

template <class T>
Result<T> FromJson(std::string_view json) {
    if (detail::SplitReadAllowed(json.size())) {
        const std::string_view copy = detail::PaddedCopy(json);
        if (auto parts = detail::TryReadInParts<T>(copy)) return std::move(*parts);
        detail::DocumentRead read;
        return detail::MapDocument<T>(read.ParseInPlace(copy));
    }
    detail::DocumentRead read;
    return detail::MapDocument<T>(read.Parse(json));
}

template <class T>
Result<T> FromJsonPadded(const std::string& json) {
    static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);
    if (json.capacity() - json.size() < kJsonPadding) return FromJson<T>(json);
    if (detail::SplitReadAllowed(json.size())) {
        if (auto parts = detail::TryReadInParts<T>(json)) return std::move(*parts);
    }
    detail::DocumentRead read;
    return detail::MapDocument<T>(read.ParseInPlace(json));
}

}  // namespace zr
