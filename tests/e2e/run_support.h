// Shared by the end-to-end run harnesses: a headless run's folder and options, and the two
// local penguins of a run read into a test's frame state.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "world/Climber.h"
#include "world/PlayerControl.h"

namespace e2e_support {

// Empties `dir`, writes `script` into it and answers the options of a headless run of `frames`
// frames with that script, the data folder dir/data and `seed`.
inline app::Options HeadlessRun(const std::filesystem::path& dir, const std::string& script, long frames,
                                unsigned seed) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::path scriptFile = dir / "script.txt";
    std::ofstream(scriptFile) << script;
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.frames = frames;
    o.seed = seed;
    o.script = scriptFile.string();
    return o;
}

// Fills `f.bothGrounded`, `f.anyInWater`, `f.blueX`, `f.redX`, `f.blueY`, `f.redY`; false when the
// run has no pair of penguins (yet).
template <class State>
bool SamplePair(State& f) {
    PlayerControl* pc = PlayerControl::inst.get();
    Climber* b = pc ? pc->cl_b.get() : nullptr;
    Climber* r = pc ? pc->cl_r.get() : nullptr;
    if (!b || !r) return false;
    auto grounded = [](Climber* c) { return c->currentState == PenguinState::GROUNDED && c->m_Grounded; };
    f.bothGrounded = grounded(b) && grounded(r);
    f.anyInWater = b->currentState == PenguinState::IN_WATER || r->currentState == PenguinState::IN_WATER;
    f.blueX = b->transform().position().x;
    f.redX = r->transform().position().x;
    f.blueY = b->transform().position().y;
    f.redY = r->transform().position().y;
    return true;
}

}  // namespace e2e_support
