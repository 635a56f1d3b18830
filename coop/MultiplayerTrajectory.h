// MultiplayerTrajectory: the owner's flight preview of a networked penguin. While the penguin
// charges, trajectoryPoints dots show where the release would throw it now (gravity, gravity
// scale and the drop force; no drag). Only the owner's device builds and shows the dots.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"

namespace render {
struct Material;
}
class PlayerMove;

class MultiplayerTrajectory : public net::NetworkBehaviour {
  public:
    engine::Template trajectoryDotPrefab;  // a dot; may be empty
    int trajectoryPoints = 15;
    float trajectoryTimeStep = 0.1f;                       // s between dots
    std::shared_ptr<render::Material> trajectoryMaterial;  // may be null
    engine::Ref<PlayerMove> playerMove;                    // own
    std::vector<engine::Ref<engine::GameObject>> trajectoryDots;
    bool showingTrajectory = false;

    // Hides every dot and clears showingTrajectory.
    void ForceHideTrajectory();

    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MakeDots();
    void DestroyDots();
    engine::GameObject* MakeDot(int index);
};
