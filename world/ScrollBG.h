// A backdrop picture chosen at random (the engine's shared generator) when the scene starts.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
class Sprite;
class SpriteRenderer;
}  // namespace render

class ScrollBG : public engine::Component {
public:
    std::vector<std::shared_ptr<render::Sprite>> sprites;  // setting
    engine::Ref<render::SpriteRenderer> sp;

    void Start() override;
};
