// Room codes: what the server hands out and what a player may type or scan to join a lobby.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Room codes and relay join codes use this alphabet: no 0/O, no 1/I, so codes read aloud and
// typed from a screen are unambiguous. 32 symbols, so 6 symbols carry 30 bits.
inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Symbols of a new lobby's code; the server lengthens a code (up to the maximum) only after
// many collisions in a row.
inline constexpr size_t kRoomCodeLength = 6;
inline constexpr size_t kRoomCodeMaxLength = 8;

// The code `text` stands for (surrounding white space trimmed, letters upper-cased) when it
// can be a room code; nullopt when no lobby can have it.
std::optional<std::string> NormalizeRoomCode(std::string_view text);

}  // namespace online
