/*
 * Turns pointer positions and direct calls into a value and shows it by moving the handle's
 * anchors. Presses and drags go through MoveTo to setValue, then SetValueWithoutNotify, which
 * clamps the value and updates the handle.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace ui {

void Scrollbar::SetValueWithoutNotify(float v) {
    // std::clamp would pass a NaN through, so non-finite input is refused and the old value stays.
    if (!std::isfinite(v)) {
        engine::LogError("Scrollbar: value is not finite");
        return;
    }
    value_ = std::clamp(v, 0.f, 1.f);
    UpdateHandle();
}

void Scrollbar::setValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compares after clamping, so setting 1.5 while at 1 raises nothing.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::setSize(float s) {
    if (!std::isfinite(s)) return;
    size_ = std::clamp(s, 0.f, 1.f);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    RectTransform* h = handle_.get();
    if (!h) return;
    // With size 0.2 and value 0.5 the handle spans 0.4 to 0.6 of the track.
    float start = value_ * (1 - size_);
    if (direction_ == ScrollbarDirection::LeftToRight) {
        h->setAnchorMin({start, 0});
        h->setAnchorMax({start + size_, 1});
    } else {
        h->setAnchorMin({0, start});
        h->setAnchorMax({1, start + size_});
    }
}

void Scrollbar::MoveTo(engine::Vector2 screen) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    engine::Vector2 l = rt->ScreenToLocal(screen);
    render::RectF r = rt->rect();
    float along = direction_ == ScrollbarDirection::LeftToRight ? (r.width > 0 ? (l.x - r.x) / r.width : 0)
                                                                 : (r.height > 0 ? (l.y - r.y) / r.height : 0);
    // The handle's centre follows the pointer.
    float free = 1 - size_;
    // With size 0.2, a pointer at 0.3 gives (0.3 - 0.1) / 0.8 = 0.25. A full-size handle has no
    // free track, so the value is 0.
    setValue(free > 0 ? (along - size_ / 2) / free : 0);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    MoveTo(e.position);
}
void Scrollbar::OnBeginDrag(PointerEventData& e) { MoveTo(e.position); }
void Scrollbar::OnDrag(PointerEventData& e) { MoveTo(e.position); }

}  // namespace ui
