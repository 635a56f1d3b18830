#include "world/WindControl.h"

void WindControl::StartTheWind() { ++startCalls_; }
