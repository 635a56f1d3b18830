// Axis-aligned box in world units (what a drawn sprite covers).
#pragma once
#include "platform/engine/math.h"

namespace render {

struct Bounds {
    engine::Vector3 center;
    engine::Vector3 extents;  // half the size
    engine::Vector3 size() const { return extents * 2; }
    engine::Vector3 min() const { return center - extents; }
    engine::Vector3 max() const { return center + extents; }
    bool Contains(engine::Vector3 p) const {
        engine::Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
    }
};

}  // namespace render
