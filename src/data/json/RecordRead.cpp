#include "data/json/RecordRead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <sched.h>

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

std::string MinifiedJson(dom::element e) {
    return simdjson::minify(e);
}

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

bool SplitReadAllowed(size_t bytes) {
    return bytes >= kSplitReadBytes && readDepth == 0 && !InParallelMap();
}

namespace {

constexpr size_t kSplitPathDepth = 8;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A small tokenizer for the head of a document: only as much JSON as is
// needed to know where the list starts and under which keys. The frame's
// parse checks that this head is valid JSON.
class HeadScan {
  public:
    explicit HeadScan(std::string_view json)
        : text_(json.substr(0, std::min(json.size(), kSplitHeadBytes))) {}

    bool Find(SplitHead& head) {
        Space();
        if (!Take('{')) return false;
        std::vector<std::string> path;  // keys of the objects entered
        std::string key;
        for (;;) {
            Space();
            if (At('"')) {
                if (!PlainString(key)) return false;
                Space();
                if (!Take(':')) return false;
                Space();
                if (At('{')) {
                    if (path.size() == kSplitPathDepth) return false;
                    path.push_back(key);
                    ++i_;
                    continue;
                }
                if (At('[')) {
                    size_t j = i_ + 1;
                    while (j < text_.size() && IsSpace(text_[j])) ++j;
                    if (j < text_.size() && text_[j] == '{') {
                        i_ = j + 1;
                        Space();
                        std::string first;
                        if (!At('"') || !PlainString(first)) return false;
                        path.push_back(key);
                        head.path = std::move(path);
                        head.first = j;
                        head.boundary = "},{\"" + first + "\"";
                        return true;
                    }
                }
                if (!SkipValue()) return false;
            } else if (!At('}')) {
                return false;
            }
            // After a value: the next key, or the end of one or more objects.
            for (;;) {
                Space();
                if (Take(',')) break;
                if (!Take('}') || path.empty()) return false;  // the document has no such list
                path.pop_back();
            }
        }
    }

  private:
    bool At(char c) const { return i_ < text_.size() && text_[i_] == c; }
    bool Take(char c) {
        if (!At(c)) return false;
        ++i_;
        return true;
    }
    void Space() {
        while (i_ < text_.size() && IsSpace(text_[i_])) ++i_;
    }
    // A string without escapes (keys on the path are plain).
    bool PlainString(std::string& out) {
        const size_t start = ++i_;
        for (; i_ < text_.size(); ++i_) {
            if (text_[i_] == '\\') return false;
            if (text_[i_] == '"') {
                out.assign(text_.substr(start, i_ - start));
                ++i_;
                return true;
            }
        }
        return false;
    }
    bool SkipString() {
        for (++i_; i_ < text_.size(); ++i_) {
            if (text_[i_] == '\\') {
                ++i_;
            } else if (text_[i_] == '"') {
                ++i_;
                return true;
            }
        }
        return false;
    }
    // A value that is not on the path: a scalar, or a container skipped with
    // its strings.
    bool SkipValue() {
        int depth = 0;
        do {
            if (i_ >= text_.size()) return false;
            const char c = text_[i_];
            if (c == '"') {
                if (!SkipString()) return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++i_;
            } else if (c == '}' || c == ']') {
                if (--depth < 0) return false;
                ++i_;
            } else if (depth == 0) {
                while (i_ < text_.size() && !IsSpace(text_[i_]) && text_[i_] != ',' &&
                       text_[i_] != '}' && text_[i_] != ']') {
                    ++i_;
                }
                return i_ < text_.size();
            } else {
                ++i_;
            }
        } while (depth > 0);
        return true;
    }

    std::string_view text_;
    size_t i_ = 0;
};

struct PartBuffers {
    dom::parser parser;
    std::string buffer;  // a run of elements or the frame, with padding
};

PartBuffers& Parts() {
    thread_local PartBuffers parts;
    return parts;
}

// Room for `bytes` and the padding; grown, never shrunk, so it is not
// cleared again at every read.
char* Room(std::string& buffer, size_t bytes) {
    if (buffer.size() < bytes + simdjson::SIMDJSON_PADDING) {
        buffer.resize(bytes + simdjson::SIMDJSON_PADDING);
    }
    return buffer.data();
}

bool ParseParts(const char* data, size_t size, dom::element& root) {
    return !Parts().parser.parse(data, size, false).get(root);
}

}  // namespace

