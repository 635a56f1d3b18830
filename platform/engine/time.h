// Engine time (seconds). Scaled time stops at time scale 0; real time never does.
#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;     // real seconds since start (sum of frame dts)
    double fixedTime = 0;        // scaled seconds of completed fixed steps
    float deltaTime = 0;         // this frame, scaled (fixedDeltaTime inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float time();
float unscaledTime();
double timeAsDouble();
double realtimeSinceStartupAsDouble();
float realtimeSinceStartup();
float timeScale();
// Negative or non-finite values are refused (logged); the scale stays as it was.
void setTimeScale(float scale);
int64_t frameCount();
}  // namespace Time

}  // namespace engine
