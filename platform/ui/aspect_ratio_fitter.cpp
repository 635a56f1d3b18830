/*
 * Resizes a RectTransform so that its sides keep a fixed ratio. Both setters store their value and
 * then run Apply, as OnEnable and LateUpdate do. Apply works from the current sizes alone, so
 * repeating it settles on the same result.
 */
#include "platform/ui/aspect_ratio_fitter.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/ui/rect_transform.h"

namespace ui {

void AspectRatioFitter::setAspectRatio(float ratio) {
    // Apply divides by the ratio, so zero must not be stored; a refused value leaves the old one
    // in force.
    if (!std::isfinite(ratio) || ratio <= 0) {
        engine::LogError("AspectRatioFitter: aspect ratio " + std::to_string(ratio) +
                         " is refused");
        return;
    }
    aspectRatio_ = ratio;
    Apply();
}

void AspectRatioFitter::setAspectMode(AspectMode mode) {
    aspectMode_ = mode;
    Apply();
}

void AspectRatioFitter::Apply() {
    if (aspectMode_ == AspectMode::None || !gameObject()) return;
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const engine::Vector2 size = rt->size();
    switch (aspectMode_) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.x / aspectRatio_);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.y * aspectRatio_);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            engine::Transform* parent = transform().parent();
            RectTransform* prt =
                parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
            if (!prt) return;
            const engine::Vector2 room = prt->size();
            // An empty parent has no usable shape, and room.y is a divisor below, so the rect
            // stays as it is.
            if (room.x <= 0 || room.y <= 0) return;
            // The parent is wider than the shape: fitting follows its height, enveloping its width.
            const bool parentWider = room.x / room.y > aspectRatio_;
            // In a 200x100 parent at ratio 1, fitting goes by height and wants 100x100, while
            // enveloping goes by width and wants 200x200.
            const bool byHeight = (aspectMode_ == AspectMode::FitInParent) == parentWider;
            engine::Vector2 want = byHeight ? engine::Vector2{room.y * aspectRatio_, room.y}
                                            : engine::Vector2{room.x, room.x / aspectRatio_};
            rt->setAnchors({0, 0}, {1, 1});
            rt->setAnchoredPosition({0, 0});
            // With stretched anchors the delta is relative to the parent: (-100, 0) for that fit,
            // (0, 100) for that envelope.
            rt->setSizeDelta({want.x - room.x, want.y - room.y});
            break;
        }
        case AspectMode::None:
            break;
    }
}

}  // namespace ui
