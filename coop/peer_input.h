// Bounds for what a peer or the lobby service says about a player: the display name and the skin
// index. Applied where the values enter (roster procedures, lobby player data), so every screen
// and record can show them as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// At most 61 bytes of well-formed UTF-8, cut after the last whole character, with control
// characters (C0, DEL, C1, line and paragraph separators) removed.
std::string CleanPlayerName(std::string_view text);
// A skin index the game can dress a penguin in: -1 (the log) up to the catalogue's last entry.
int32_t ClampSkinIndex(int64_t skin);
