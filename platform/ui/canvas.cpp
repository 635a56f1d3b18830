/*
 * Maps canvas units to the screen with one uniform scale and a centred origin, and tells root
 * canvases from nested ones.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

namespace ui {

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    engine::Engine::Current().Service<UiSystem>();
}

void Canvas::setReferenceResolution(engine::Vector2 r) {
    // Written as !(x > 0) so that NaN is refused too.
    if (!(r.x > 0) || !(r.y > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) {
        engine::LogError("Canvas: reference resolution must be positive");
        return;
    }
    referenceResolution_ = r;
}

float Canvas::scaleFactor() const {
    // The smaller ratio lets the whole reference area fit: ratios of 2 and 2.5 give 2.
    return std::min(render::kScreenWidth / referenceResolution_.x, render::kScreenHeight / referenceResolution_.y);
}

bool Canvas::isRootCanvas() const { return IsRootCanvas(transform()); }

Placement Canvas::ScreenPlacement() const {
    float s = scaleFactor();
    // Dividing by the scale makes the rect cover the full screen, so one axis can exceed the
    // reference resolution.
    float w = render::kScreenWidth / s, h = render::kScreenHeight / s;
    Affine2D m = Affine2D::Translate({render::kScreenWidth / 2.f, render::kScreenHeight / 2.f}) * Affine2D::Scale(s, s);
    return {m, render::RectF{-w / 2, -h / 2, w, h}};
}

bool IsRootCanvas(const engine::Transform& t) {
    if (!t.gameObject()->GetComponent<Canvas>()) return false;
    for (const engine::Transform* p = t.parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace ui
