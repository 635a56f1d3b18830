// The advertising SDK stand-in in one include: settings and value types, the service with its
// worker thread, banners, interstitial and rewarded adverts, and the full-screen overlay.
#pragma once
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/sdk/ads_types.h"
#include "platform/sdk/banner_view.h"
#include "platform/sdk/full_screen_ad.h"
