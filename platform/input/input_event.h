// One raw input event, queued by the window layer or a headless script and applied at the
// start of the next frame. Positions are logical screen pixels (540x960), origin bottom-left.
#pragma once
#include <string>

#include "platform/engine/math.h"
#include "platform/input/key_code.h"

namespace input {

enum class InputEventType { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = 0;             // 0 = the mouse / first finger; 1, 2, ... further fingers
    engine::Vector2 position;      // pointer events: logical screen pixels, origin bottom-left
    KeyCode key = KeyCode::None;   // key events; when None, keyName is looked up
    std::string keyName;           // key events: lowercased SDL key name ("x", "space", "left")
    std::string text;              // Text: UTF-8 typed text

    static InputEvent PointerDown(engine::Vector2 pos, int pointerId = 0) {
        return {InputEventType::PointerDown, pointerId, pos, KeyCode::None, {}, {}};
    }
    static InputEvent PointerUp(engine::Vector2 pos, int pointerId = 0) {
        return {InputEventType::PointerUp, pointerId, pos, KeyCode::None, {}, {}};
    }
    static InputEvent PointerMove(engine::Vector2 pos, int pointerId = 0) {
        return {InputEventType::PointerMove, pointerId, pos, KeyCode::None, {}, {}};
    }
    static InputEvent KeyDown(KeyCode k) { return {InputEventType::KeyDown, 0, {}, k, {}, {}}; }
    static InputEvent KeyUp(KeyCode k) { return {InputEventType::KeyUp, 0, {}, k, {}, {}}; }
    static InputEvent KeyDown(std::string name) { return {InputEventType::KeyDown, 0, {}, KeyCode::None, std::move(name), {}}; }
    static InputEvent KeyUp(std::string name) { return {InputEventType::KeyUp, 0, {}, KeyCode::None, std::move(name), {}}; }
    static InputEvent Text(std::string utf8) { return {InputEventType::Text, 0, {}, KeyCode::None, {}, std::move(utf8)}; }
};

}  // namespace input
