// The device back key (Escape): leaves the shop, or quits from a scene that is not in play.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class GoMain : public engine::Component {
public:
    std::string tipe;  // the scene to return to from "Shop"
    void Update() override;
};
