// LiftPlatform: the lift at the end of an adventure level. When both penguins stand on it
// (input blocked meanwhile) it carries them up to targetPos at 2 m/s, the camera's height
// riding along; on arrival it unblocks input, shows the finish panel, and after 2 s stores the
// unlocked level (NextLevelUnlock, on the forest or the lava track), saves and loads NextScene.
// Online (an adventure scene while the network listens) the server blocks and unblocks both
// peers and shows the finish panel on both, and the next level is loaded for both peers
// through the run coordinator (LiftPlatform::onlineNextAdventure).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/task.h"
#include "platform/net/network_behaviour.h"
#include "world/PlatformBase.h"

namespace ui {
class CanvasGroup;
}

class LiftPlatform : public PlatformBase {
public:
    // Lift speed (m/s) and the squared distance (m^2) that counts as arrived.
    static constexpr float kSpeed = 2, kArrivedSqr = 1e-10f;
    // Real milliseconds between the finish panel and the next level.
    static constexpr double kFinishWaitMs = 2000;
    // Seconds of the finish panel's fade (showLevel).
    static constexpr float kPanelFadeSeconds = 0.2f;

    // The online run coordinator's next-level move (MultiplayerEndlessManager.NextAdventure),
    // installed by the online layer of the level scenes; unset, the lift logs and loads nothing.
    static engine::PerEngine<std::function<void(const std::string& sceneAdventure)>> onlineNextAdventure;

    engine::Vector3 startPos;                       // position when it started
    bool isLifting = true;                          // online: false arrives once both are aboard
    engine::Ref<engine::GameObject> targetPos;      // where the lift goes; detached at start
    int32_t NextLevelUnlock = 0;                    // level stored on arrival
    bool panelLevel = false;                        // online: also fade in FinishPanel
    std::string SceneName;                          // the active scene's name at start
    bool atTarget = false;                          // arrived; riders no longer tracked
    std::string NextScene;                          // loaded after arrival; empty = stay
    engine::Ref<ui::CanvasGroup> FinishPanel;       // faded in by showLevel
    bool isLavaAdvanture = false;                   // the level belongs to the lava world
    std::vector<engine::Ref<engine::GameObject>> playerObjetcs;  // distinct penguins aboard

    void Start() override;
    // The lift step runs after the frame's updates.
    void LateUpdate() override { PlatformBehave(); }

    void PlatformBehave() override;
    void WhenTriggeredWithPlayer(engine::GameObject* gameObject) override;
    void WhenTriggeredPlayerExit(engine::GameObject* gameObject) override;

    // Finish panel, 2 s, level stored and saved, next scene (see the file comment).
    engine::Task<> NextLevelAdventure();
    // Fades FinishPanel in and lets it catch touches.
    void showLevel();
    // Forgets the riders and goes back to startPos, not arrived.
    void ResetPlatform();
    // Asks the networked mover to place a lift at targetPos.
    void SpawnPlatform();
    // Server only: shows GameControl's finish panel on every peer.
    void ShowFinishPanelClientRpc();

    // "Online" as the lift means it: an adventure scene while the network listens.
    bool IsOnline() const;
    int RiderCount() const;

private:
    void Arrive();
    void MoveTo(engine::Vector3 p);
};

// The lift's network face: carries its client procedure (a lift is a platform component, the
// procedure needs a networked one on the same object). Built with the lift by the level scenes.
class LiftPlatformNetwork : public net::NetworkBehaviour {
public:
    static constexpr uint32_t kShowFinishPanelClientRpc = 0x4C494601u;
    LiftPlatformNetwork();
    void ShowFinishPanelClientRpc();
};
