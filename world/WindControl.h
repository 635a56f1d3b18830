// The scene's wind: its force changes by bands of the score and shows its strength and
// direction on the run's display (the text `windTxt` and the arrow `arah`). It moves the wind
// zone and the display only; the penguins feel no force.
//
// One chain at a time: StartTheWind starts it once, with a first hold of 10 s; later calls are
// ignored (the run controller asks on every floe past 100 points). The chain sets the zone's
// strength to force / 5 (integer, toward zero), 1 s later shows the force, holds, then draws the
// next force for the current score and goes on with holds of 7 s, so the display lags the zone
// by 1 s and a force lasts 1 + 7 s. Waits are scaled seconds; the chain ends with the object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class WindZone;

class WindControl : public engine::Component {
public:
    static constexpr float kFirstHold = 10, kHold = 7, kDisplayLag = 1;
    static constexpr float kArrowX = 160;  // anchored x of the arrow, mirrored by direction

    // A score band and the forces drawn in it (lower bound inclusive, upper exclusive).
    struct Band {
        int32_t minScore;  // the band runs up to the next band's minScore
        int lo, hiExclusive;
    };
    // The bands in increasing score order; from 1000 on the force is always 0.
    static const std::vector<Band>& Bands();
    // The band a score falls in (scores below 0 count as 0).
    static const Band& BandFor(int32_t score);

    engine::Ref<WindZone> wz;  // the wind zone on the same object
    int32_t windForce = 0;     // negative and positive are the two directions

    // Takes the zone and draws the first force from -10 to 9 (the engine's shared generator;
    // in an online run the run's stream, see SessionRandom).
    void Start() override;

    // Starts the wind's one chain with the current force; does nothing while it runs.
    void StartTheWind();
    // A new force for GameControl.inst's score, from the shared generator (0 without a run); in
    // an online run from the run's timed stream, since each peer redraws on its own clock.
    int32_t GetWindForce();
    // The display text of a force: |force| / 10 with two decimals (35 -> "3.50").
    static std::string DisplayText(int32_t force);
    // The zone's strength for a force: force / 5, truncated toward zero.
    static float ZoneStrength(int32_t force);

    // Calls of StartTheWind so far, ignored ones included.
    int startCalls() const { return startCalls_; }
    bool chainRunning() const { return chainRunning_; }

private:
    engine::Routine ChangeWind(int32_t f, float hold);
    void ShowForce(int32_t f);
    int startCalls_ = 0;
    bool chainRunning_ = false;
};
