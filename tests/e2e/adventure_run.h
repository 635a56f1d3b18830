// One headless adventure level through the whole game, as a player reaches it: a save record
// that has opened the level, the boot, the menu's play, adventure and world panels, the level's
// button, then a script of presses and releases. Shared by the level-solver test and the
// generator that searches the levels' inputs (adventure_solver_gen.cpp).
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace adventure_e2e {

// The run's fixed settings: the seed and where the pointer presses (window pixels).
inline constexpr unsigned kSeed = 7;
inline constexpr float kPressX = 270, kPressY = 760;
// On this frame the menu's panels are opened and the level's button clicked.
inline constexpr long kClickFrame = 214;

// One level of one world.
struct LevelId {
    bool lava = false;
    int number = 1;  // 1..12
    std::string Scene() const;
    // The scene its lift loads.
    std::string Next() const;
};

// A jump: the frames (1/60 s, counted from the boot) of its press and its release.
using Jump = std::pair<long, long>;

// The penguins and the level at the end of one frame.
struct FrameState {
    long frame = 0;
    std::string scene;
    bool bothGrounded = false, anyInWater = false, gameOver = false;
    bool lifting = false;  // both penguins aboard the lift
    bool arrived = false;  // the lift has reached its top
    float blueX = 0, redX = 0, blueY = 0, redY = 0;
    // Distance (m) from each penguin's centre to the nearer edge of the floe it stands over;
    // negative when it stands over none.
    float blueMargin = -1, redMargin = -1;
    // Centre (m) of the floe the rear penguin stands over and of the next one ahead of it (the
    // lift included); NaN when there is none.
    float rearFloeX = 0, nextFloeX = 0;
    float RearX() const { return blueX < redX ? blueX : redX; }
};

struct LevelRun {
    bool won = false;   // the lift arrived with no penguin lost
    bool lost = false;  // the run ended
    long wonFrame = -1;
    std::string sceneAtEnd;
    int storedLevel = -1;  // the world's level in the save record at the end
    std::vector<FrameState> trace;  // every frame from the traced one on, in the level
};

// The path of a level's button on the menu's level panel of its world.
std::string LevelButton(bool lava, int number);
// The menu clicks that open the world's level panel on kClickFrame and click level `number`'s
// button on `levelClickFrame`, as script text.
std::string MenuClicks(bool lava, int number, long levelClickFrame);
// The menu clicks that open the level, then the jumps, as script text.
std::string ScriptText(const LevelId& level, const std::vector<Jump>& jumps);
// Writes the save record into `dataDir` with `forest` and `lava` levels finished.
void WriteSave(const std::filesystem::path& dataDir, int forest, int lava);
// The same with the levels before `level` finished.
void WriteSave(const std::filesystem::path& dataDir, const LevelId& level);
// Plays `frames` frames in a fresh folder under `dir` with the jumps, keeping the state of every
// frame from `traceFrom` on (none when negative).
// `stop`, when given, ends the run after the first frame of the level for which it answers true.
LevelRun PlayLevel(const std::filesystem::path& dir, const LevelId& level, const std::vector<Jump>& jumps,
                   long frames, long traceFrom = -1, const std::function<bool(const FrameState&)>& stop = {});

// The found inputs of every level, one file: "<scene> <press> <release> ..." per line.
std::vector<std::pair<std::string, std::vector<Jump>>> ReadSolutions(const std::filesystem::path& file);
// The same plan with the presses and/or the releases moved by `shift` frames.
std::vector<Jump> Shifted(const std::vector<Jump>& jumps, long shiftPress, long shiftRelease);
// Frames a plan is played: its last release and the lift's ride after it.
long FramesFor(const std::vector<Jump>& jumps);

}  // namespace adventure_e2e
