// Appending is safe enough for a log: each record is one complete line written with a single
// flush, so a crash loses at most the line being written and a reader skips a torn last line.
// Nothing here is read back by the game, so the data folder's atomic rewrite is not needed.
#include "platform/sdk/analytics.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sdk {

namespace {

constexpr size_t kMaxEventName = 40;
constexpr size_t kMaxUserPropertyName = 24;

// The service's naming rule: a letter first, then letters, digits and underscores.
bool ValidName(const std::string& name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

nlohmann::ordered_json ToJson(const AnalyticsRecord& r) {
    nlohmann::ordered_json j;
    j["time"] = r.time;
    j["type"] = r.kind == AnalyticsRecord::Kind::Event ? "event" : "user_property";
    j["name"] = r.name;
    if (r.kind == AnalyticsRecord::Kind::UserProperty) {
        j["value"] = r.value;
    } else if (r.hasParameters) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const AnalyticsParameter& p : r.parameters)
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        j["params"] = std::move(params);
    }
    return j;
}

}  // namespace

Analytics::Analytics(engine::Engine& engine) : path_(engine.dataDir() / "analytics.jsonl") {}

engine::Task<bool> Analytics::CheckAndFixDependenciesAsync() {
    ++checks_;
    // The settings in force when the check starts decide its answer.
    AnalyticsReadiness readiness = settings_.readiness;
    co_await engine::Delay(settings_.checkDelayMs);
    if (readiness == AnalyticsReadiness::Throws)
        throw std::runtime_error("analytics: the dependency check failed");
    co_return readiness == AnalyticsReadiness::Available;
}

void Analytics::LogEvent(const std::string& name) {
    if (!ValidName(name, kMaxEventName)) {
        engine::LogError("analytics: event name \"" + name +
                         "\" is not valid; the event is dropped");
        return;
    }
    AnalyticsRecord r;
    r.name = name;
    Record(std::move(r));
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<AnalyticsParameter>& parameters) {
    if (!ValidName(name, kMaxEventName)) {
        engine::LogError("analytics: event name \"" + name +
                         "\" is not valid; the event is dropped");
        return;
    }
    for (const AnalyticsParameter& p : parameters)
        if (!ValidName(p.name, kMaxEventName)) {
            engine::LogError("analytics: parameter name \"" + p.name + "\" of event " + name +
                             " is not valid; the event is dropped");
            return;
        }
    AnalyticsRecord r;
    r.name = name;
    r.hasParameters = true;
    r.parameters = parameters;
    Record(std::move(r));
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!ValidName(name, kMaxUserPropertyName)) {
        engine::LogError("analytics: user property name \"" + name +
                         "\" is not valid; it is not set");
        return;
    }
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::UserProperty;
    r.name = name;
    r.value = value;
    Record(std::move(r));
}

std::vector<AnalyticsRecord> Analytics::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::string Analytics::Now() const {
    auto t = settings_.clock ? settings_.clock() : std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    int milli = static_cast<int>(ms % 1000);
    if (milli < 0) {
        milli += 1000;
        --secs;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", milli);
    return buf;
}

void Analytics::Record(AnalyticsRecord r) {
    r.time = Now();
    std::string line =
        ToJson(r).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::move(r));
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    if (!out) {
        // Once per failure streak: a full disk would otherwise log on every event.
        if (!writeFailed_) engine::LogError("analytics: cannot append to " + path_.string());
        writeFailed_ = true;
    } else {
        writeFailed_ = false;
    }
}

}  // namespace sdk
