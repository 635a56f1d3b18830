// Rectangles: RectInt for pixels inside an image (origin top-left), RectF for screen areas
// (logical pixels, origin bottom-left) and normalised viewports.
#pragma once
#include "platform/engine/math.h"

namespace render {

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const RectInt&) const = default;
};

struct RectF {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const RectF&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    engine::Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(engine::Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Texture coordinates, 0..1 of an image, origin top-left.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    constexpr bool operator==(const UvRect&) const = default;
};

}  // namespace render
