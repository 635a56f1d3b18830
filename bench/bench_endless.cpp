// One headless frame of an endless run at score 300 (logic, physics and UI, drawing off) against
// the bare physics step of the same world, in the same run; prints both medians, their ratio and
// the resident memory after the run. Each frame is 0.02 s, so it holds exactly one physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game.h"
#include "core/GameControl.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"
#include "platform/render/camera.h"
#include "world/PlayerControl.h"

namespace {

constexpr int kScore = 300;
constexpr double kFrame = 0.02;

// A run scene advanced to 300 points: the floes are generated as 300 first touches would, the
// penguins stand on the newest reached floe with the camera over them, and the floes left far
// behind have been removed.
struct RunAt300 {
    std::unique_ptr<app::Game> game;
    std::filesystem::path dir;

    RunAt300() {
        dir = std::filesystem::temp_directory_path() / ("snowvault-bench-endless-" + std::to_string(::getpid()));
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 7;
        game = std::make_unique<app::Game>(o);
        game->engine().setLogSink([](engine::LogLevel, const std::string&) {});
        game->Start();
        engine::Engine& eng = game->engine();
        engine::Engine::Scope scope(eng);
        eng.Step(kFrame);  // the boot scene wakes its process-wide services
        GameControl::replaying = true;
        eng.LoadSceneNow("Endless");
        eng.Step(kFrame);
        GameControl* gc = GameControl::inst.get();
        for (int i = 0; i < kScore; ++i) {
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
        for (int i = 0; i < 150; ++i) eng.Step(kFrame);  // settle, and drop the floes far behind
        std::printf("scene at score %d: %zu objects\n", gc->score, eng.allObjects().size());
    }
    ~RunAt300() {
        game.reset();
        std::filesystem::remove_all(dir);
    }
};

RunAt300& Run() {
    static RunAt300 run;
    return run;
}

void BM_EndlessFrame(benchmark::State& state) {
    engine::Engine& eng = Run().game->engine();
    for (auto _ : state) eng.Step(kFrame);
}
BENCHMARK(BM_EndlessFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PhysicsStepOfTheSameWorld(benchmark::State& state) {
    engine::Engine& eng = Run().game->engine();
    engine::Engine::Scope scope(eng);
    physics::World& world = eng.Service<physics::World>();
    for (auto _ : state) world.Step(static_cast<float>(kFrame));
}
BENCHMARK(BM_PhysicsStepOfTheSameWorld)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians to print the comparison after the table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianUs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") medianUs[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double frame = reporter.medianUs["BM_EndlessFrame"];
    double physics = reporter.medianUs["BM_PhysicsStepOfTheSameWorld"];
    if (frame > 0 && physics > 0)
        std::printf("endless frame at score %d: %.1f us median; bare physics step: %.1f us; ratio %.2f\n", kScore,
                    frame, physics, frame / physics);
    std::printf("resident memory after the run: %.1f MB; %zu objects in the scene\n",
                static_cast<double>(ResidentKb()) / 1024.0, Run().game->engine().allObjects().size());
    benchmark::Shutdown();
    return 0;
}
