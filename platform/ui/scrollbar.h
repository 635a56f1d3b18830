// Scrollbar: a value 0..1 shown by a handle that covers `size` of its track (left to right).
// Pressing or dragging on the track moves the value to the pointer.
#pragma once
#include "platform/engine/ref.h"
#include "platform/ui/event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace ui {

enum class ScrollbarDirection { LeftToRight, BottomToTop };

class Scrollbar : public Selectable, public IDragHandler {
public:
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; onValueChanged fires when it changed.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // Part of the track the handle covers, 0..1.
    float size() const { return size_; }
    void setSize(float s);
    ScrollbarDirection direction() const { return direction_; }
    void setDirection(ScrollbarDirection d) { direction_ = d; }
    // The handle, a child of the track; its anchors are set from value and size.
    RectTransform* handleRect() const { return handle_.get(); }
    void setHandleRect(RectTransform* h) { handle_ = h; UpdateHandle(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override {}

private:
    void UpdateHandle();
    void MoveTo(engine::Vector2 screen);
    float value_ = 0;
    float size_ = 0.2f;
    ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
    engine::Ref<RectTransform> handle_;
};

}  // namespace ui
