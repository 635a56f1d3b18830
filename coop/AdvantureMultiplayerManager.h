// AdvantureMultiplayerManager: in an adventure level, swaps the offline penguin pair and its
// controls for the online jump control when the run is an online one.
#pragma once
#include "platform/engine/engine.h"

class AdvantureMultiplayerManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> playerOffline;         // the level's local penguin pair
    engine::Ref<engine::GameObject> buttonControlOffline;  // the local controls
    engine::Ref<engine::GameObject> buttonControlOnline;   // the online jump control

    void Awake() override;
};
