#include "data/json/RecordRead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

bool& InParallelMap() {
    thread_local bool inside = false;
    return inside;
}

namespace {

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

  private:
    MapThreads() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned helpers = std::min(cores, 4u) - 1;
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

}  // namespace zr::detail
