// RectMask2D: clips everything below its object to its rect's screen box (scroll views).
#pragma once
#include "platform/engine/object.h"

namespace ui {

class RectMask2D : public engine::Component {};

}  // namespace ui
