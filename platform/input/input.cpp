/*
 * Turns queued key, pointer and text events into per-frame state and answers questions about it.
 * QueueEvent only stores an event; BeginFrame, run by the engine hook, advances frame_, drops last
 * frame's answers and hands the queue to Apply in order until one event must wait. Member queries
 * read the resulting keys_, pointers_ and text_. The static ones look up the current engine's
 * Input first, and those for keys, axes and buttons also honour the keyboard capture; mouse, touch
 * and text answers ignore it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace input {

using engine::Vector2;

Input::Input(engine::Engine& engine) : engine_(engine) {
    // The lambda keeps a raw this, so the object must stay at its address for as long as the
    // engine can run the hook.
    engine_.AddHook(engine::HookPhase::BeginFrame, [this] { BeginFrame(); }, kApplyHookOrder);
}

Input& Input::Current() { return engine::Engine::Current().Service<Input>(); }

void Input::QueueEvent(const InputEvent& e) { queue_.push_back(e); }

const PointerState* Input::pointer(int id) const {
    for (const auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerState& Input::PointerSlot(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    PointerState p;
    p.id = id;
    pointers_.push_back(p);
    return pointers_.back();
}

void Input::CaptureKeyboard(bool captured) {
    if (captured) {
        captured_ = true;
        // Cancels a pending end, so focus that moves from one text field to another leaves no gap
        // in the capture.
        releaseCaptureAt_ = -1;
    } else if (captured_) {
        // Key presses of the frame that ends the capture stay hidden from the static queries:
        // ended in frame 7, this is 8, and the BeginFrame that raises frame_ to 8 clears
        // captured_.
        releaseCaptureAt_ = frame_ + 1;
    }
}

void Input::BeginFrame() {
    // Raised before any event is applied. Key Down and Up answers compare a stored frame number
    // with frame_, so this alone expires them; pointers use flags and need the reset below.
    ++frame_;
    if (releaseCaptureAt_ >= 0 && frame_ >= releaseCaptureAt_) {
        captured_ = false;
        releaseCaptureAt_ = -1;
    }
    text_.clear();
    // Lifted fingers leave the list a frame after their Up; pointer 0 stays for its position.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const PointerState& p) { return !p.held && p.id != 0; }),
                    pointers_.end());
    for (auto& p : pointers_) {
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.delta = {};
    }
    std::vector<int> changedKeys, changedPointers;
    size_t applied = 0;
    while (applied < queue_.size() && Apply(queue_[applied], changedKeys, changedPointers)) ++applied;
    // The refused event and everything behind it, text included, stay queued so that order is
    // kept. KeyDown and KeyUp of Space queued together before frame 5 give pressedFrame 5 and
    // releasedFrame 6.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

// True means consumed, even if the event was bad or changed nothing. False leaves it at the head
// of the queue and holds up all events behind it, so it is kept for changes the next frame can
// take.
bool Input::Apply(const InputEvent& e, std::vector<int>& changedKeys, std::vector<int>& changedPointers) {
    auto changed = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    switch (e.type) {
    case InputEventType::Text:
        text_ += e.text;
        return true;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
        KeyCode k = e.key != KeyCode::None ? e.key : KeyCodeFromName(e.keyName);
        if (!valid(k)) {
            engine::LogError("input: unknown key name '" + e.keyName + "'");
            return true;
        }
        KeyState& s = keys_[idx(k)];
        bool down = e.type == InputEventType::KeyDown;
        // Tested before the once-per-frame rule, so a repeated KeyDown neither restamps
        // pressedFrame nor holds up the queue.
        if (s.held == down) return true;  // key repeat, or a release of a key never pressed
        if (changed(changedKeys, static_cast<int>(k))) return false;
        changedKeys.push_back(static_cast<int>(k));
        s.held = down;
        (down ? s.pressedFrame : s.releasedFrame) = frame_;
        return true;
    }
    case InputEventType::PointerMove:
    case InputEventType::PointerDown:
    case InputEventType::PointerUp: {
        if (e.pointerId < 0) {
            engine::LogError("input: negative pointer id " + std::to_string(e.pointerId));
            return true;
        }
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
            engine::LogError("input: pointer position is not finite");
            return true;
        }
        const PointerState* existing = pointer(e.pointerId);
        // Copied out now because PointerSlot below may grow pointers_ and leave existing dangling.
        bool held = existing && existing->held;
        bool isPress = e.type == InputEventType::PointerDown && !held;
        bool isRelease = e.type == InputEventType::PointerUp && held;
        // Leaves before PointerSlot, so a stray release creates no slot and moves nothing.
        if (e.type == InputEventType::PointerUp && !held) return true;
        // Moves are not limited to one per frame, and a PointerDown for a pointer already held is
        // handled as a move.
        if ((isPress || isRelease) && changed(changedPointers, e.pointerId)) return false;
        PointerState& p = PointerSlot(e.pointerId);
        // Adds up over the frame: moves from x 10 to 13 and then to 15 give a delta of 5.
        p.delta += e.position - p.position;
        p.position = e.position;
        if (isPress) {
            p.held = true;
            p.pressedThisFrame = true;
            p.pressPosition = e.position;
            // The jump from the slot's old position to the press is not movement; later moves in
            // this frame count from here.
            p.delta = {};
            changedPointers.push_back(e.pointerId);
        } else if (isRelease) {
            p.held = false;
            p.releasedThisFrame = true;
            changedPointers.push_back(e.pointerId);
        }
        return true;
    }
    }
    return true;
}

// Queues releases instead of clearing state, so they go through Apply and are seen as ordinary
// Ups. Each PointerUp repeats the pointer's current position.
void Input::ReleaseAll() {
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (keys_[static_cast<size_t>(k)].held) QueueEvent(InputEvent::KeyUp(static_cast<KeyCode>(k)));
    for (const auto& p : pointers_)
        if (p.held) QueueEvent(InputEvent::PointerUp(p.position, p.id));
}

// ---------------------------------------------------------------- facade

bool Input::GetMouseButtonDown(int button) {
    const PointerState* p = button == 0 ? Current().pointer(0) : nullptr;
    return p && p->pressedThisFrame;
}
bool Input::GetMouseButton(int button) {
    const PointerState* p = button == 0 ? Current().pointer(0) : nullptr;
    return p && p->held;
}
bool Input::GetMouseButtonUp(int button) {
    const PointerState* p = button == 0 ? Current().pointer(0) : nullptr;
    return p && p->releasedThisFrame;
}
engine::Vector3 Input::mousePosition() {
    const PointerState* p = Current().pointer(0);
    return p ? engine::Vector3(p->position.x, p->position.y, 0) : engine::Vector3();
}

std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (const auto& p : Current().pointers_) {
        // Skips a mouse that only hovers, since pointer 0 keeps its slot while up.
        if (!p.held && !p.releasedThisFrame) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.delta;
        // The order of the tests matters: a finger that moves as it lifts is Ended and one that
        // moves right after landing is Began. Apply never lets a pointer be pressed and released
        // in the same frame.
        if (p.releasedThisFrame) t.phase = TouchPhase::Ended;
        else if (p.pressedThisFrame) t.phase = TouchPhase::Began;
        else if (p.delta.x != 0 || p.delta.y != 0) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        out.push_back(t);
    }
    return out;
}
int Input::touchCount() { return static_cast<int>(touches().size()); }
Touch Input::GetTouch(int index) {
    auto all = touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        engine::LogError("input: touch index " + std::to_string(index) + " out of range (" +
                         std::to_string(all.size()) + " touches)");
        return {};
    }
    return all[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode k) {
    Input& in = Current();
    return !in.captured_ && in.keyPressed(k);
}
bool Input::GetKey(KeyCode k) {
    Input& in = Current();
    // keys_ is still updated during a capture, so a key held across its end reads as held from
    // then on.
    return !in.captured_ && in.keyHeld(k);
}
bool Input::GetKeyUp(KeyCode k) {
    Input& in = Current();
    return !in.captured_ && in.keyReleased(k);
}
bool Input::anyKey() {
    Input& in = Current();
    if (in.captured_) return GetMouseButton(0);
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (in.keyHeld(static_cast<KeyCode>(k))) return true;
    return GetMouseButton(0);
}
bool Input::anyKeyDown() {
    Input& in = Current();
    if (in.captured_) return GetMouseButtonDown(0);
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (in.keyPressed(static_cast<KeyCode>(k))) return true;
    return GetMouseButtonDown(0);
}
std::string Input::inputString() { return Current().text_; }

void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
    // The kind is part of the key, so an axis and a button with the same unknown name are logged
    // separately, once each.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (std::find(reportedNames_.begin(), reportedNames_.end(), key) != reportedNames_.end()) return;
    reportedNames_.push_back(key);
    engine::LogError("input: unknown " + std::string(kind) + " '" + std::string(name) + "'");
}

float Input::Axis(std::string_view axis) const {
    // Comes before the name check, so an unknown axis is not reported during a capture.
    if (captured_) return 0;
    KeyCode negA, negB, posA, posB;
    if (axis == "Horizontal") {
        negA = KeyCode::A; negB = KeyCode::LeftArrow; posA = KeyCode::D; posB = KeyCode::RightArrow;
    } else if (axis == "Vertical") {
        negA = KeyCode::S; negB = KeyCode::DownArrow; posA = KeyCode::W; posB = KeyCode::UpArrow;
    } else {
        ReportUnknown("axis", axis);
        return 0;
    }
    float v = 0;
    // The two keys of a side count once and opposite sides cancel: D with right arrow gives 1, D
    // with left arrow gives 0.
    if (keyHeld(posA) || keyHeld(posB)) v += 1;
    if (keyHeld(negA) || keyHeld(negB)) v -= 1;
    return v;
}
float Input::GetAxisRaw(std::string_view axis) { return Current().Axis(axis); }

std::vector<KeyCode> Input::ButtonKeys(std::string_view button, bool& mouse, bool& known) const {
    mouse = false;
    known = true;
    if (captured_) {
        // Fire1 keeps its mouse half during a capture; the empty list removes its key.
        mouse = button == "Fire1";
        return {};
    }
    if (button == "Jump") return {KeyCode::Space, KeyCode::W, KeyCode::UpArrow};
    if (button == "Submit") return {KeyCode::Return, KeyCode::KeypadEnter};
    if (button == "Cancel") return {KeyCode::Escape};
    if (button == "Fire1") {
        mouse = true;
        return {KeyCode::LeftControl};
    }
    known = false;
    ReportUnknown("button", button);
    return {};
}

bool Input::GetButtonDown(std::string_view button) {
    Input& in = Current();
    bool mouse, known;
    auto keys = in.ButtonKeys(button, mouse, known);
    for (KeyCode k : keys)
        if (in.keyPressed(k)) return true;
    return mouse && GetMouseButtonDown(0);
}
bool Input::GetButton(std::string_view button) {
    Input& in = Current();
    bool mouse, known;
    auto keys = in.ButtonKeys(button, mouse, known);
    for (KeyCode k : keys)
        if (in.keyHeld(k)) return true;
    return mouse && GetMouseButton(0);
}
bool Input::GetButtonUp(std::string_view button) {
    Input& in = Current();
    bool mouse, known;
    auto keys = in.ButtonKeys(button, mouse, known);
    // A release of one input is enough here; whether the others are up too is checked at the end.
    bool released = mouse && GetMouseButtonUp(0);
    for (KeyCode k : keys) released = released || in.keyReleased(k);
    // Up only when the whole button is up: releasing W while space is held is no release.
    return released && !GetButton(button);
}

}  // namespace input
