// Trap ball: jumps up to `defaultPosTarget` + `offset` (1.5 s, in-out sine, turning to -90
// degrees in its first 0.2 s) and falls back (1.5 s, turning to 90 degrees), then rests 3 s,
// for as long as it exists. It loops in an adventure level from 3 s after it starts (rising
// 6.2 units), and online on the server from its network spawn (rising 10.2 units).
// A solid hit on a penguin ends the run ("game over bird").
#pragma once
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class TrapBall : public engine::Component {
public:
    static constexpr float kFirstDelay = 3, kMoveSeconds = 1.5f, kTurnSeconds = 0.2f, kRestSeconds = 3;
    static constexpr float kRiseOffline = 6.2f, kRiseOnline = 10.2f;

    tween::Tween sequence;        // the running loop
    float ypos = 0;               // start y
    float offset = 0;             // extra rise (scene data)
    float defaultPosTarget = 3;   // the y it rises to, before `offset`

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(physics::Collision2D& c) override;
    // Network spawn: the server schedules the loop.
    void OnNetworkSpawn(bool isServer);
    // Builds the endless loop (one at a time).
    void DoAnim();

private:
    void Schedule(float rise);
};
