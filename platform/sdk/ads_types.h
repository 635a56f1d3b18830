// Value types of the advertising SDK stand-in: requests, sizes, errors, revenue, rewards and
// the settings that decide fill, failures, revenue and timing (so tests can drive every path).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sdk {

enum class AdFormat { Banner, Interstitial, Rewarded };
// "banner", "interstitial", "rewarded".
const char* AdFormatName(AdFormat format);

// What the game asks for with each load.
struct AdRequest {
    std::vector<std::string> keywords;
};

// Process-wide request settings (given once before initialising).
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool tagForChildDirectedTreatment = false;
    std::string maxAdContentRating = "G";
};

// A banner's size in density-independent pixels; the standard banner is 320 x 50.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// Why a load or a show failed. Codes: 0 internal, 1 invalid request, 2 network, 3 no fill.
struct AdError {
    int code = 0;
    std::string message;
    static constexpr int kInternal = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetwork = 2;
    static constexpr int kNoFill = 3;
};

// Paid-event revenue: `valueMicros` millionths of `currencyCode`.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

// What a rewarded advert grants the player.
struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// Readiness reported to the initialisation callback.
struct InitializationStatus {
    bool ready = true;
};

// Behaviour of one advert format.
struct AdFormatSettings {
    double fillRate = 1.0;        // share (0..1) of loads that get an advert; the rest answer "no fill"
    int failNextLoads = 0;        // the next n loads answer a network error (counts down)
    int failNextShows = 0;        // the next n shows fail to show (counts down; full-screen only)
    int64_t revenueMicros = 0;    // paid-event value per impression; negative = no paid event
    std::string currencyCode = "USD";
    double loadDelayMs = 300;     // real ms from the load call to its result
    float countdownSeconds = 5;   // full-screen: real seconds before the reward (rewarded) or the close button (interstitial)
};

struct AdsSettings {
    double initDelayMs = 100;     // real ms from Initialize to its ready callback
    uint32_t fillSeed = 1;        // seed of the stand-in's own generator for fill draws
    AdFormatSettings banner{1.0, 0, 0, 2000, "USD", 300, 0};
    AdFormatSettings interstitial{1.0, 0, 0, 12000, "USD", 300, 3};
    AdFormatSettings rewarded{1.0, 0, 0, 25000, "USD", 300, 5};

    AdFormatSettings& For(AdFormat f);
    const AdFormatSettings& For(AdFormat f) const;
};

}  // namespace sdk
