#include "core/DateText.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace {

// The clock counts in 64 bits of its own ticks (nanoseconds here): about the years 1678 to 2262.
// A date outside cannot be held, so it does not read.
std::optional<std::chrono::system_clock::time_point> FromTime(std::time_t t) {
    using namespace std::chrono;
    constexpr auto kLimit = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    if (t < -kLimit || t > kLimit) return std::nullopt;
    return system_clock::from_time_t(t);
}

}  // namespace

std::string LongDateText(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%A, %d %B %Y", &tm);
    return buf;
}

std::optional<std::chrono::system_clock::time_point> ParseLongDate(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%A, %d %B %Y");
    if (in.fail()) return std::nullopt;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == -1) return std::nullopt;
    return FromTime(t);
}

std::optional<std::chrono::system_clock::time_point> ParseHttpDate(const std::string& text) {
    std::tm tm{};
    if (!strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S", &tm)) return std::nullopt;
    return FromTime(timegm(&tm));
}
