// The physics layers of the penguins' world. SetupPenguinLayers() names them in the current
// engine's physics world (idempotent) and keeps the two penguins from colliding with each other,
// so one may land on a floe the other stands on.
#pragma once

inline constexpr int kGroundLayer = 8;   // "Ground": the floes' standing surfaces ("Head")
inline constexpr int kPlayerLayer = 9;   // "Player": the penguin bodies
inline constexpr int kShadowLayer = 10;  // "Shadow": optional shadow bodies

void SetupPenguinLayers();
