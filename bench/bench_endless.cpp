// What a frame of a real endless run costs next to its physics. The run is reached as a player
// reaches it: the boot, the menu's play panel, the one-player endless run (the scene builds its
// penguins with their skins and its floes). At score 0 the penguins jump by the endless bot's
// presses and releases (tests/e2e/fixtures/endless_bot.txt); at scores 100 and 300 the floes a
// run of that length places have been placed and the penguins stand on a late one.
//
// Frames are 1/60 s as in the game; the medians are taken over the frames that hold one physics
// step (5 in 6), and that step times itself: the whole wrapper step and Box2D's own step of the
// same bodies inside it, so the three are measured on the same world, interleaved, in one run.
// Printed per score: the medians, frame / Box2D step, frame / wrapper step, wrapper / Box2D
// step, against the goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game.h"
#include "app/loops.h"
#include "app/script.h"
#include "core/GameControl.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"
#include "platform/render/camera.h"
#include "world/PlayerControl.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long kRunUp = 420;  // frames (1/60 s) from boot to a settled run scene, the bot's first press

std::vector<app::ScriptEvent> BotScript() {
    std::ifstream in(std::string(SNOWVAULT_E2E_FIXTURES) + "/endless_bot.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto events = app::ParseScript(text.str(), error);
    if (!events) std::fprintf(stderr, "bench_endless: the bot's script: %s\n", error.c_str());
    return events ? *events : std::vector<app::ScriptEvent>{};
}

// A game booted headless into the one-player endless run through the menu.
class EndlessRun {
public:
    explicit EndlessRun(int score) {
        dir_ = std::filesystem::temp_directory_path() /
               ("snowvault-bench-endless-" + std::to_string(::getpid()) + "-" + std::to_string(score));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "menu.txt") << "214 click PlayButton\n214 click OnePlayerButton\n214 click EndlessButton\n";
        app::Options o;
        o.headless = true;
        o.dataDir = (dir_ / "data").string();
        o.seed = 7;
        o.frames = kRunUp;
        o.script = (dir_ / "menu.txt").string();
        game_ = std::make_unique<app::Game>(o);
        logSink_ = game_->engine().AddLogSink([](engine::LogLevel, const std::string&) {});
        if (!game_->Start() || app::RunHeadless(*game_, o) != 0) return;
        engine::Engine::Scope scope(engine());
        GameControl* gc = GameControl::inst.get();
        if (!gc) return;
        if (score > 0) {
            for (int i = 0; i < score; ++i) {
                gc->GetScore();
                gc->NewPlatform(0, false);
            }
            // Stand the penguins on the floe placed 3 before the newest one.
            const auto& placed = gc->placements();
            engine::Vector3 at = placed[placed.size() - 3].position;
            PlayerControl* pc = PlayerControl::inst.get();
            float dx = -0.6f;
            for (physics::Rigidbody2D* rb : {pc->rbd_b.get(), pc->rbd_r.get()}) {
                rb->setPosition({at.x + dx, at.y + 0.46f});
                rb->setVelocity({0, 0});
                dx = -dx;
            }
            render::Camera::main()->transform().setPosition({at.x, 2.5f, -10});
            for (int i = 0; i < 150; ++i) engine().Step(kFrame);  // settle, and drop the floes far behind
        } else {
            for (const app::ScriptEvent& e : BotScript())
                if ((e.verb == "press" || e.verb == "release") && e.frame >= kRunUp) jumps_.push_back(e);
        }
        frame_ = kRunUp;
        ok_ = true;
    }
    ~EndlessRun() {
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return ok_; }
    engine::Engine& engine() { return game_->engine(); }
    size_t objects() { return engine().allObjects().size(); }
    int score() {
        engine::Engine::Scope scope(engine());
        GameControl* gc = GameControl::inst.get();
        return gc ? gc->score : -1;
    }
    // The bot's input for the next frame.
    void Feed() {
        ++frame_;
        auto& in = engine().Service<input::Input>();
        while (next_ < jumps_.size() && jumps_[next_].frame <= frame_) {
            const app::ScriptEvent& e = jumps_[next_++];
            engine::Vector2 at{e.x, 960.f - e.y};
            in.QueueEvent(e.verb == "press" ? input::InputEvent::PointerDown(at) : input::InputEvent::PointerUp(at));
        }
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<app::Game> game_;
    std::vector<app::ScriptEvent> jumps_;
    size_t next_ = 0;
    long frame_ = 0;
    bool ok_ = false;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

struct Medians {
    double frameUs = 0, wrapperUs = 0, box2dUs = 0;
    int score = 0;
    size_t objects = 0;
};
std::vector<Medians> results;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// One frame, in microseconds. Not inlined, so that a profiler can collect just the measured
// frames: valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' build/bench/bench_endless
__attribute__((noinline)) double MeasuredFrame(engine::Engine& eng) {
    auto t0 = std::chrono::steady_clock::now();
    eng.Step(kFrame);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EndlessFrame(benchmark::State& state) {
    const int score = static_cast<int>(state.range(0));
    EndlessRun run(score);
    if (!run.ok()) {
        state.SkipWithError("the endless run did not start");
        return;
    }
    engine::Engine& eng = run.engine();
    physics::World& world = eng.Service<physics::World>();
    world.setTimingSteps(true);
    std::vector<double> frames, wrappers, box2d;
    for (auto _ : state) {
        run.Feed();
        int64_t steps = world.stepCount();
        double us = MeasuredFrame(eng);
        state.SetIterationTime(us * 1e-6);
        if (world.stepCount() != steps + 1) continue;
        const physics::World::StepTiming& t = world.lastStepTiming();
        frames.push_back(us);
        // The wrapper's own work: everything of its step but the game's contact handlers.
        wrappers.push_back((t.wholeSeconds - t.deliverSeconds) * 1e6);
        box2d.push_back(t.box2dSeconds * 1e6);
    }
    world.setTimingSteps(false);
    Medians m{Median(frames), Median(wrappers), Median(box2d), run.score(), run.objects()};
    state.counters["wrapper_us"] = m.wrapperUs;
    state.counters["box2d_us"] = m.box2dUs;
    state.counters["score"] = m.score;
    results.push_back(m);
}
// At score 0 one iteration per frame of the bot's run (its 20 points take about this long).
BENCHMARK(BM_EndlessFrame)->Arg(0)->Iterations(2600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndlessFrame)->Arg(100)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndlessFrame)->Arg(300)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nendless frame (medians, us)  score  objects    frame  wrapper    box2d  frame/box2d  frame/wrapper  "
                "wrapper/box2d\n");
    bool met = !results.empty();
    for (const Medians& m : results) {
        double fb = m.box2dUs > 0 ? m.frameUs / m.box2dUs : 0, fw = m.wrapperUs > 0 ? m.frameUs / m.wrapperUs : 0;
        double wb = m.box2dUs > 0 ? m.wrapperUs / m.box2dUs : 0;
        std::printf("%-28s %6d %8zu %8.1f %8.1f %8.1f %12.2f %14.2f %14.2f\n", "", m.score, m.objects, m.frameUs,
                    m.wrapperUs, m.box2dUs, fb, fw, wb);
        met = met && fb <= 2 && wb <= 1.2 && m.frameUs <= 500;
    }
    std::printf("goals (frame <= 2x Box2D's step, wrapper <= 1.2x Box2D's step, frame <= 0.5 ms median, at every "
                "score): %s\n",
                met ? "ALL MET" : "NOT MET");
    std::printf("resident memory after the runs: %.1f MB\n", static_cast<double>(ResidentKb()) / 1024.0);
    benchmark::Shutdown();
    return 0;
}
