// A press-and-hold control (the two-player jump buttons): calls one action when a pointer goes
// down on it and another when that pointer is released, wherever it is released. A key can
// stand for the pointer, so two players can share one keyboard and mouse.
#pragma once
#include <functional>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_events.h"

namespace scenes {

class HoldButton : public engine::Component, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    std::function<void()> onDown, onUp;
    input::KeyCode key = input::KeyCode::None;
    bool held() const { return held_; }

    void Update() override {
        if (key == input::KeyCode::None) return;
        if (input::Input::GetKeyDown(key) && !held_) {
            held_ = true;
            if (onDown) onDown();
        } else if (input::Input::GetKeyUp(key) && held_) {
            held_ = false;
            if (onUp) onUp();
        }
    }

    void OnPointerDown(ui::PointerEventData&) override {
        held_ = true;
        if (onDown) onDown();
    }
    void OnPointerUp(ui::PointerEventData&) override {
        if (!held_) return;
        held_ = false;
        if (onUp) onUp();
    }

private:
    bool held_ = false;
};

}  // namespace scenes
