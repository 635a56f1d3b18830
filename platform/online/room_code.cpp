/*
 * Cleans up typed or scanned text and checks by length and alphabet alone whether it can be a room
 * code; no lobby is looked up.
 */
#include "platform/online/room_code.h"

namespace online {

std::optional<std::string> NormalizeRoomCode(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (text.size() < kRoomCodeLength || text.size() > kRoomCodeMaxLength) return std::nullopt;
    std::string code;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Runs after upper-casing, so "abc234" becomes "ABC234", while "ABC10D" is refused for its
        // 1.
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        code += c;
    }
    return code;
}

}  // namespace online
