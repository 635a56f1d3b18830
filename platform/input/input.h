// Input: pointers, keys, axes and named buttons of one engine. Events are queued by the
// window layer or a headless script and applied in a begin-frame hook; "Down" and "Up"
// answers are true during exactly the frame their event is applied. Each key and pointer
// changes at most once per frame: a press and release queued together read as Down in one
// frame and Up in the next, so no press is ever lost.
//
// The static functions read the current engine's service (engine::Engine::Current()).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/input/input_event.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace engine {
class Engine;
}

namespace input {

class Input {
public:
    // Order of the begin-frame hook that applies queued events (window pumps run before it).
    static constexpr int kApplyHookOrder = -1000;

    explicit Input(engine::Engine& engine);
    // The current engine's input service (made on first use).
    static Input& Current();

    // --- feeding ---
    // Queues an event for the start of the next frame; any number per frame.
    void QueueEvent(const InputEvent& e);
    // Starts a frame: clears last frame's Down/Up answers and applies queued events.
    // Runs from the begin-frame hook; tests that drive input without stepping may call it.
    void BeginFrame();
    // Releases every held key and pointer (they read Up next frame), e.g. when focus is lost.
    void ReleaseAll();
    // While captured (a text field has focus) the static key, axis and button queries answer
    // false so shortcuts do not fire while typing; the member queries still see the keys.
    // Ending a capture takes effect from the next frame.
    void CaptureKeyboard(bool captured);
    bool keyboardCaptured() const { return captured_; }

    // --- this engine's state ---
    bool keyHeld(KeyCode k) const { return valid(k) && keys_[idx(k)].held; }
    bool keyPressed(KeyCode k) const { return valid(k) && keys_[idx(k)].pressedFrame == frame_; }
    bool keyReleased(KeyCode k) const { return valid(k) && keys_[idx(k)].releasedFrame == frame_; }
    // Pointers down now or lifted this frame, in press order; pointer 0 is kept for its position.
    const std::vector<PointerState>& pointers() const { return pointers_; }
    const PointerState* pointer(int id) const;
    const std::string& textThisFrame() const { return text_; }

    // --- static facade on the current engine ---
    // Mouse button 0 is pointer 0 (the mouse or the first finger); other buttons answer false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Position of pointer 0, logical screen pixels, origin bottom-left (z = 0).
    static engine::Vector3 mousePosition();
    // Every pointer that is down or was lifted this frame (the mouse included).
    static std::vector<Touch> touches();
    static int touchCount();
    // The i-th entry of touches(); an out-of-range index logs an error and answers a default Touch.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool anyKeyDown();
    // Text typed this frame (UTF-8).
    static std::string inputString();

    // "Horizontal": -1 (A, left arrow), +1 (D, right arrow), 0 for none or both;
    // "Vertical": S / down arrow and W / up arrow. Unknown axes log an error and answer 0.
    static float GetAxisRaw(std::string_view axis);
    // Same as GetAxisRaw: the game needs no smoothing.
    static float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }
    // "Jump" (space, W, up arrow), "Submit" (return, keypad enter), "Cancel" (escape),
    // "Fire1" (left control or mouse button 0). Unknown names log an error and answer false.
    static bool GetButtonDown(std::string_view button);
    static bool GetButton(std::string_view button);
    static bool GetButtonUp(std::string_view button);

private:
    struct KeyState {
        bool held = false;
        int64_t pressedFrame = -1;
        int64_t releasedFrame = -1;
    };
    static bool valid(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
    static size_t idx(KeyCode k) { return static_cast<size_t>(k); }
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const InputEvent& e, std::vector<int>& changedKeys, std::vector<int>& changedPointers);
    PointerState& PointerSlot(int id);
    std::vector<KeyCode> ButtonKeys(std::string_view button, bool& mouse, bool& known) const;
    void ReportUnknown(std::string_view kind, std::string_view name) const;
    float Axis(std::string_view axis) const;

    engine::Engine& engine_;
    bool captured_ = false;
    int64_t releaseCaptureAt_ = -1;
    int64_t frame_ = 0;  // counts BeginFrame calls
    std::array<KeyState, kKeyCodeCount> keys_{};
    std::vector<PointerState> pointers_;
    std::vector<InputEvent> queue_;
    std::string text_;
    mutable std::vector<std::string> reportedNames_;  // unknown axis/button names already logged once
};

}  // namespace input
