// Small helpers shared by the lobby session's source files.
#pragma once
#include <string>

#include "platform/online/lobby_types.h"

namespace lobbysession {

online::DataObject Member(const std::string& value);
online::DataObject Public(const std::string& value);
// "2026-12-29 19:07:48Z": the current UTC time for logs.
std::string UtcNowText();
// One decimal ("0.7"), as the rate-limit and cool-down logs print seconds.
std::string Fixed1(double seconds);
// The saved display name, or "" (logged) when the save record is missing.
std::string LocalPlayerName();
// Whether the active scene is the menu.
bool InMenu();
// A room code as the lobby service compares it: no surrounding spaces, upper case.
std::string NormalizeCode(const std::string& code);
// A decimal integer, or false for anything else.
bool ParseInt(const std::string& text, int& out);

}  // namespace lobbysession
