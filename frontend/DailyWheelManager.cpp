/*
 * Fetches the date from a web service and turns it into at most one free spin per check. Start
 * runs CheckDailySpin on the one live instance; it splits the address, awaits the reply and hands
 * the body to Apply, which parses it strictly and compares the day with the one stored in
 * PlayerPrefs. A failure on that path ends in a log line and leaves the stored day and the spin
 * flag alone, so the next start tries again.
 */
#include "frontend/DailyWheelManager.h"

#include <cstdio>

#include "platform/online/http_worker.h"
#include "platform/prefs/player_prefs.h"

using prefs::PlayerPrefs;

engine::Instance<DailyWheelManager> DailyWheelManager::Instance;

namespace {

// Does no bounds check of its own: the caller must know that at + count lies within s, as
// ParseDate does by testing the length first. *out is written only when every character was a
// digit, so "07" gives 7 and "7 " leaves it alone.
bool Digits(const std::string& s, size_t at, size_t count, int* out) {
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    *out = v;
    return true;
}

// The month must already be 1 to 12, since it indexes the table. February has 29 days in 2024 and
// 2000 but 28 in 1900, a century not divisible by 400.
int DaysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "http://host:port/path?q" -> ("http://host:port", "/path?q").
bool SplitUrl(const std::string& url, std::string* base, std::string* path) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return false;
    size_t slash = url.find('/', scheme + 3);
    *base = url.substr(0, slash);
    *path = slash == std::string::npos ? "/" : url.substr(slash);
    return base->size() > scheme + 3;
}

}  // namespace

std::string DailyWheelManager::ServiceDate::Iso() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
    return buf;
}

std::string DailyWheelManager::ServiceDate::Today() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<DailyWheelManager::ServiceDate> DailyWheelManager::ParseDate(const std::string& s) {
    // MM/dd/yyyy HH:mm:ss, nothing before or after.
    if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    ServiceDate d;
    if (!Digits(s, 0, 2, &d.month) || !Digits(s, 3, 2, &d.day) || !Digits(s, 6, 4, &d.year) ||
        !Digits(s, 11, 2, &d.hour) || !Digits(s, 14, 2, &d.minute) || !Digits(s, 17, 2, &d.second))
        return std::nullopt;
    // The month is tested before DaysIn uses it, and || stops at the first failure. "02/29/2024
    // 00:00:00" passes, while the same day in 2023 is refused.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

std::string DailyWheelManager::LogSafe(const std::string& body) {
    std::string out = body.substr(0, kMaxReplyBytes);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return out;
}

DailyWheelManager::DailyWheelManager() = default;
// Defined here because the header only declares HttpWorker, and unique_ptr needs the complete type
// to delete it.
DailyWheelManager::~DailyWheelManager() = default;

void DailyWheelManager::Awake() {
    DailyWheelManager* live = Instance.get();
    if (live && live != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void DailyWheelManager::Start() {
    if (Instance.get() != this) return;
    CheckDailySpin();
}

engine::Task<> DailyWheelManager::CheckDailySpin() {
    // The component may be destroyed while the request is under way, so self is tested after the
    // await before any member is touched.
    engine::Ref<DailyWheelManager> self(this);
    std::string base, path;
    if (url.empty()) {
        engine::LogInfo("[DailyWheel] No daily time service is set; no free spin from this check");
        co_return;
    }
    if (!SplitUrl(url, &base, &path)) {
        engine::LogWarning("[DailyWheel] The daily time request failed: bad address " + url);
        co_return;
    }
    if (!http_) http_ = std::make_unique<online::HttpWorker>(base, 1);
    online::HttpRequest request;
    request.method = "GET";
    request.path = path;
    request.maxBodyBytes = kMaxReplyBytes;
    online::HttpReply reply = co_await http_->Send(std::move(request));
    if (!self) co_return;
    if (!reply.reached || reply.status < 200 || reply.status >= 300) {
        engine::LogWarning("[DailyWheel] The daily time request failed: " +
                           (reply.reached ? "status " + std::to_string(reply.status) : reply.error));
        co_return;
    }
    if (reply.cut) {
        engine::LogWarning("[DailyWheel] The daily time reply is longer than " + std::to_string(kMaxReplyBytes) +
                           " bytes; it starts: " + LogSafe(reply.body));
        co_return;
    }
    self->Apply(reply.body);
}

void DailyWheelManager::Apply(const std::string& body) {
    // The body comes from the network: logged only in its safe form.
    engine::LogInfo("jsonResponse : " + LogSafe(body));
    std::optional<ServiceDate> date = ParseDate(body);
    if (!date) {
        engine::LogError("Failed to parse date: " + LogSafe(body));
        return;
    }
    timeData.currentDateTime = date->Iso();
    engine::LogInfo("Parsed Date: " + timeData.currentDateTime);
    std::string today = date->Today();
    engine::LogInfo("Today: " + today);
    // Storing today first makes the comparison below find equal dates, so first use grants one
    // spin and not two.
    if (!PlayerPrefs::HasKey(LAST_SPIN_DATE_KEY) || !PlayerPrefs::HasKey(RANDOM_SKIN_ON_FORTUNE_WHEEL)) {
        PlayerPrefs::SetString(LAST_SPIN_DATE_KEY, today);
        PlayerPrefs::Save();
        GiveFreeSpin();
    }
    // Any differing date counts as new; the order of the two is not looked at.
    if (PlayerPrefs::GetString(LAST_SPIN_DATE_KEY, "") != today) {
        GiveFreeSpin();
        PlayerPrefs::SetString(LAST_SPIN_DATE_KEY, today);
        PlayerPrefs::Save();
    }
}

void DailyWheelManager::GiveFreeSpin() {
    // Sets the flag to 1 instead of adding, so unused spins do not pile up.
    PlayerPrefs::SetInt(STATUS_FREE_SPIN, 1);
    PlayerPrefs::SetInt(RANDOM_SKIN_ON_FORTUNE_WHEEL, 1);
    PlayerPrefs::Save();
}
