// A room code the player typed or scanned: checked before any join starts, so text that no lobby
// can have gets a clear message in the lobby's message panel instead of a join that fails.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Messages of the lobby's message panel for text that is not a room code.
inline constexpr const char* kTypedCodeRefused = "That is not a room code. Check the code and try again.";
inline constexpr const char* kScannedCodeRefused = "This QR code holds no room code. Scan the code on your friend's screen.";

// The room code in `text`, or nullopt after showing `refusal` in the lobby's message panel.
std::optional<std::string> AcceptRoomCode(std::string_view text, const char* refusal);
