/*
 * Filtering runs on UTF-16 units, so one test per unit finds the control characters before the
 * byte cut.
 */
#include "coop/peer_input.h"

#include <algorithm>

#include "assets/skins.h"
#include "platform/net/codec.h"

namespace {

bool IsControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
}

}  // namespace

std::string CleanPlayerName(std::string_view text) {
    std::u16string units = net::Utf8ToUtf16(text);
    std::erase_if(units, IsControl);
    return net::FixedString64Bytes(net::Utf16ToUtf8(units)).ToString();
}

// Clamped before narrowing: 4294967296 gives the last index instead of wrapping to 0.
int32_t ClampSkinIndex(int64_t skin) { return static_cast<int32_t>(std::clamp<int64_t>(skin, -1, assets::kSkinCount - 1)); }
