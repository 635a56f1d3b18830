// The run owner of a play scene. The session loop itself lands with the endless run;
// until then it carries the published instance, the run flags other code reads, a plain
// game over, and the guard that sends a scene opened without booting back to the boot scene.
#pragma once
#include <cstdint>

#include "platform/engine/engine.h"

class GameControl : public engine::Component {
public:
    static engine::Instance<GameControl> inst;
    static engine::PerEngine<bool> replaying;

    int32_t score = 0;
    int32_t fish = 0, cash = 0;
    bool isPlaying = false;
    bool isGameOver = false;
    bool isStarted = false;
    bool isTwoPlayer = false;

    void Awake() override;
    // Ends the run (the full end of run, second life and score save come with the session loop).
    void GameOver();
    // True when the scene was opened without the boot scene's services and is being left.
    bool redirected() const { return redirected_; }

private:
    bool redirected_ = false;
};
