/*
 * Plays one scripted game in a headless engine and gathers what tests compare: logs, final state
 * and, on request, a per-frame trace. RunEndless takes the script as text, which ScriptText can
 * build from press and release frames. The trace and the final result are both filled through
 * Sample, so their positions and margins are measured alike.
 */
#include "endless_run.h"

#include "run_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/loops.h"
#include "core/GameControl.h"
#include "platform/physics/shape_colliders.h"
#include "world/Platform.h"
#include "world/Climber.h"
#include "world/PlayerControl.h"

namespace endless_e2e {

namespace {

// Distance from x to the nearer edge of the floe that holds it best, negative when x is past the
// edge. A box 4 wide centred at 10 gives 0.5 for x = 11.5 and -0.4 for x = 12.4. The result never
// drops below -1, which also stands for no floe at all.
float MarginOver(float x) {
    float best = -1;
    for (Platform* p : engine::FindObjectsOfType<Platform>()) {
        engine::Transform* head = p->transform().Find("Head");
        auto* box = head ? head->gameObject()->GetComponent<physics::BoxCollider2D>() : nullptr;
        if (!box) continue;
        float half = box->size().x / 2;
        float margin = half - std::fabs(x - head->position().x);
        best = std::max(best, margin);
    }
    return best;
}

void Sample(FrameState& f) {
    GameControl* gc = GameControl::inst.get();
    if (gc) {
        f.score = gc->score;
        f.gameOver = gc->isGameOver;
    }
    // Without a sampled pair the margins keep the values they had.
    if (!e2e_support::SamplePair(f)) return;
    f.blueMargin = MarginOver(f.blueX);
    f.redMargin = MarginOver(f.redX);
}

}  // namespace

bool RunResult::Logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

std::string ScriptText(const std::vector<std::pair<long, long>>& jumps) {
    std::ostringstream s;
    for (const char* button : {"PlayButton", "OnePlayerButton", "EndlessButton"})
        s << kClickFrame << " click " << button << "\n";
    // A jump {420, 450} becomes a press line at 420 and a release line at 450.
    for (auto [press, release] : jumps)
        s << press << " press " << kPressX << " " << kPressY << "\n" << release << " release " << kPressX << " "
          << kPressY << "\n";
    return s.str();
}

RunResult RunEndless(const std::filesystem::path& dir, const std::string& script, long frames, long traceFrom) {
    app::Options o = e2e_support::HeadlessRun(dir, script, frames, kSeed);
    RunResult r;
    app::Game game(o);
    auto sink = game.engine().AddLogSink([&r](engine::LogLevel, const std::string& m) { r.logs.push_back(m); });
    // A failed start returns early, leaving the folder in place and the result without a trace.
    if (!game.Start()) return r;
    long frame = 0;
    game.engine().AddHook(engine::HookPhase::EndFrame, [&] {
        ++frame;
        // Frames count from 1; a negative traceFrom turns tracing off.
        if (traceFrom < 0 || frame < traceFrom) return;
        FrameState f;
        f.frame = frame;
        Sample(f);
        r.trace.push_back(f);
    }, 1000);
    r.rc = app::RunHeadless(game, o);

    // The lookups below name no engine, so they run within this game's scope.
    engine::Engine::Scope scope(game.engine());
    if (engine::Scene* s = game.engine().activeScene()) r.scene = s->name();
    Sample(r);
    if (GameControl* gc = GameControl::inst.get()) {
        r.fish = gc->fish;
        r.gems = gc->cash;
        r.currentFish = gc->currentFish;
        for (const auto& p : gc->placements()) r.placements.push_back(p.name);
    }
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace endless_e2e
