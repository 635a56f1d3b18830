// The daily check of the fortune wheel: on every start it asks the daily time service for the
// date (one HTTP GET of `url`, no retry) and grants one free spin, with a fresh skin set, on a
// new service date or on first use. The device's own clock plays no part.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace online {
class HttpWorker;
}

class DailyWheelManager : public engine::Component {
public:
    static engine::Instance<DailyWheelManager> Instance;

    static constexpr const char* STATUS_FREE_SPIN = "FDJSKLFJLSdjfslafdsljfslfjLSDJfkla";
    static constexpr const char* RANDOM_SKIN_ON_FORTUNE_WHEEL = "RandomSkinOnFortuneWheel";
    static constexpr const char* LAST_SPIN_DATE_KEY = "LastSpinDate";

    struct TimeData {
        std::string currentDateTime;  // "yyyy-MM-ddTHH:mm:ssZ"
    };

    // The service's date read from its body.
    struct ServiceDate {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::string Iso() const;    // "yyyy-MM-ddTHH:mm:ssZ"
        std::string Today() const;  // "yyyy-MM-dd"
    };

    // The longest reply read from the service; its date text is 19 bytes.
    static constexpr size_t kMaxReplyBytes = 64;

    std::string url;  // the daily time service ("http://host[:port]/path"); empty = no service
    TimeData timeData;

    DailyWheelManager();
    ~DailyWheelManager() override;
    void Awake() override;
    void Start() override;

    // The daily check (started on the first frame).
    engine::Task<> CheckDailySpin();
    // Free-spin flag 1 and a new skin set asked for; the plain store is saved.
    void GiveFreeSpin();

    // The whole text as "MM/dd/yyyy HH:mm:ss" (two-digit month and day, four-digit year, 24-hour
    // clock), whatever the device's language; nullopt for anything else.
    static std::optional<ServiceDate> ParseDate(const std::string& text);
    // The reply as it may be logged: at most kMaxReplyBytes, control and non-ASCII bytes as '?'.
    static std::string LogSafe(const std::string& body);

private:
    // What the date in `body` grants (steps after a successful request).
    void Apply(const std::string& body);
    std::unique_ptr<online::HttpWorker> http_;
};
