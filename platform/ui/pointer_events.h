// Pointer events the event system sends to UI components. A component receives an event by
// also deriving from the matching handler interface; the event goes to the first enabled
// handler on the touched object or its parents.
#pragma once
#include "platform/engine/math.h"

namespace engine {
class GameObject;
}

namespace ui {

struct PointerEventData {
    int pointerId = 0;
    engine::Vector2 position;        // screen pixels, origin bottom-left
    engine::Vector2 pressPosition;   // where the press began
    engine::Vector2 delta;           // movement since the last event of this pointer
    engine::GameObject* hit = nullptr;  // topmost UI object under the pointer now (may be null)
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the object that got the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Press and release over the same handler.
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace ui
