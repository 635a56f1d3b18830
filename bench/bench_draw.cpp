// What drawing one frame costs: the software renderer at 540x960 (what headless runs and a
// display without acceleration use) drawing the menu, an endless run at score 300, the windy run
// and an adventure level, each settled first; median and p99 per frame against the goal of at
// most 4 ms median. Each frame is timed twice: the wall clock, and the drawing thread's own CPU
// time, which a machine shared with other work does not inflate; the goal is judged on the CPU
// time. Headless builds have no accelerated renderer to measure beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "app/game.h"
#include "core/GameControl.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/physics/rigidbody2d.h"
#include "world/PlayerControl.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Scene {
    const char* name;   // as printed
    const char* scene;  // the scene loaded after the boot; null: the menu the boot opens
    int score;          // floes placed before drawing (endless only)
};
const Scene kScenes[] = {
    {"menu", nullptr, 0},
    {"endless run at score 300", "Endless", 300},
    {"windy run", "Windy", 0},
    {"adventure level (Forest 5)", "Adventure5", 0},
};

struct Result {
    std::string name;
    double medianMs = 0, p99Ms = 0;        // wall clock
    double cpuMedianMs = 0, cpuP99Ms = 0;  // the drawing thread's CPU time
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
std::vector<Result> results;

// A headless game booted to its menu, then (optionally) into one scene, settled; `quiet` keeps its
// log silent for as long as the caller holds it.
std::unique_ptr<app::Game> Boot(const Scene& s, const std::filesystem::path& dir, engine::LogSinkHandle& quiet) {
    app::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.seed = 7;
    auto game = std::make_unique<app::Game>(o);
    quiet = game->engine().AddLogSink([](engine::LogLevel, const std::string&) {});
    if (!game->Start()) return nullptr;
    engine::Engine& eng = game->engine();
    engine::Engine::Scope scope(eng);
    for (int i = 0; i < 300; ++i) eng.Step(kFrame);  // boot, logo, menu
    if (s.scene) {
        GameControl::replaying = true;
        eng.LoadSceneNow(s.scene);
        for (int i = 0; i < 60; ++i) eng.Step(kFrame);
        GameControl* gc = GameControl::inst.get();
        if (gc && s.score > 0) {
            for (int i = 0; i < s.score; ++i) {
                gc->GetScore();
                gc->NewPlatform(0, false);
            }
            const auto& placed = gc->placements();
            engine::Vector3 at = placed[placed.size() - 3].position;
            if (PlayerControl* pc = PlayerControl::inst.get()) {
                float dx = -0.6f;
                for (physics::Rigidbody2D* rb : {pc->rbd_b.get(), pc->rbd_r.get()}) {
                    rb->setPosition({at.x + dx, at.y + 0.46f});
                    rb->setVelocity({0, 0});
                    dx = -dx;
                }
            }
            if (render::Camera* cam = render::Camera::main()) cam->transform().setPosition({at.x, 2.5f, -10});
        }
        for (int i = 0; i < 150; ++i) eng.Step(kFrame);
    }
    return game;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_DrawFrame(benchmark::State& state) {
    const Scene& s = kScenes[state.range(0)];
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-bench-draw-" + std::to_string(::getpid()) + "-" + std::to_string(state.range(0)));
    engine::LogSinkHandle quiet;  // outlives the game: its teardown stays quiet too
    auto game = Boot(s, dir, quiet);
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine::Engine& eng = game->engine();
    engine::Engine::Scope scope(eng);
    auto& renderer = eng.Service<render::Renderer>();
    std::vector<double> ms, cpuMs;
    for (auto _ : state) {
        // The world goes on between frames (water, clouds, animations), as in play.
        eng.Step(kFrame);
        double c0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        renderer.DrawFrame();
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = ThreadCpuSeconds() - c0;
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1e3);
        cpuMs.push_back(cpu * 1e3);
    }
    state.SetLabel(s.name);
    results.push_back({s.name, Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(cpuMs, 0.5), Percentile(cpuMs, 0.99)});
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawFrame)->DenseRange(0, 3)->Iterations(240)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\ndrawing one frame, software renderer 540x960   CPU median ms   CPU p99 ms   wall median ms   wall p99 ms\n");
    bool met = !results.empty();
    for (const Result& r : results) {
        std::printf("%-44s %14.2f %12.2f %16.2f %13.2f\n", r.name.c_str(), r.cpuMedianMs, r.cpuP99Ms, r.medianMs, r.p99Ms);
        met = met && r.cpuMedianMs <= 4;
    }
    std::printf("goal (<= 4 ms CPU median for each screen): %s\n", met ? "MET" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
