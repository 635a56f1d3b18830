// How a text is laid out: pixel size, weight, the corner or edge it sticks to, and wrapping.
#pragma once
#include <string>

namespace render {

// Where a text block sits in its box (and how its lines align: left, centre, right).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

enum class TextLineAlign { Left, Center, Right };

// Line alignment that goes with an anchor.
inline TextLineAlign LineAlignOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextLineAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextLineAlign::Right;
    default: return TextLineAlign::Center;
    }
}
// Horizontal position of the anchor, 0 (left) .. 1 (right).
inline float AnchorX(TextAnchor a) {
    switch (LineAlignOf(a)) {
    case TextLineAlign::Left: return 0.f;
    case TextLineAlign::Right: return 1.f;
    default: return 0.5f;
    }
}
// Vertical position of the anchor, 0 (bottom) .. 1 (top).
inline float AnchorY(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return 1.f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 0.f;
    default: return 0.5f;
    }
}

struct TextStyle {
    int sizePx = 32;          // font size in pixels of the rendered image (1..512)
    bool bold = false;        // DejaVu Sans Bold instead of DejaVu Sans
    TextLineAlign align = TextLineAlign::Left;
    int wrapWidthPx = 0;      // wrap lines longer than this; 0 = break at newlines only
};

}  // namespace render
