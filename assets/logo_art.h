// The boot logo: an ice badge with a penguin, drawn at start-up.
#pragma once
#include <memory>

#include "platform/render/sprite.h"

namespace assets {

// A 400x400 sprite, pivot centre.
std::shared_ptr<render::Sprite> DrawLogo();

}  // namespace assets
