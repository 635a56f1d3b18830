/*
 * Draws an index into sprites through SessionRandom and sets that sprite, at once or when the
 * run's seed arrives; without a renderer or sprites no draw is made.
 */
#include "world/ScrollBG.h"

#include "platform/render/sprite_renderer.h"
#include "world/SessionRandom.h"

void ScrollBG::Start() {
    sp = gameObject()->GetComponent<render::SpriteRenderer>();
    render::SpriteRenderer* r = sp.get();
    if (!r) {
        engine::LogWarning("ScrollBG: no sprite renderer on " + gameObject()->name());
        return;
    }
    if (sprites.empty()) return;
    engine::Ref<ScrollBG> self(this);
    SessionRandom::Range(0, static_cast<int>(sprites.size()), [self](int n) {
        ScrollBG* bg = self.get();
        // A delayed draw may find the backdrop or its renderer gone.
        if (!bg || !bg->sp) return;
        bg->sp->setSprite(bg->sprites[static_cast<size_t>(n)]);
    });
}
