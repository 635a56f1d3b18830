// A banner of the SDK stand-in: made for a unit at the top or bottom of the screen, loaded with a
// request, destroyed when no longer wanted. Once loaded it draws a house banner strip over every
// scene until destroyed. At most one banner exists per engine: making a second destroys the first.
// Handlers run on the SDK's worker thread.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/ads_types.h"

namespace engine {
class GameObject;
}

namespace sdk {

class AdService;

class BannerView {
  public:
    // Makes a banner with the current engine's service (main thread); nothing shows until loaded.
    BannerView(std::string unitId, AdSize size, AdPosition position);
    // Destroys the banner.
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Requests an advert; the result arrives on the worker (loaded / load failed). Main thread.
    void LoadAd(const AdRequest& request);
    // Hides the banner for good; later loads are ignored. Main thread.
    void Destroy();

    bool loaded() const;
    bool destroyed() const;
    const std::string& adUnitId() const;
    AdPosition position() const;
    AdSize size() const;
    // The drawn strip while it shows, else null. Main thread.
    engine::GameObject* view() const;

    // Handlers; any thread. They run on the worker.
    void OnBannerAdLoaded(std::function<void()> fn);
    void OnBannerAdLoadFailed(std::function<void(AdError)> fn);
    void OnAdPaid(std::function<void(AdValue)> fn);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace sdk
