/*
 * Holds stateless helpers for the lobby code: they wrap values with a visibility, format times for
 * logs, read the saved name and the active scene, and clean or parse text. None keeps anything
 * between calls, so they can be called in any order.
 */
#include "lobby/lobby_session_util.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/DATA.h"
#include "platform/engine/engine.h"

namespace lobbysession {

online::DataObject Member(const std::string& value) { return {value, online::Visibility::Member}; }
online::DataObject Public(const std::string& value) { return {value, online::Visibility::Public}; }

std::string UtcNowText() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // Fills the caller's own struct instead of a buffer shared between calls.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc);
    return text;
}

std::string Fixed1(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

std::string LocalPlayerName() {
    if (DATA* data = DATA::instance.get()) return data->GetPlayerName();
    engine::LogWarning("DATA is missing - the player name is sent empty");
    return "";
}

bool InMenu() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->name() == "Menu";
}

std::string NormalizeCode(const std::string& code) {
    // The two ends move inward past whitespace: " ab1 " gives 1 and 4, hence "AB1". Text of spaces
    // alone becomes empty. The unsigned char casts matter, since negative values are undefined for
    // these functions.
    size_t begin = 0, end = code.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(code[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
    std::string out = code.substr(begin, end - begin);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The whole text must be used up, so "-5" passes while "12a", " 5" and "+5" fail. After a failure
// out may still have changed: "12a" leaves 12 there.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace lobbysession
