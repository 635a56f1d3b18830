// The boot scene's session object: one DontDestroyOnLoad object carrying the network manager's
// scene face (MyNetworkManager), a net::NetworkObject and the roster manager. It is an in-scene
// network object, so every peer must build it the same way in the same scene.
#pragma once
#include "platform/engine/engine.h"

inline constexpr const char* kSessionRosterObjectName = "NetworkManager";

// Builds the object in the scene being built (call from a scene builder) and answers it.
engine::GameObject* BuildSessionRoster();
