// What every hazard shares: which bodies count as a penguin, how a hit ends the run, and the
// test for an adventure level (the looping hazards move only there, or online on the server).
#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace hazard {

// Tagged "PlayerBody" or "Players".
bool IsPenguin(const engine::GameObject* go);
// Logs `logLine` and ends the run through the run controller (logged when there is none).
void EndRun(const std::string& logLine);
// The active scene's name contains "Adventure".
bool InAdventureScene();
// Online play is listening (a host or a client is running). Until the networking layer joins
// the hazards this answers false, so every hazard runs its own loop locally.
bool NetworkListening();

}  // namespace hazard
