// Engine log: "[info] ...", "[warning] ...", "[error] ..." on stderr, or into the current engine's sink.
#pragma once
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// A sink receives every line logged while its engine is current (tests capture with it).
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Keeps an installed sink in place; the sink is removed when the handle goes (or on Reset),
// so an engine never logs into a sink whose owner is gone. Safe to outlive the engine.
class LogSinkHandle {
public:
    struct Entry;
    LogSinkHandle() = default;
    explicit LogSinkHandle(std::shared_ptr<Entry> e) : e_(std::move(e)) {}
    ~LogSinkHandle() { Reset(); }
    LogSinkHandle(LogSinkHandle&& o) noexcept = default;
    LogSinkHandle& operator=(LogSinkHandle&& o) noexcept {
        if (this != &o) { Reset(); e_ = std::move(o.e_); }
        return *this;
    }
    LogSinkHandle(const LogSinkHandle&) = delete;
    LogSinkHandle& operator=(const LogSinkHandle&) = delete;
    // Removes the sink now; a line being delivered to it on another thread finishes first.
    void Reset();
    explicit operator bool() const { return static_cast<bool>(e_); }

private:
    std::shared_ptr<Entry> e_;
};

void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& m) { Log(LogLevel::Info, m); }
inline void LogWarning(const std::string& m) { Log(LogLevel::Warning, m); }
inline void LogError(const std::string& m) { Log(LogLevel::Error, m); }

// Text of one argument as the game's formatted log lines print it.
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else {
        std::ostringstream s;
        s << v;
        return s.str();
    }
}

// Replaces "{0}", "{1}", ... in a composite format text with the arguments.
std::string FormatArgs(std::string_view format, const std::vector<std::string>& args);
template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatArgs(format, {ToText(args)...});
}

}  // namespace engine
