/*
 * Scrolls by moving the content's anchoredPosition; the scroll position is not stored as the truth
 * but measured from the content and viewport boxes. Boxes measures, MoveContent shifts, Clamp
 * pulls the content back to the viewport, and Sync passes the result to the scrollbar and
 * listeners. LateUpdate repeats Clamp and Sync, so size or position changes made elsewhere are
 * picked up too.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/ui/scrollbar.h"

namespace ui {

using engine::Vector2;

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* bar) {
    // The listener must leave the old bar before hBar_ is replaced, or that bar would keep
    // scrolling this content.
    if (Scrollbar* old = hBar_.get()) old->onValueChanged.RemoveListener(hBarListener_);
    hBar_ = bar;
    hBarListener_ = -1;
    if (!bar) return;
    // The callback holds a Ref instead of a bare pointer and checks it on each call, because the
    // bar may outlive this object.
    engine::Ref<ScrollRect> self(this);
    hBarListener_ = bar->onValueChanged.AddListener([self](float v) {
        if (ScrollRect* s = self.get()) s->setHorizontalNormalizedPosition(v);
    });
    Sync();
}

void ScrollRect::OnDestroy() {
    if (Scrollbar* bar = hBar_.get()) bar->onValueChanged.RemoveListener(hBarListener_);
}

bool ScrollRect::Boxes(render::RectF& content, render::RectF& view) const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return false;
    view = v->rect();
    // Both boxes must share one space to be compared, so content corners go to the screen and from
    // there into the viewport's space.
    Affine2D toView = v->LocalToScreen().Inverse() * c->LocalToScreen();
    render::RectF r = c->rect();
    Vector2 pts[4] = {toView.Apply({r.x, r.y}), toView.Apply({r.xMax(), r.y}), toView.Apply({r.xMax(), r.yMax()}),
                      toView.Apply({r.x, r.yMax()})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vector2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    content = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v || (viewDelta.x == 0 && viewDelta.y == 0)) return;
    // The distance is given in viewport units, but anchoredPosition counts in the content parent's
    // units; the screen is the common ground between them.
    Vector2 screen = v->LocalToScreen().ApplyVector(viewDelta);
    engine::Transform* parent = c->transform().parent();
    Affine2D parentMap = parent ? PlacementOf(*parent).toScreen : Affine2D{};
    c->setAnchoredPosition(c->anchoredPosition() + parentMap.Inverse().ApplyVector(screen));
}

namespace {
// Offset that brings [lo, lo+len] back over [vlo, vlo+vlen] (pinned to the start when shorter).
float Overhang(float lo, float len, float vlo, float vlen) {
    // For a view from 0 to 100 and content 300 long: a start at 20 returns -20, a start at -250
    // ends at 50 and returns 50, and a start at -50 returns 0. Content that fits is moved to the
    // low edge (left or bottom).
    if (len <= vlen) return vlo - lo;
    if (lo > vlo) return vlo - lo;
    if (lo + len < vlo + vlen) return (vlo + vlen) - (lo + len);
    return 0;
}
float Normalized(float lo, float len, float vlo, float vlen) {
    // Content 300 long in a view of 100, starting at -50, gives 50 / 200 = 0.25. Equal lengths are
    // handled above, so the divisor is positive.
    if (len <= vlen) return vlo > lo ? 1.f : 0.f;
    return (vlo - lo) / (len - vlen);
}
}  // namespace

void ScrollRect::Clamp() {
    if (movementType_ == MovementType::Unrestricted) return;
    render::RectF c, v;
    if (!Boxes(c, v)) return;
    Vector2 off{horizontal_ ? Overhang(c.x, c.width, v.x, v.width) : 0.f,
                vertical_ ? Overhang(c.y, c.height, v.y, v.height) : 0.f};
    MoveContent(off);
}

float ScrollRect::horizontalNormalizedPosition() const {
    render::RectF c, v;
    return Boxes(c, v) ? Normalized(c.x, c.width, v.x, v.width) : 0.f;
}
float ScrollRect::verticalNormalizedPosition() const {
    render::RectF c, v;
    return Boxes(c, v) ? Normalized(c.y, c.height, v.y, v.height) : 0.f;
}

void ScrollRect::setHorizontalNormalizedPosition(float n) {
    if (!std::isfinite(n)) {
        engine::LogError("ScrollRect: normalized position is not finite");
        return;
    }
    if (movementType_ != MovementType::Unrestricted) n = std::clamp(n, 0.f, 1.f);
    render::RectF c, v;
    // Content that fits has no range to scroll through, so the request is dropped.
    if (!Boxes(c, v) || c.width <= v.width) return;
    // The inverse of Normalized: n = 0.25 with content 300 and view 100 puts the start 50 before
    // the view's edge.
    float wantLo = v.x - n * (c.width - v.width);
    MoveContent({wantLo - c.x, 0});
    Sync();
}

void ScrollRect::setVerticalNormalizedPosition(float n) {
    if (!std::isfinite(n)) {
        engine::LogError("ScrollRect: normalized position is not finite");
        return;
    }
    if (movementType_ != MovementType::Unrestricted) n = std::clamp(n, 0.f, 1.f);
    render::RectF c, v;
    if (!Boxes(c, v) || c.height <= v.height) return;
    float wantLo = v.y - n * (c.height - v.height);
    MoveContent({0, wantLo - c.y});
    Sync();
}

void ScrollRect::Sync() {
    Vector2 n = normalizedPosition();
    if (Scrollbar* bar = hBar_.get()) {
        // Set without notifying, since the bar's event leads to setHorizontalNormalizedPosition,
        // which calls Sync again.
        bar->SetValueWithoutNotify(n.x);
        render::RectF c, v;
        // The handle shows the visible share: a view of 100 over content of 300 gives a third,
        // capped at 1.
        if (Boxes(c, v) && c.width > 0) bar->setSize(std::min(1.f, v.width / c.width));
    }
    if (n.x != lastNormalized_.x || n.y != lastNormalized_.y) {
        bool first = lastNormalized_.x < 0;
        // Stored before the event fires, so a listener that leads back into Sync with the position
        // unchanged does not fire it again.
        lastNormalized_ = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

void ScrollRect::LateUpdate() {
    // Clamping comes first so that Sync reports the corrected position.
    Clamp();
    Sync();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return;
    dragging_ = true;
    dragStartContent_ = c->anchoredPosition();
    // Measured from where the press began, so movement made before the drag was recognised is
    // included by the OnDrag call below.
    dragStartPointer_ = v->ScreenToLocal(e.pressPosition);
    OnDrag(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!dragging_ || !c || !v) return;
    Vector2 now = v->ScreenToLocal(e.position);
    // The viewport does not move with the content, so its space gives a steady measure of the
    // pointer's path.
    Vector2 d = now - dragStartPointer_;
    if (!horizontal_) d.x = 0;
    if (!vertical_) d.y = 0;
    // Back to the drag's start, then by the whole pointer movement: no drift from rounding.
    c->setAnchoredPosition(dragStartContent_);
    // The distance counts from the drag's start, so after an overshoot the content stays at its
    // end until the pointer has come back that far.
    MoveContent(d);
    Clamp();
    Sync();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace ui
