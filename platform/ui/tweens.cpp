/*
 * Builds tweens that read and write one property of a UI component through a getter and setter
 * pair. The component pointer is both captured by the lambdas and passed as the tween's target,
 * which ties the tween to the component's lifetime. A null component is logged and yields an empty
 * tween.
 */
#include "platform/ui/tweens.h"

#include "platform/engine/log.h"
#include "platform/tween/to.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace ui {

using engine::Color;
using engine::Vector2;

namespace {
// Must run before the tween is built, because the lambdas dereference the pointer unchecked. The
// name passed in only labels the log line.
bool Present(const void* p, const char* what) {
    if (p) return true;
    engine::LogError(std::string("ui::") + what + ": no target");
    return false;
}
}  // namespace

tween::Tween DOFade(CanvasGroup* g, float end, float duration) {
    if (!Present(g, "DOFade")) return {};
    return tween::To<float>(g, [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, end, duration);
}

tween::Tween DOFade(Graphic* g, float end, float duration) {
    if (!Present(g, "DOFade")) return {};
    return tween::ToAlpha(g, [g] { return g->color(); }, [g](Color c) { g->setColor(c); }, end, duration);
}

// The setter writes the whole colour, alpha included, so a fade running on the same graphic writes
// to the same value.
tween::Tween DOColor(Graphic* g, Color end, float duration) {
    if (!Present(g, "DOColor")) return {};
    return tween::To<Color>(g, [g] { return g->color(); }, [g](Color c) { g->setColor(c); }, end, duration);
}

tween::Tween DOFillAmount(Image* img, float end, float duration) {
    if (!Present(img, "DOFillAmount")) return {};
    return tween::To<float>(img, [img] { return img->fillAmount(); }, [img](float f) { img->setFillAmount(f); }, end,
                            duration);
}

tween::Tween DOAnchorPos(RectTransform* r, Vector2 end, float duration) {
    if (!Present(r, "DOAnchorPos")) return {};
    return tween::To<Vector2>(r, [r] { return r->anchoredPosition(); }, [r](Vector2 p) { r->setAnchoredPosition(p); },
                              end, duration);
}

tween::Tween DOAnchorPosX(RectTransform* r, float endX, float duration) {
    if (!Present(r, "DOAnchorPosX")) return {};
    return tween::To<float>(
        r, [r] { return r->anchoredPosition().x; },
        [r](float x) { r->setAnchoredPosition({x, r->anchoredPosition().y}); }, endX, duration);
}

tween::Tween DOAnchorPosY(RectTransform* r, float endY, float duration) {
    if (!Present(r, "DOAnchorPosY")) return {};
    // Mirrors the X version: x is read at each step, not captured at the start.
    return tween::To<float>(
        r, [r] { return r->anchoredPosition().y; },
        [r](float y) { r->setAnchoredPosition({r->anchoredPosition().x, y}); }, endY, duration);
}

tween::Tween DOSizeDelta(RectTransform* r, Vector2 end, float duration) {
    if (!Present(r, "DOSizeDelta")) return {};
    return tween::To<Vector2>(r, [r] { return r->sizeDelta(); }, [r](Vector2 s) { r->setSizeDelta(s); }, end, duration);
}

}  // namespace ui
