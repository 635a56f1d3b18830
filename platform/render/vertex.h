// A vertex for screen-space triangles: position in logical screen pixels (origin bottom-left),
// a colour that multiplies the texture, and texture coordinates (0..1, origin top-left).
#pragma once
#include "platform/engine/math.h"

namespace render {

struct Vertex {
    engine::Vector2 position;
    engine::Color color;
    engine::Vector2 uv;
};

}  // namespace render
