// The server's log: "[info] ...", "[warning] ...", "[error] ..." lines on stderr (or a sink).
#pragma once
#include <functional>
#include <mutex>
#include <string>

namespace server {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    // Lines below `minimum` are dropped; a null sink writes to stderr.
    explicit Logger(LogLevel minimum = LogLevel::Info, Sink sink = nullptr)
        : minimum_(minimum), sink_(std::move(sink)) {}
    void Info(const std::string& m) { Write(LogLevel::Info, m); }
    void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
    void Error(const std::string& m) { Write(LogLevel::Error, m); }
    void Write(LogLevel level, const std::string& message);

private:
    LogLevel minimum_;
    Sink sink_;
    std::mutex mutex_;
};

}  // namespace server
