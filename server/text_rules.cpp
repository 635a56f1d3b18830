/*
 * Accepts or refuses text byte by byte without altering it. Limits count bytes and are tested
 * before the contents are scanned, and keys and device secrets share one ASCII character test.
 */
#include "server/text_rules.h"

#include <cstdint>

namespace server {

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        uint8_t c = uint8_t(s[i]);
        if (c < 0x80) { ++i; continue; }
        size_t len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;  // continuation byte, overlong lead (C0, C1) or F5..FF
        if (i + len > n) return false;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        for (size_t k = 1; k < len; ++k) {
            uint8_t cc = uint8_t(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // The lead byte cannot rule these out: E0 80 80 decodes to 0 and ED A0 80 to 0xD800.
        // Two-byte forms need no such test, since C2 already starts at 0x80.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

namespace {
bool IsKeyChar(char c, bool allowDot) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || (allowDot && c == '.');
}
}  // namespace

bool IsValidKey(std::string_view key, size_t maxBytes) {
    if (key.empty() || key.size() > maxBytes) return false;
    for (char c : key)
        if (!IsKeyChar(c, true)) return false;
    return true;
}

bool IsValidDisplayText(std::string_view text, size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes || !IsValidUtf8(text)) return false;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // count as below 0x20.
    for (char c : text)
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool IsValidDeviceSecret(std::string_view secret) {
    if (secret.size() < 32 || secret.size() > 256) return false;
    for (char c : secret)
        if (!IsKeyChar(c, false)) return false;
    return true;
}

}  // namespace server