bool FindSplitHead(std::string_view json, SplitHead& head) {
    return HeadScan(json).Find(head);
}

bool PathIsUnique(dom::element root, const std::vector<std::string>& path) {
    dom::element at = root;
    for (const std::string& key : path) {
        dom::object obj;
        if (at.get_object().get(obj)) return false;
        int count = 0;
        for (const auto [k, v] : obj) {
            if (k == key) {
                ++count;
                at = v;
            }
        }
        if (count != 1) return false;
    }
    return at.is_array();
}

std::string_view PaddedCopy(std::string_view json) {
    thread_local std::string whole;
    char* data = Room(whole, json.size());
    std::memcpy(data, json.data(), json.size());
    return {data, json.size()};
}

size_t FindStartingIn(std::string_view text, std::string_view pattern, size_t from, size_t to) {
    if (from >= to) return std::string_view::npos;
    const size_t q =
        text.substr(0, std::min(text.size(), to - 1 + pattern.size())).find(pattern, from);
    return q < to ? q : std::string_view::npos;
}

PartRead::PartRead() {
    ++readDepth;
}
PartRead::~PartRead() {
    --readDepth;
}

bool PartRead::Parse(std::string_view text, dom::element& root) {
    return ParseParts(text.data(), text.size(), root);
}

bool PartRead::ParseList(std::string_view elements, dom::element& root) {
    char* data = Room(Parts().buffer, elements.size() + 2);
    data[0] = '[';
    std::memcpy(data + 1, elements.data(), elements.size());
    data[elements.size() + 1] = ']';
    return ParseParts(data, elements.size() + 2, root) && root.is_array();
}

bool PartRead::ParseJoined(std::string_view head, std::string_view tail, dom::element& root) {
    char* data = Room(Parts().buffer, head.size() + tail.size());
    std::memcpy(data, head.data(), head.size());
    std::memcpy(data + head.size(), tail.data(), tail.size());
    return ParseParts(data, head.size() + tail.size(), root);
}

bool& InParallelMap() {
    thread_local bool inside = false;
    return inside;
}

namespace {

// The processors this process may run on: a container or taskset may allow
// fewer than the machine has.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads kept for mapping large lists. A few are enough: past four the
// mapping is bound by memory rather than by any one core.
class MapThreads {
  public:
    static MapThreads& Get() {
        // Never destroyed: its threads wait for work until the process ends.
        static MapThreads* pool = new MapThreads;
        return *pool;
    }

    bool Run(size_t count, MapTask task, void* context) {
        if (threads_.empty()) return false;
        std::unique_lock job(job_, std::try_to_lock);
        if (!job.owns_lock()) return false;  // another list is being mapped
        {
            std::lock_guard lock(mutex_);
            task_ = task;
            context_ = context;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            open_ = true;
            ++generation_;
        }
        wake_.notify_all();
        Work(task, context, count);
        std::unique_lock lock(mutex_);
        // Every index has been claimed; wait for the threads still running theirs.
        open_ = false;
        done_.wait(lock, [this] { return active_ == 0; });
        return true;
    }

    bool HasThreads() const { return !threads_.empty(); }

  private:
    MapThreads() {
        // On fewer than three cores the helpers only compete with the caller:
        // one thread measured faster there (taskset -c 0,1).
        const unsigned cores = UsableCores();
        const unsigned helpers = cores < 3 ? 0 : std::min(cores, 4u) - 1;
        for (unsigned i = 0; i < helpers; ++i) {
            threads_.emplace_back([this] { Serve(); });
            threads_.back().detach();
        }
    }

    void Work(MapTask task, void* context, size_t count) {
        for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) {
            task(context, i);
        }
    }

    void Serve() {
        uint64_t seen = 0;
        for (;;) {
            MapTask task;
            void* context;
            size_t count;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return open_ && generation_ != seen; });
                seen = generation_;
                task = task_;
                context = context_;
                count = count_;
                ++active_;
            }
            Work(task, context, count);
            std::lock_guard lock(mutex_);
            if (--active_ == 0 && !open_) done_.notify_one();
        }
    }

    std::mutex job_;  // one list at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    bool open_ = false;
    int active_ = 0;
    MapTask task_ = nullptr;
    void* context_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    std::vector<std::thread> threads_;
};

}  // namespace

bool RunOnMapThreads(size_t count, MapTask task, void* context) {
    return MapThreads::Get().Run(count, task, context);
}

bool HasMapThreads() {
    return MapThreads::Get().HasThreads();
}

}  // namespace zr::detail
