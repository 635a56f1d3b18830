// Analytics SDK stand-in (one per engine: engine.Service<sdk::Analytics>()). Behaves like a
// mobile analytics SDK from the game's side: an asynchronous readiness check, named events with
// ordered parameters, user properties. Every event and user property is appended as one JSON
// line to "analytics.jsonl" in the engine's data folder and kept in memory for tests.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/engine.h"

namespace sdk {

// The service's standard event and parameter names.
namespace analytics {
inline constexpr const char* kEventEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr const char* kEventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* kEventAdImpression = "ad_impression";
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kEventSignUp = "sign_up";

inline constexpr const char* kParameterVirtualCurrencyName = "virtual_currency_name";
inline constexpr const char* kParameterValue = "value";
inline constexpr const char* kParameterItemName = "item_name";
inline constexpr const char* kParameterItemCategory = "item_category";
inline constexpr const char* kParameterCurrency = "currency";
inline constexpr const char* kParameterAdFormat = "ad_format";
inline constexpr const char* kParameterAdUnitName = "ad_unit_name";
inline constexpr const char* kParameterSource = "source";  // traffic source
inline constexpr const char* kParameterCampaign = "campaign";
inline constexpr const char* kParameterMedium = "medium";
}  // namespace analytics

// One event parameter: a name and a text, 64-bit integer or double value.
struct AnalyticsParameter {
    using Value = std::variant<std::string, int64_t, double>;
    std::string name;
    Value value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    bool operator==(const AnalyticsParameter&) const = default;
};

// One thing the SDK recorded, as written to the file.
struct AnalyticsRecord {
    enum class Kind { Event, UserProperty };
    Kind kind = Kind::Event;
    std::string name;
    bool hasParameters = false;                  // events: false for a bare event
    std::vector<AnalyticsParameter> parameters;  // events
    std::string value;                           // user properties
    std::string time;                            // UTC, "2026-01-31T12:00:00.000Z"
};

enum class AnalyticsReadiness { Available, Unavailable, Throws };

// Test and demo settings; change them on the main thread.
struct AnalyticsSettings {
    AnalyticsReadiness readiness = AnalyticsReadiness::Available;
    double checkDelayMs = 0;  // real ms before the check answers; it never answers inside the call
    std::function<std::chrono::system_clock::time_point()> clock;  // null: the system clock
};

class Analytics {
  public:
    explicit Analytics(engine::Engine& engine);

    AnalyticsSettings& settings() { return settings_; }

    // Checks (and where it can, fixes) the SDK's dependencies; true when available. Answers on
    // the main thread after settings().checkDelayMs; throws when the readiness setting is Throws.
    engine::Task<bool> CheckAndFixDependenciesAsync();
    // Readiness checks started so far.
    int readinessChecks() const { return checks_; }

    // Records an event without parameters. A malformed name is logged and dropped. Any thread.
    void LogEvent(const std::string& name);
    // Records an event with its parameters in the order given. Any thread.
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    // Records a user property. A malformed name is logged and dropped. Any thread.
    void SetUserProperty(const std::string& name, const std::string& value);

    // Everything recorded so far, oldest first (a copy). Any thread.
    std::vector<AnalyticsRecord> events() const;
    // The JSON-lines file in the data folder.
    const std::filesystem::path& filePath() const { return path_; }

  private:
    void Record(AnalyticsRecord r);
    std::string Now() const;

    AnalyticsSettings settings_;
    std::filesystem::path path_;
    int checks_ = 0;
    mutable std::mutex mutex_;
    std::vector<AnalyticsRecord> records_;
    bool writeFailed_ = false;
};

}  // namespace sdk
