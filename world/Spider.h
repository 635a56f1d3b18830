// Spider: drops 7 units on its thread and climbs back (1.5 s each, in-out sine), the grab played
// at each drop, then rests 3 s, for as long as it exists. It loops in an adventure level, from
// 3 s after it starts; online only the server runs the loop (from its network spawn) and the
// grab is shown on both peers. A solid hit on a penguin ends the run ("game over bird").
//
// The networked parts are plain members here: `triggerAnimGrab` with its change handler, the
// client procedure and the network spawn; the online session wires them to the network.
#pragma once
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class Spider : public engine::Component {
public:
    static constexpr float kFirstDelay = 3, kMoveSeconds = 1.5f, kRestSeconds = 3, kDrop = 7;

    tween::Tween sequence;        // the running loop
    float ypos = 0;               // start y
    bool triggerAnimGrab = false; // replicated, server-written; nothing sets it
    float targetPos = 3;          // the y it drops to

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(physics::Collision2D& c) override;

    // Network spawn: on the server the loop is scheduled; every peer follows `triggerAnimGrab`.
    void OnNetworkSpawn(bool isServer);
    // The replicated value changes (handlers run only when it really changes).
    void SetTriggerAnimGrab(bool value);
    // Change handler of `triggerAnimGrab`: plays the grab when it turns true.
    void OnGrabAnim(bool previousValue, bool newValue);
    // Sets the animator trigger "Grab" on this peer (the server sends it to every client).
    void PlayGrabAnimClientRpc();
    // Builds the endless loop (one at a time).
    void DoAnim();

private:
    void Schedule();
    void Grab();
    bool subscribed_ = false;
};
