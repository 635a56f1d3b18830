#include "core/GameControl.h"

engine::Instance<GameControl> GameControl::inst;
