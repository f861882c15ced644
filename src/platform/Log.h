#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

enum class LogLevel { Debug, Info, Warning, Error };

// Where log lines go: the console in the application, a recorder in tests.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, const std::string& line) = 0;
};

// The debug log. Every line passes through the redaction of the registered
// secrets, so that no secret value is ever written, whoever logs it.
class Log {
public:
    // The sink lines go to; nullptr puts the default sink back.
    static void SetSink(std::shared_ptr<ILogSink> sink);
    // What the default sink is (standard error unless the program says).
    static void SetDefaultSink(std::shared_ptr<ILogSink> sink);
    // Values that must never appear in a log line (the provisioned secrets).
    static void AddSecret(std::string secret);
    static void ClearSecrets();

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static std::string Redact(std::string_view text);
};

}  // namespace zr
