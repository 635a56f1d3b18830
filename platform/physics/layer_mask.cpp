/*
 * Turns layer names into mask bits and indices by asking the current world, so results depend on
 * the names set there.
 */
#include "platform/physics/layer_mask.h"

#include "platform/engine/log.h"
#include "platform/physics/world.h"

namespace physics {

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    World& w = World::Current();
    int mask = 0;
    for (std::string_view n : names) {
        int layer = w.NameToLayer(n);
        if (layer < 0) {
            engine::LogWarning(engine::Format("LayerMask.GetMask: no layer named \"{0}\"", n));
            continue;
        }
        // Layers 1 and 3 give 2 | 8 = 10. Unknown names add no bit, so a list without known names
        // gives 0, which selects nothing.
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) { return World::Current().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return World::Current().LayerToName(layer); }

}  // namespace physics
