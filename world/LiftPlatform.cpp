/*
 * Tracks the penguins aboard through the two trigger methods, moves the lift in PlatformBehave,
 * and finishes in Arrive, which starts the change of level. The list playerObjetcs decides when
 * the lift may move, and atTarget stops both tracking and movement until ResetPlatform clears it.
 * Start has to run first, because it records startPos and the scene name that IsOnline tests.
 * Online, calls meant for all peers are issued by the server only.
 */
#include "world/LiftPlatform.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/PanelBlock.h"
#include "frontend/NetworkPresence.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/tweens.h"
#include "world/CameraFollowBalance.h"
#include "world/NetworkPrefabSpawner.h"

engine::PerEngine<std::function<void(const std::string&)>> LiftPlatform::onlineNextAdventure;

namespace {

void ShowFinishLevel() {
    GameControl* gc = GameControl::inst.get();
    engine::GameObject* panel = gc ? gc->FinishLevel.get() : nullptr;
    if (!panel) {
        engine::LogWarning("LiftPlatform: the run has no finish panel to show");
        return;
    }
    panel->SetActive(true);
}

// Straight toward `goal` by at most `step`, landing on it when within reach.
engine::Vector3 Toward(engine::Vector3 from, engine::Vector3 goal, float step) {
    engine::Vector3 d = goal - from;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Returning the goal itself avoids overshooting it, and the zero test keeps the division below
    // from dividing by zero.
    if (len <= step || len == 0) return goal;
    return from + d * (step / len);
}

}  // namespace

LiftPlatformNetwork::LiftPlatformNetwork() {
    // Registered on construction, so the procedure has its handler before anything can call it
    // through this object.
    OnClientRpc<>(kShowFinishPanelClientRpc, [](const net::RpcParams&) { ShowFinishLevel(); });
}

void LiftPlatformNetwork::ShowFinishPanelClientRpc() { CallClientRpc(kShowFinishPanelClientRpc); }

void LiftPlatform::Start() {
    // Kept for ResetPlatform, which brings the lift back to this point.
    startPos = transform().position();
    // The target stays put while the lift (its usual parent) moves.
    if (engine::GameObject* t = targetPos.get()) t->transform().SetParent(nullptr, true);
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    SceneName = s ? s->name() : "";
}

bool LiftPlatform::IsOnline() const {
    return SceneName.find("Adventure") != std::string::npos && NetworkPresence::IsListening();
}

int LiftPlatform::RiderCount() const {
    int n = 0;
    // An entry whose object is gone counts as nothing, so the result can be lower than the size of
    // the list.
    for (const auto& p : playerObjetcs) n += p ? 1 : 0;
    return n;
}

void LiftPlatform::WhenTriggeredWithPlayer(engine::GameObject* go) {
    if (atTarget || !go) return;
    // A penguin may be reported more than once; without this test it would fill both places and
    // the lift would leave with one rider.
    bool known = std::any_of(playerObjetcs.begin(), playerObjetcs.end(), [go](const auto& p) { return p.get() == go; });
    if (!known) playerObjetcs.emplace_back(go);
    if (playerObjetcs.size() < 2) return;
    PanelBlock* block = PanelBlock::instance.get();
    if (!block) {
        engine::LogWarning("LiftPlatform: no input blocker in the scene");
        return;
    }
    // Offline the block is applied directly. Online the server blocks for everyone and a client
    // does nothing here, as it receives the server's call.
    if (!IsOnline()) block->Block();
    else if (NetworkPresence::IsServer()) block->BlockClientRpc();
}

void LiftPlatform::WhenTriggeredPlayerExit(engine::GameObject* go) {
    // After arrival the list stays as it is; Arrive has already given the input back.
    if (atTarget) return;
    auto it = std::find_if(playerObjetcs.begin(), playerObjetcs.end(), [go](const auto& p) { return p.get() == go; });
    if (it != playerObjetcs.end()) playerObjetcs.erase(it);
    PanelBlock* block = PanelBlock::instance.get();
    if (!block) return;
    if (!IsOnline()) block->UnBlock();
    else if (NetworkPresence::IsServer()) block->UnblockClientRpc();
}

void LiftPlatform::PlatformBehave() {
    if (atTarget || playerObjetcs.size() < 2) return;
    bool online = IsOnline();
    // With isLifting off, an online lift stays where it is and goes straight to the finish, so it
    // needs no target.
    if (online && !isLifting) {
        Arrive();
        return;
    }
    engine::GameObject* target = targetPos.get();
    if (!target) {
        engine::LogWarning("LiftPlatform on " + gameObject()->name() + " has no target to lift to");
        return;
    }
    engine::Vector3 here = transform().position();
    engine::Vector3 goal = target->transform().position();
    // The step follows the frame time: at 2 m/s a frame of 0.02 s moves the lift 0.04 m.
    engine::Vector3 next = Toward(here, goal, kSpeed * engine::Time::deltaTime());
    MoveTo(next);
    if (CameraFollowBalance* cam = CameraFollowBalance::inst.get()) cam->camFixY = next.y;
    engine::Vector3 d = goal - next;
    // Toward lands exactly on the goal in the last step, so the distance is then zero; the
    // tolerance of 1e-10 m^2 equals 0.00001 m and absorbs rounding.
    if (d.x * d.x + d.y * d.y + d.z * d.z < kArrivedSqr) Arrive();
}

