// The run owner of a play scene. The session loop itself lands with the endless run;
// until then it carries the published instance and the two run flags other code reads.
#pragma once
#include "platform/engine/engine.h"

class GameControl : public engine::Component {
public:
    static engine::Instance<GameControl> inst;
    bool isPlaying = false;
    bool isGameOver = false;
    void Awake() override { inst = this; }
};
