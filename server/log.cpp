/*
 * Filters messages by level, then passes each one that remains, under a mutex, to the sink if
 * there is one or else to stderr.
 */
#include "server/log.h"

#include <cstdio>

namespace server {

void Logger::Write(LogLevel level, const std::string& message) {
    if (level < minimum_ || level == LogLevel::Off) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_) {
        sink_(level, message);
        return;
    }
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, message.c_str());
}

}  // namespace server
