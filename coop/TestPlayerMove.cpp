/*
 * Moves the owner's penguin with forces: each physics step FixedUpdate applies either Push or
 * Pulls to the body that Start found. With one player the held pointer decides and botJump records
 * it; with two players botJump itself decides. Spawning places each copy and gives the owner its
 * saved skin.
 */
#include "coop/TestPlayerMove.h"

#include "coop/ClimberPlayer.h"
#include "core/GameControl.h"
#include "frontend/LoadSkin.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/player_prefs.h"

void TestPlayerMove::OnNetworkSpawn() {
    if (IsOwner()) {
        if (auto* skin = gameObject()->GetComponentInChildren<LoadSkin>())
            skin->Change(prefs::PlayerPrefs::GetInt("currentChar"));
    }
    // The client id is used directly as the index: two positions serve clients 0 and 1, and client
    // 2 gets the warning.
    uint64_t owner = OwnerClientId();
    // A spawn list shorter than the owner's id would be read past its end: stay put instead.
    if (owner >= listPosition.size()) {
        engine::LogWarning("TestPlayerMove: no spawn position for client " + std::to_string(owner));
        return;
    }
    transform().setPosition(listPosition[static_cast<size_t>(owner)]);
}

void TestPlayerMove::Start() {
    rbd_b = gameObject()->GetComponent<physics::Rigidbody2D>();
    cl_b = gameObject()->GetComponent<ClimberPlayer>();
    if (IsOwner())
        if (engine::GameObject* marker = trianglePlayer.get()) marker->SetActive(true);
}

void TestPlayerMove::ChangeSkin(const std::string& tipe) {
    ClimberPlayer::LoadSkin(tipe);
    if (ClimberPlayer* c = cl_b.get()) c->ChangeSkin();
}

void TestPlayerMove::Push(physics::Rigidbody2D& body, float since) {
    // Both limits are strict, so with max_time 0.5 a push at exactly 0.5 s adds nothing.
    if (since < max_time && body.velocity().x < max_x) body.AddForce({config->holdJumpForce, 0});
}

void TestPlayerMove::Pulls(physics::Rigidbody2D& body) {
    // At y = -1 the pull acts, at -1.5 it stops. The brake is a third of the push: a holdJumpForce
    // of 6 gives -2.
    if (transform().position().y > kWaterLine) {
        body.AddForce({0, -config->dropForce});
        if (body.velocity().x > 0) body.AddForce({-config->holdJumpForce / 3, 0});
    }
}

void TestPlayerMove::FixedUpdate() {
    // Push and Pulls use config unchecked, so it must be tested here.
    if (!IsOwner() || !config) return;
    GameControl* gc = GameControl::inst.get();
    physics::Rigidbody2D* body = rbd_b.get();
    if (!gc || !gc->isPlaying || !body) return;
    float now = engine::Time::time();
    if (!gc->isTwoPlayer) {
        botJump = false;
        if (input::Input::GetMouseButton(0)) {
            // time_start is never set: the push lasts only while the game time is below max_time.
            time_jump = now - time_start;
            Push(*body, time_jump);
            botJump = true;
        } else {
            Pulls(*body);
        }
    } else if (botJump) {
        time_jumpB = now - time_startB;
        Push(*body, time_jumpB);
    } else {
        Pulls(*body);
    }
}
