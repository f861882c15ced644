#pragma once

// The managers that exist once for the whole run (session state, helpers, API
// client, analytics, reminders) derive from SingleInstance<T>:
//
//   class APIHandler : public SingleInstance<APIHandler> { ... };
//   APIHandler::Create(http, clock);   // the first screen makes it
//   APIHandler::Instance().Send(...);  // reachable from everywhere
//
// A second Create (a screen carrying another copy is opened again) discards
// the new copy at once, before it is built, and hands back the first instance
// with all its values. Objects of T made directly are plain values, not the
// instance; tests use that to build private ones.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace zr {

template <class T>
class SingleInstance {
  public:
    // The instance. A type that can be built without arguments comes into
    // being on first use; any other must have been created first.
    static T& Instance() {
        if (T* existing = Slot().get()) return *existing;
        if constexpr (std::is_default_constructible_v<T>) {
            return Create();
        } else {
            // A start-up order fault, not bad input: nothing sensible can follow.
            std::fprintf(stderr, "%s::Instance() used before it was created\n", typeid(T).name());
            std::abort();
        }
    }

    // The instance, or nullptr while there is none.
    static T* TryInstance() noexcept { return Slot().get(); }
    static bool HasInstance() noexcept { return Slot() != nullptr; }

    // Makes the instance, unless there is one already: then the later copy is
    // dropped and the existing instance stays, unchanged.
    template <class... Args>
    static T& Create(Args&&... args) {
        if (T* existing = Slot().get()) return *existing;
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        // A constructor that itself reached Instance() made one first; that one stays.
        if (T* existing = Slot().get()) return *existing;
        Slot() = std::move(made);
        return *Slot();
    }

    // Ends the instance, so that the next Create or Instance starts afresh.
    // For tests between cases; references to the old instance dangle after it.
    static void ResetInstance() noexcept {
        std::unique_ptr<T> gone = std::move(Slot());
        gone.reset();
    }

  protected:
    SingleInstance() = default;
    ~SingleInstance() = default;
    SingleInstance(const SingleInstance&) = default;
    SingleInstance& operator=(const SingleInstance&) = default;

  private:
    static std::unique_ptr<T>& Slot() noexcept {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace zr
