// What every hazard shares: which bodies count as a penguin, how a hit ends the run, and the
// test for an adventure level (the looping hazards move only there), and the shared start of their
// rounds online.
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
// Online play is listening (a host or a client is running).
bool NetworkListening();
// Seconds until a looping hazard's first round, at least `delay`. Online each peer runs its own
// copy of the hazard, so the rounds start on the session's server clock at a whole number of
// `period`s (s): the peers then show the hazard in the same phase, whenever each built it.
float FirstRoundIn(float delay, float period);

}  // namespace hazard
