#include "world/StrechControl.h"

#include "platform/input/input.h"

void StrechControl::Update() {
    // Polled without effect on the joints.
    if (input::Input::GetKeyDown(input::KeyCode::P)) sawKey_ = true;
}
