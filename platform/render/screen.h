// The logical screen: every screen position in the game is in these pixels, origin bottom-left.
// The window letterboxes this size; headless frames have exactly this size.
#pragma once

namespace render {

constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;

namespace Screen {
// Logical screen width in pixels.
inline int width() { return kScreenWidth; }
// Logical screen height in pixels.
inline int height() { return kScreenHeight; }
}  // namespace Screen

}  // namespace render
