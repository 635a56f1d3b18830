// Material: what a line or particle is drawn with; here a tint (and an optional image) only.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/render/image.h"

namespace render {

struct Material {
    std::string name;
    engine::Color color = engine::Color::white();  // multiplies the vertex colours
    std::shared_ptr<Image> texture;                // stretched along the line when set
};

}  // namespace render
