// What the server accepts as text: strict UTF-8, data keys, display names.
#pragma once
#include <string_view>

namespace server {

// Strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// A data key: 1..maxBytes characters of A-Z a-z 0-9 '_' '-' '.'.
bool IsValidKey(std::string_view key, size_t maxBytes);
// A display text (lobby name): 1..maxBytes bytes of valid UTF-8 without control characters.
bool IsValidDisplayText(std::string_view text, size_t maxBytes);
// A device secret: 32..256 characters of A-Z a-z 0-9 '_' '-'.
bool IsValidDeviceSecret(std::string_view secret);

}  // namespace server
