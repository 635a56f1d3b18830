// The house-advert list of the game-over panel: our other games' store entries. The store queries
// and pictures are settings of this table; the list is one shared asset of the resource registry.
#pragma once
#include <memory>

#include "platform/engine/resources.h"
#include "services/SelfAdsSO.h"

namespace house_ads {

inline constexpr const char* kAssetPath = "SelfAdsSO/HouseAds";

// The registered list, built and registered on first use.
std::shared_ptr<SelfAdsSO> Load(engine::ResourceRegistry& registry);

}  // namespace house_ads
