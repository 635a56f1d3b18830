// The run owner of a play scene. The session loop itself lands with the endless run;
// until then it carries the published instance, the two run flags other code reads, and
// the guard that sends a scene opened without booting back to the boot scene.
#pragma once
#include "platform/engine/engine.h"

class GameControl : public engine::Component {
public:
    static engine::Instance<GameControl> inst;
    bool isPlaying = false;
    bool isGameOver = false;

    void Awake() override;
    // True when the scene was opened without the boot scene's services and is being left.
    bool redirected() const { return redirected_; }

private:
    bool redirected_ = false;
};
