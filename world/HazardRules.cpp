/*
 * Answers the questions the hazards have in common and turns a fatal hit into the end of the run.
 * The shared start of a round is worked out from the server clock alone, without any message
 * between peers.
 */
#include "world/HazardRules.h"

#include <cmath>

#include "core/GameControl.h"
#include "frontend/NetworkPresence.h"
#include "platform/engine/engine.h"

namespace hazard {

bool IsPenguin(const engine::GameObject* go) {
    return go && (go->CompareTag("PlayerBody") || go->CompareTag("Players"));
}

void EndRun(const std::string& logLine) {
    engine::LogInfo(logLine);
    if (GameControl* gc = GameControl::inst.get()) gc->GameOver();
    else engine::LogWarning("hazard: no run controller to end the run");
}

bool InAdventureScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s && s->name().find("Adventure") != std::string::npos;
}

bool NetworkListening() { return NetworkPresence::IsListening(); }

float FirstRoundIn(float delay, float period) {
    // Written as a negated test so that a NaN period also falls back to the plain delay, and zero
    // never reaches the division.
    if (!NetworkListening() || !(period > 0)) return delay;
    double now = NetworkPresence::ServerTime();
    // Rounds up to a whole period: now 12.5, delay 2 and period 5 give ceil(14.5 / 5) * 5 = 15, so
    // the result is 2.5 s.
    double start = std::ceil((now + delay) / period) * period;
    return static_cast<float>(start - now);
}

}  // namespace hazard
