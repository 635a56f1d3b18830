// Programmatic clicks (the headless script's `click PATH`, tests): the same press, release
// and click events a real tap on the object would send, without hit testing.
#pragma once

namespace engine {
class GameObject;
}

namespace ui {

// Clicks the first click handler on the object or its parents (a Button, Toggle, InputField).
// Refused, with a warning, when the object is inactive, a canvas group above it blocks
// touches or the control is not interactable; answers whether the click was delivered.
bool Click(engine::GameObject* go);

}  // namespace ui
