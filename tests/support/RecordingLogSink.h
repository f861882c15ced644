#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace zr::test {

// Keeps the log lines (already redacted by Log).
class RecordingLogSink : public ILogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, const std::string& line) override {
        lines_.push_back({level, line});
    }

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view part) const {
        for (const auto& l : lines_) {
            if (l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    size_t Count(LogLevel level) const {
        size_t n = 0;
        for (const auto& l : lines_) n += l.level == level;
        return n;
    }
    // Every line, one per row, for failure messages.
    std::string Text() const {
        std::string out;
        for (const auto& l : lines_) out += l.text + "\n";
        return out;
    }
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
};

// Installs a recording sink for the scope and puts the default one back after.
class ScopedLogCapture {
  public:
    ScopedLogCapture() : sink_(std::make_shared<RecordingLogSink>()) { Log::SetSink(sink_); }
    ~ScopedLogCapture() { Log::SetSink(nullptr); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    RecordingLogSink& sink() { return *sink_; }
    RecordingLogSink* operator->() { return sink_.get(); }

  private:
    std::shared_ptr<RecordingLogSink> sink_;
};

}  // namespace zr::test
