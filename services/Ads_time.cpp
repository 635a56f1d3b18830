// The "nAt" date texts: written as the local date and time in the invariant general form, read
// back in that form or in the ISO 8601 round-trip form that the lobby screen rewrites bad texts in.
#include <cstdio>
#include <ctime>

#include "services/Ads.h"

namespace {

// Gate before mktime and timegm, which would otherwise normalise an out-of-range month or hour:
// month 13 would become January of the next year instead of being rejected. Expects tm_mon already
// reduced to 0-11 and tm_year counted from 1900. Second 60 is admitted as a leap second.
bool Plausible(const std::tm& tm) {
    return tm.tm_mon >= 0 && tm.tm_mon < 12 && tm.tm_mday >= 1 && tm.tm_mday <= 31 && tm.tm_hour >= 0 &&
           tm.tm_hour < 24 && tm.tm_min >= 0 && tm.tm_min < 60 && tm.tm_sec >= 0 && tm.tm_sec <= 60 &&
           tm.tm_year > -1900;
}

std::optional<Ads::Clock::time_point> FromLocal(std::tm tm) {
    if (!Plausible(tm)) return std::nullopt;
    // -1 lets mktime work out whether daylight saving applies on that date; the 0 left by the
    // caller's tm{} would assert standard time.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return Ads::Clock::from_time_t(t);
}

std::optional<Ads::Clock::time_point> FromUtc(std::tm tm, int offsetSeconds) {
    if (!Plausible(tm)) return std::nullopt;
    std::time_t t = timegm(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // The offset says how far the text's zone is ahead of UTC, so it is subtracted: 12:00:00 at
    // +07:00 has offset 25200 and gives 05:00:00 UTC.
    return Ads::Clock::from_time_t(t - offsetSeconds);
}

}  // namespace

std::string Ads::LocalDateTimeText(Clock::time_point t) {
    std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

std::optional<Ads::Clock::time_point> Ads::ParseDateTime(const std::string& text) {
    std::tm tm{};
    int used = 0;
    // MM/dd/yyyy HH:mm:ss
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &tm.tm_mon, &tm.tm_mday, &tm.tm_year, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &used) == 6 &&
        used == static_cast<int>(text.size())) {
        tm.tm_mon -= 1;
        tm.tm_year -= 1900;
        return FromLocal(tm);
    }
    // yyyy-MM-ddTHH:mm:ss[.fffffff][Z|+hh:mm|-hh:mm]
    used = 0;
    // All six fields are assigned again here, so what the failed first scan left in tm (20 in
    // tm_mon for a text starting with "2026-") does not survive.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &used) != 6)
        return std::nullopt;
    tm.tm_mon -= 1;
    tm.tm_year -= 1900;
    size_t i = static_cast<size_t>(used);
    if (i < text.size() && text[i] == '.') {
        ++i;
        // The fraction needs at least one digit but its value is dropped; results have whole
        // seconds.
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
        if (digits == 0) return std::nullopt;
    }
    if (i == text.size()) return FromLocal(tm);
    if (text[i] == 'Z' && i + 1 == text.size()) return FromUtc(tm, 0);
    if (text[i] != '+' && text[i] != '-') return std::nullopt;
    int hh = 0, mm = 0, n = 0;
    if (std::sscanf(text.c_str() + i + 1, "%2d:%2d%n", &hh, &mm, &n) != 2 || i + 1 + n != text.size() || hh > 14 ||
        mm > 59)
        return std::nullopt;
    int offset = (hh * 3600 + mm * 60) * (text[i] == '-' ? -1 : 1);
    return FromUtc(tm, offset);
}
