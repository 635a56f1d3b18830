/*
 * Names the three layers and turns off two collision pairs, player with player and shadow with
 * player, in the current physics world.
 */
#include "world/PenguinLayers.h"

#include "platform/physics/world.h"

void SetupPenguinLayers() {
    physics::World& w = physics::World::Current();
    w.SetLayerName(kGroundLayer, "Ground");
    w.SetLayerName(kPlayerLayer, "Player");
    w.SetLayerName(kShadowLayer, "Shadow");
    w.IgnoreLayerCollision(kPlayerLayer, kPlayerLayer, true);
    w.IgnoreLayerCollision(kShadowLayer, kPlayerLayer, true);
}
