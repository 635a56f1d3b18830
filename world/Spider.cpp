/*
 * Schedule records the two heights and books DoAnim, which builds one endless tween sequence that
 * calls Grab at the start of each round. Start schedules in adventure scenes and OnNetworkSpawn on
 * the server. SetTriggerAnimGrab is a second way to Grab, through its change handler.
 */
#include "world/Spider.h"

#include "platform/physics/types.h"
#include "platform/tween/tweening.h"
#include "world/HazardAnimator.h"
#include "world/HazardRules.h"

void Spider::Schedule() {
    // One round lasts 2 x 1.5 + 3 = 6 s, the sum of the moves and the rest in DoAnim, so the two
    // must change together.
    Invoke([this] { DoAnim(); }, hazard::FirstRoundIn(kFirstDelay, 2 * kMoveSeconds + kRestSeconds));
    ypos = transform().position().y;
    targetPos = ypos - kDrop;
    subscribed_ = true;
}

void Spider::OnNetworkSpawn(bool isServer) {
    if (isServer) Schedule();
    subscribed_ = true;
}

void Spider::Start() {
    if (hazard::InAdventureScene()) Schedule();
}

void Spider::SetTriggerAnimGrab(bool value) {
    if (value == triggerAnimGrab) return;
    bool previous = triggerAnimGrab;
    triggerAnimGrab = value;
    // Before subscription a change is stored but plays nothing, and it is not replayed later.
    if (subscribed_) OnGrabAnim(previous, value);
}

void Spider::OnGrabAnim(bool /*previousValue*/, bool newValue) {
    if (newValue) Grab();
}

void Spider::PlayGrabAnimClientRpc() {
    if (HazardAnimator* a = gameObject()->GetComponentInChildren<HazardAnimator>()) a->SetTrigger("Grab");
}

void Spider::Grab() {
    // Online the server's procedure reaches both peers; offline the spider animates itself.
    if (hazard::NetworkListening()) {
        PlayGrabAnimClientRpc();
        return;
    }
    if (HazardAnimator* a = gameObject()->GetComponentInChildren<HazardAnimator>()) a->SetTrigger("Grab");
}

void Spider::DoAnim() {
    // A second schedule (spawn and start on an online server) must not run two loops at once.
    sequence.Kill();
    // The callback holds a Ref instead of a bare pointer, so it does nothing once the spider is
    // gone.
    engine::Ref<Spider> self(this);
    sequence = tween::Sequence()
                   .AppendCallback([self] {
                       if (self) self->Grab();
                   })
                   .Append(tween::DOMoveY(transform(), targetPos, kMoveSeconds).SetEase(tween::Ease::InOutSine))
                   .Append(tween::DOMoveY(transform(), ypos, kMoveSeconds).SetEase(tween::Ease::InOutSine))
                   .AppendInterval(kRestSeconds)
                   .SetLoops(tween::kInfiniteLoops)
                   .SetTarget(gameObject());
}

// The loop has no end of its own and moves this object's transform, so it must stop with the
// spider.
void Spider::OnDestroy() { sequence.Kill(); }

void Spider::OnCollisionEnter2D(physics::Collision2D& c) {
    if (hazard::IsPenguin(c.gameObject)) hazard::EndRun("game over bird");
}
