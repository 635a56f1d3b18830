// One headless endless run through the whole game (boot, menu, the one-player endless run)
// driven by a script, and what the run left behind: score, pickups, the floes placed, the
// penguins' states and the log. Shared by the endless end-to-end test and the bot generator.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"

namespace endless_e2e {

// The run's fixed settings: the shared seed and where the pointer presses (window pixels).
inline constexpr unsigned kSeed = 7;
inline constexpr float kPressX = 270, kPressY = 760;
// On this frame the menu's play panel is opened and one player's endless run chosen ("PlayButton",
// "OnePlayerButton", "EndlessButton"); the run scene loads at the end of the frame.
inline constexpr long kClickFrame = 214;
// Frames the run goes on after the script's last event.
inline constexpr long kAfterLast = 240;

// The penguins at the end of one frame.
struct FrameState {
    long frame = 0;
    int score = 0;
    bool bothGrounded = false, anyInWater = false, gameOver = false;
    float blueX = 0, redX = 0, blueY = 0, redY = 0;
    // Distance (m) from each penguin's centre to the nearer edge of the floe it stands over;
    // negative when it stands over no floe.
    float blueMargin = -1, redMargin = -1;
};

// The whole run: its end state (the last frame's FrameState) and what it left behind.
struct RunResult : FrameState {
    int rc = -1;
    std::string scene;
    int fish = 0, gems = 0, currentFish = 0;
    std::vector<std::string> placements;  // floe templates in placement order
    std::vector<std::string> logs;
    std::vector<FrameState> trace;  // every frame from the traced one on
    bool Logged(const std::string& line) const;
};

// The menu clicks, then `jumps` (pairs of press and release frames), as script text.
std::string ScriptText(const std::vector<std::pair<long, long>>& jumps);
// Runs `frames` frames of the game with the script in a fresh data folder under `dir`, keeping
// the state of every frame from `traceFrom` on (none when negative).
RunResult RunEndless(const std::filesystem::path& dir, const std::string& script, long frames, long traceFrom = -1);

}  // namespace endless_e2e
