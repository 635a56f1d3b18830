// ScrollRect: drags a content rect inside a viewport (its own rect unless set), clamped so
// the content always covers the viewport. horizontalNormalizedPosition is 0 with the
// content's left edge at the viewport's left and 1 with its right edge at the right; a
// linked scrollbar follows it and moves it. No inertia: the content stops where released.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/event.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace ui {

class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };  // Elastic behaves as Clamped

class ScrollRect : public engine::Component, public IDragHandler {
public:
    // Fired with the normalised position whenever the content moved.
    Event<engine::Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* c) { content_ = c; }
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool h) { horizontal_ = h; }
    bool vertical() const { return vertical_; }
    void setVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType m) { movementType_ = m; }
    Scrollbar* horizontalScrollbar() const { return hBar_.get(); }
    void setHorizontalScrollbar(Scrollbar* bar);
    bool dragging() const { return dragging_; }

    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    engine::Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void StopMovement() {}

    void LateUpdate() override;
    void OnDestroy() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    // Content and viewport boxes in the viewport's space.
    bool Boxes(render::RectF& content, render::RectF& view) const;
    // Moves the content by a delta given in the viewport's space.
    void MoveContent(engine::Vector2 viewDelta);
    void Clamp();
    void Sync();

    engine::Ref<RectTransform> content_;
    engine::Ref<RectTransform> viewport_;
    engine::Ref<Scrollbar> hBar_;
    int hBarListener_ = -1;
    bool horizontal_ = true;
    bool vertical_ = false;
    MovementType movementType_ = MovementType::Clamped;
    bool dragging_ = false;
    engine::Vector2 dragStartContent_;
    engine::Vector2 dragStartPointer_;  // viewport space
    engine::Vector2 lastNormalized_{-1, -1};
};

}  // namespace ui
