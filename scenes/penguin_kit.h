// Scene pieces for skinned penguins: a penguin dressed through LoadSkin (the physical body of
// world/PenguinBody.h with the six skin slots, the belt, hat and glasses slots and the two-player
// marker), a drawn fixed ice floe, and the templates the penguin code copies
// ("PenguinKit/Smoke", "PenguinKit/AimMarker", "PenguinKit/TrajectoryDot").
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

struct Conf;
class LoadSkin;
namespace render {
class SpriteRenderer;
}

namespace scenes {

struct PenguinLooks {
    LoadSkin* skin = nullptr;                 // on the child "Skin"
    render::SpriteRenderer* hat = nullptr;    // child "Hat"
    render::SpriteRenderer* glasses = nullptr;  // child "Glasses"
};

// Adds the looks to a penguin body; LoadSkin picks the skin on its first frame by the scene rules. Parts sort at sortingBase + their order on the layer "Player",
// so give the two penguins bases 10 apart.
PenguinLooks DressPenguinSkin(engine::GameObject* penguin, int sortingBase);
// A penguin body named name ("B" or "R") standing with its soles at feetY, dressed.
engine::GameObject* MakeSkinnedPenguin(const std::string& name, float x, float feetY, std::shared_ptr<Conf> conf,
                                int sortingBase, PenguinLooks* looks = nullptr);
// A fixed floe (3 m wide) showing floe look `variant` (0..3), its surface at surfaceCentre.
engine::GameObject* MakeTestFloe(const std::string& name, engine::Vector3 surfaceCentre, int variant);
// Registers the three "PenguinKit/..." templates on the engine (once).
void RegisterPenguinKitTemplates(engine::Engine& engine);

}  // namespace scenes
