#include "world/ScrollBG.h"

#include "platform/render/sprite_renderer.h"

void ScrollBG::Start() {
    sp = gameObject()->GetComponent<render::SpriteRenderer>();
    render::SpriteRenderer* r = sp.get();
    if (!r) {
        engine::LogWarning("ScrollBG: no sprite renderer on " + gameObject()->name());
        return;
    }
    if (sprites.empty()) return;
    r->setSprite(sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))]);
}
