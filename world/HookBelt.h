// Marks the point on a penguin (a child object) where the drawn rope is tied.
#pragma once
#include "platform/engine/engine.h"

class HookBelt : public engine::Component {};
