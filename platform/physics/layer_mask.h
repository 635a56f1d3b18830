// Layer masks: bit n stands for layer n. Names resolve through the current engine's physics
// world (World::SetLayerName).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace physics {

struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Mask with the bits of the named layers; unknown names are skipped with a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "".
    static std::string LayerToName(int layer);
};

}  // namespace physics
