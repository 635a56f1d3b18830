// The physics state of a local penguin; a jump impulse is applied only in GROUNDED.
#pragma once
#include <cstdint>

enum class PenguinState : int32_t { GROUNDED = 0, JUMPING = 1, IN_WATER = 2, BEING_RESCUED = 3 };

// "GROUNDED", "JUMPING", "IN_WATER", "BEING_RESCUED".
const char* PenguinStateName(PenguinState s);
