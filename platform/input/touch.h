// A pointer as the game reads it: one entry per finger (or the mouse) that is down or just lifted.
#pragma once
#include "platform/engine/math.h"

namespace input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;                // the pointer id of the events that made it
    engine::Vector2 position;        // logical screen pixels, origin bottom-left
    engine::Vector2 deltaPosition;   // movement this frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// Full state of one pointer, for the UI event system.
struct PointerState {
    int id = 0;
    engine::Vector2 position;        // logical screen pixels, origin bottom-left
    engine::Vector2 pressPosition;   // where the current (or last) press began
    engine::Vector2 delta;           // movement this frame
    bool held = false;               // down now
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

}  // namespace input
