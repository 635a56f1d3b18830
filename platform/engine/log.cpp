/*
 * Routes each log line to the current engine's sinks, falling back to stderr when no engine is
 * current or it has no sinks, and expands numbered placeholders in message text.
 */
#include "platform/engine/log.h"

#include <iostream>
#include <mutex>

#include "platform/engine/engine.h"

namespace engine {

namespace {
std::mutex gStderrMutex;
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void LogSinkHandle::Reset() {
    if (!e_) return;
    {
        // Waits out a delivery running on another thread. The inner block releases the lock before
        // e_ is dropped, since that may destroy the entry and its mutex.
        std::lock_guard<std::recursive_mutex> l(e_->mutex);
        e_->sink = nullptr;
    }
    e_.reset();
}

void Log(LogLevel level, const std::string& message) {
    Engine* e = Engine::CurrentOrNull();
    if (e && e->DeliverToSinks(level, message)) return;
    // Keeps lines logged here by several threads from interleaving.
    std::lock_guard<std::mutex> l(gStderrMutex);
    std::cerr << Prefix(level) << message << '\n';
}

// With args {"a"}, "{0} {1} {{0}}" gives "a {1} {0}": doubled braces collapse to one, and an index
// without an argument stays as written.
std::string FormatArgs(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = format.find('}', i);
            if (close == std::string_view::npos) {
                out += format.substr(i);
                break;
            }
            std::string_view inner = format.substr(i + 1, close - i - 1);
            size_t idx = 0;
            // Empty or non-numeric contents, such as "{}" or "{0:F2}", are copied through
            // unchanged.
            bool ok = !inner.empty();
            for (char d : inner) {
                if (d < '0' || d > '9') { ok = false; break; }
                idx = idx * 10 + static_cast<size_t>(d - '0');
            }
            if (ok && idx < args.size()) out += args[idx];
            else out += format.substr(i, close - i + 1);
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
