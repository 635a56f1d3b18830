// The networked penguin template: a skinned penguin body (the local penguin's physical body and
// looks) carrying a network object, the transform smoother, PlayerMove, ClimberPlayer,
// JumpThroughHandler, PlayerStates, OwnerNetworkAnimator and MultiplayerTrajectory.
// Register it on every peer before a run scene spawns penguins.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class PenguinSpawner;
struct KelvaroSettings;

// Name of the penguin's network template.
inline constexpr const char* kNetworkPenguinTemplate = "NetworkPenguin";

// The transform smoothing of the networked penguin (set on its template; the smoothing benchmark
// measures the same): the least-delayed owner clock, physics-step stamps, and jumps (teleports,
// and neighbouring states over 5 units apart) shown at their own time, never glided across.
void ApplyPenguinSmoothing(KelvaroSettings& settings);
// Registers the template on the engine and marks it as a network template (once per engine).
void RegisterNetworkPenguin(engine::Engine& engine);
// Points LoadSkin's questions about the networked skins of the host's and the guest's penguin at
// the run coordinator's penguins, on the current engine.
void InstallOnlineSkinSeams();
// An in-scene spawner object: a network object with a PenguinSpawner of the networked penguin.
PenguinSpawner* MakePenguinSpawner(const std::string& name);
