/*
 * Maps each physics state to a fixed text; a value outside the four enumerators falls through to
 * "UNKNOWN", never null.
 */
#include "world/PenguinState.h"

const char* PenguinStateName(PenguinState s) {
    switch (s) {
        case PenguinState::GROUNDED: return "GROUNDED";
        case PenguinState::JUMPING: return "JUMPING";
        case PenguinState::IN_WATER: return "IN_WATER";
        case PenguinState::BEING_RESCUED: return "BEING_RESCUED";
    }
    return "UNKNOWN";
}
