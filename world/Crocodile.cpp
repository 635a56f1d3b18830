#include "world/Crocodile.h"

#include "platform/physics/types.h"
#include "platform/tween/tweening.h"
#include "world/HazardAnimator.h"
#include "world/HazardRules.h"

void Crocodile::Start() {
    if (!hazard::InAdventureScene()) return;
    // Scheduled calls are the component's: they are dropped with it.
    Invoke([this] { DoAnim(); }, hazard::FirstRoundIn(kFirstDelay, 2 * kMoveSeconds + kRestSeconds));
    // The loop tweens the local y, so it comes back to the local y it started at.
    ypos = transform().localPosition().y;
}

void Crocodile::DoAnim() {
    sequence.Kill();
    engine::Ref<HazardAnimator> animator(gameObject()->GetComponentInChildren<HazardAnimator>());
    sequence = tween::Sequence()
                   .AppendCallback([animator] {
                       if (HazardAnimator* a = animator.get()) a->SetTrigger("Attack");
                   })
                   .Append(tween::DOLocalMoveY(transform(), kRiseTo, kMoveSeconds).SetEase(tween::Ease::InOutSine))
                   .Append(tween::DOLocalMoveY(transform(), ypos, kMoveSeconds).SetEase(tween::Ease::InOutSine))
                   .AppendInterval(kRestSeconds)
                   .SetLoops(tween::kInfiniteLoops)
                   .SetTarget(gameObject());
}

void Crocodile::OnDestroy() { sequence.Kill(); }

void Crocodile::OnCollisionEnter2D(physics::Collision2D& c) {
    if (hazard::IsPenguin(c.gameObject)) hazard::EndRun("game over bird");
}
