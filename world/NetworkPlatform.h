// A networked marker on platforms with no behaviour of its own (a plain component until the
// networking library lands: no procedures, no replicated variables; its frame steps are empty).
#pragma once
#include "platform/engine/engine.h"

class NetworkPlatform : public engine::Component {};
