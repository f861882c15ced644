#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zr {

// A value or the reason there is none. Used wherever outside input is turned
// into data, so that bad input is a value the caller handles, not an exception.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    static Result Fail(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

    T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace zr