void LiftPlatform::MoveTo(engine::Vector3 p) {
    // A body is teleported with its transform; the riders resting on it are pushed up.
    if (auto* body = gameObject()->GetComponent<physics::Rigidbody2D>()) body->setPosition({p.x, p.y});
    // Read again after the body has moved: this covers a lift without a body and the z value,
    // which the body's position does not carry, and skips the write when nothing differs.
    engine::Vector3 now = transform().position();
    if (now.x != p.x || now.y != p.y || now.z != p.z) transform().setPosition(p);
}

void LiftPlatform::Arrive() {
    // Set before anything else, so the next frame's PlatformBehave returns early and the finish is
    // started once per ride.
    atTarget = true;
    bool online = IsOnline();
    PanelBlock* block = PanelBlock::instance.get();
    if (!online) {
        if (block) block->UnBlock();
    } else if (block && NetworkPresence::IsServer()) {
        block->UnblockClientRpc();
    }
    // The task is not awaited, so the panel fade below does not have to sit out the two-second
    // wait. An empty NextScene skips the finish panel, the saving and the loading together.
    if (!NextScene.empty()) NextLevelAdventure();
    if (online && panelLevel) showLevel();
}

void LiftPlatform::ShowFinishPanelClientRpc() {
    // A client's own lift can get here as well; returning leaves the single call to the server,
    // which reaches the clients through the network component.
    if (!NetworkPresence::IsServer()) return;
    auto* net = gameObject()->GetComponent<LiftPlatformNetwork>();
    if (!net) {
        engine::LogError("LiftPlatform: no network face to show the finish panel on both peers");
        ShowFinishLevel();
        return;
    }
    net->ShowFinishPanelClientRpc();
}

engine::Task<> LiftPlatform::NextLevelAdventure() {
    // The lift can be destroyed during the wait. This reference is tested afterwards, before any
    // member is used again.
    engine::Ref<LiftPlatform> self(this);
    try {
        bool listening = NetworkPresence::IsListening();
        if (listening) ShowFinishPanelClientRpc();
        else ShowFinishLevel();
        co_await engine::Delay(kFinishWaitMs);
        if (!self) co_return;
        DATA* data = DATA::instance.get();
        if (data) {
            // Stored and saved before the scene changes; a missing record is logged and the move
            // to the next level still goes ahead.
            data->SetLevelAdventure(NextLevelUnlock, isLavaAdvanture ? TypeAdvanture::Lava : TypeAdvanture::Normal);
            data->Save();
        } else {
            engine::LogError("LiftPlatform: no save record to store the unlocked level in");
        }
        // Asked again instead of reusing the earlier answer, since the session may have ended
        // during the wait.
        if (NetworkPresence::IsListening()) {
            auto& next = onlineNextAdventure.get();
            if (next) next(NextScene);
            else engine::LogError("LiftPlatform: no online run coordinator to move both players to " + NextScene);
        } else {
            engine::SceneManager::LoadScene(NextScene);
        }
    } catch (const std::exception& e) {
        // Nobody awaits this task, so a failure is logged here or it would go unnoticed.
        engine::LogError(std::string("LiftPlatform.NextLevelAdventure: ") + e.what());
    } catch (...) {
        engine::LogError("LiftPlatform.NextLevelAdventure failed");
    }
}

void LiftPlatform::showLevel() {
    ui::CanvasGroup* panel = FinishPanel.get();
    if (!panel) {
        engine::LogWarning("LiftPlatform: no level panel to show");
        return;
    }
    ui::DOFade(panel, 1, kPanelFadeSeconds);
    panel->setBlocksRaycasts(true);
}

void LiftPlatform::ResetPlatform() {
    // With the list empty the lift stays put until two penguins have triggered it anew.
    playerObjetcs.clear();
    MoveTo(startPos);
    atTarget = false;
}

void LiftPlatform::SpawnPlatform() {
    NetworkPrefabSpawner* spawner = NetworkPrefabSpawner::instance.get();
    engine::GameObject* target = targetPos.get();
    if (!spawner || !target) {
        engine::LogWarning("LiftPlatform.SpawnPlatform: no spawner or no target");
        return;
    }
    // Only a request: the server picks the object and does the move.
    spawner->RequestSpawn(target->transform().position());
}
