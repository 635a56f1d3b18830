/*
 * Schedule records the start height and sets the delayed first DoAnim, which builds one endless
 * tween that then runs without further calls; destroying the ball kills it. Start and the network
 * spawn are the two ways in, each with its own rise.
 */
#include "world/TrapBall.h"

#include "platform/physics/types.h"
#include "platform/tween/tweening.h"
#include "world/HazardRules.h"

void TrapBall::Schedule(float rise) {
    // The round length passed here, 2 * 1.5 + 3 = 6 s, must equal that of the sequence DoAnim
    // builds.
    Invoke([this] { DoAnim(); }, hazard::FirstRoundIn(kFirstDelay, 2 * kMoveSeconds + kRestSeconds));
    ypos = transform().position().y;
    defaultPosTarget = ypos + rise;
}

void TrapBall::OnNetworkSpawn(bool isServer) {
    if (isServer) Schedule(kRiseOnline);
}

void TrapBall::Start() {
    if (hazard::InAdventureScene()) Schedule(kRiseOffline);
}

void TrapBall::DoAnim() {
    sequence.Kill();
    // Append extends the timeline while Insert places a turn at an absolute time, so the turns
    // overlap the moves.
    sequence = tween::Sequence()
                   .Append(tween::DOMoveY(transform(), defaultPosTarget + offset, kMoveSeconds)
                               .SetEase(tween::Ease::InOutSine))
                   .Insert(0, tween::DORotate(transform(), {0, 0, -90}, kTurnSeconds))
                   .Append(tween::DOMoveY(transform(), ypos, kMoveSeconds).SetEase(tween::Ease::InOutSine))
                   .Insert(kMoveSeconds, tween::DORotate(transform(), {0, 0, 90}, kTurnSeconds))
                   .AppendInterval(kRestSeconds)
                   .SetLoops(tween::kInfiniteLoops)
                   .SetTarget(gameObject());
}

void TrapBall::OnDestroy() { sequence.Kill(); }

void TrapBall::OnCollisionEnter2D(physics::Collision2D& c) {
    if (hazard::IsPenguin(c.gameObject)) hazard::EndRun("game over bird");
}
