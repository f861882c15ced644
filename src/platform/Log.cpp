/*
 * Keeps one process-wide log state: the current sink, the default one and the list of secrets. A
 * line is copied, has its secrets replaced by stars and only then reaches the sink. Secrets must
 * be added before the first line that could contain them.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace zr {

namespace {

class StderrSink : public ILogSink {
public:
    void Write(LogLevel level, const std::string& line) override {
        static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
        std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], line.c_str());
    }
};

struct LogState {
    std::shared_ptr<ILogSink> fallback = std::make_shared<StderrSink>();
    // Copies fallback, so it must be declared after it. While the two are equal, the default sink
    // is in use.
    std::shared_ptr<ILogSink> sink = fallback;
    std::mutex secretsMutex;  // a token is added while other threads may log
    std::vector<std::string> secrets;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::SetSink(std::shared_ptr<ILogSink> sink) {
    State().sink = sink ? std::move(sink) : State().fallback;
}

void Log::SetDefaultSink(std::shared_ptr<ILogSink> sink) {
    LogState& state = State();
    // Compared before fallback changes; a sink chosen with SetSink stays in place.
    const bool wasDefault = state.sink == state.fallback;
    state.fallback = sink ? std::move(sink) : std::make_shared<StderrSink>();
    if (wasDefault) state.sink = state.fallback;
}

void Log::AddSecret(std::string secret) {
    // Empty text matches everywhere, so Redact would insert stars without end.
    if (secret.empty()) return;
    std::lock_guard lock(State().secretsMutex);
    auto& secrets = State().secrets;
    // Added again whenever it is read (a student's token), but kept once.
    for (const auto& known : secrets) {
        if (known == secret) return;
    }
    secrets.push_back(std::move(secret));
}

void Log::ClearSecrets() {
    std::lock_guard lock(State().secretsMutex);
    State().secrets.clear();
}

std::string Log::Redact(std::string_view text) {
    std::string out(text);
    std::lock_guard lock(State().secretsMutex);
    for (const auto& secret : State().secrets) {
        // The search resumes after the three stars, so a secret such as "*" cannot match its own
        // replacement for ever.
        for (size_t pos = out.find(secret); pos != std::string::npos;
             pos = out.find(secret, pos + 3)) {
            out.replace(pos, secret.size(), "***");
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    State().sink->Write(level, Redact(text));
}

}  // namespace zr
