// The scene's wind. For now it only answers the run controller's start call; the wind's
// forces, bands and display come with the hazards.
#pragma once
#include "platform/engine/engine.h"

class WindControl : public engine::Component {
public:
    // Asked for every platform built after the score passes 100; counts the calls.
    void StartTheWind();
    int startCalls() const { return startCalls_; }

private:
    int startCalls_ = 0;
};
