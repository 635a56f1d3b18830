/*
 * Turns an advert format into its text name or its settings block; the const lookup forwards to
 * the mutable one, and a value outside the enum gives "unknown" or the banner settings.
 */
#include "platform/sdk/ads_types.h"

namespace sdk {

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    }
    return "unknown";
}

AdFormatSettings& AdsSettings::For(AdFormat f) {
    switch (f) {
    case AdFormat::Banner: return banner;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    }
    return banner;
}

const AdFormatSettings& AdsSettings::For(AdFormat f) const { return const_cast<AdsSettings*>(this)->For(f); }

}  // namespace sdk
