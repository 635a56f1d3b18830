/*
 * Reads the device secret from the data folder; when it is missing or malformed, draws 32 random
 * bytes, stores them as hex and returns that text. A new secret is returned only once it is
 * written, so the next start finds the same one.
 */
#include "platform/online/device_secret.h"

#include <sodium.h>

#include <array>

#include "platform/engine/log.h"
#include "platform/prefs/files.h"

namespace online {

namespace {
// Uppercase hex is refused too: sodium_bin2hex writes lowercase digits.
bool LooksValid(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

std::string LoadOrCreateDeviceSecret(const std::filesystem::path& dataDir) {
    auto path = dataDir / kDeviceSecretFile;
    if (auto text = prefs::ReadFile(path)) {
        std::string s = *text;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (LooksValid(s)) return s;
        engine::LogWarning("online: the device secret file is unreadable; keeping it aside and making a new one");
        prefs::KeepAside(path);
    }
    if (sodium_init() < 0) {
        engine::LogError("online: libsodium could not initialise");
        return {};
    }
    std::array<uint8_t, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // One character more than the digits, because sodium_bin2hex ends its output with a NUL: 32
    // bytes need 65, and pop_back leaves the 64 that LooksValid accepts.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!prefs::WriteFileAtomic(path, hex + "\n", 0600)) return {};
    return hex;
}

}  // namespace online
