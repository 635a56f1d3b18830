// Keyboard keys the game reads, and the key names used by scripts and the window layer.
#pragma once
#include <string>
#include <string_view>

namespace input {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, KeypadEnter,
    Count  // number of key codes; not a key
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Key for a lowercased SDL key name ("x", "space", "escape", "return", "left", "left shift");
// a few aliases ("enter", "esc", "shift", "ctrl") are accepted; unknown names give KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);
// Lowercased SDL key name of a key ("" for None).
std::string KeyCodeName(KeyCode key);

}  // namespace input
