/*
 * Each shortcut hands the tween library a getter, a setter and the component itself as the target.
 * A null component is logged and gives back a default-constructed Tween instead of reaching the
 * lambdas.
 */
#include "platform/render/tweens.h"

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/to.h"

namespace render {

using engine::Color;

tween::Tween DOColor(SpriteRenderer* s, Color end, float duration) {
    if (!s) {
        engine::LogError("render::DOColor: no target");
        return {};
    }
    // The lambdas hold a raw pointer, so they may run only while the component lives; passing `s`
    // as the target ties the two together.
    return tween::To<Color>(s, [s] { return s->color(); }, [s](Color c) { s->setColor(c); }, end, duration);
}

tween::Tween DOFade(SpriteRenderer* s, float end, float duration) {
    if (!s) {
        engine::LogError("render::DOFade: no target");
        return {};
    }
    return tween::ToAlpha(s, [s] { return s->color(); }, [s](Color c) { s->setColor(c); }, end, duration);
}

tween::Tween DOOrthoSize(Camera* c, float end, float duration) {
    if (!c) {
        engine::LogError("render::DOOrthoSize: no target");
        return {};
    }
    return tween::To<float>(c, [c] { return c->orthographicSize(); }, [c](float v) { c->setOrthographicSize(v); }, end,
                            duration);
}

}  // namespace render
