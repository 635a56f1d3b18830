// The dates the game keeps or reads as text: the save record's lastDate (local time, written by
// Save) and a web server's Last-Modified header (the network time, UTC).
#pragma once
#include <chrono>
#include <optional>
#include <string>

// "Wednesday, 30 December 2026" in local time.
std::string LongDateText(std::chrono::system_clock::time_point t);
// The local midnight of a LongDateText date; nullopt when the text does not parse.
std::optional<std::chrono::system_clock::time_point> ParseLongDate(const std::string& text);
// "Wed, 30 Dec 2026 01:02:03 GMT" as a time; nullopt when the text does not parse.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(const std::string& text);
