// Cost of the engine's own frame work: component calls, routines and deferred destroys.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
    // The small decay on every physics step makes the sum that Update builds up level off instead
    // of growing with the length of the run.
    void FixedUpdate() override { angle *= 0.999f; }
};

struct Waiter : engine::Component {
    engine::Routine Loop() {
        // The routine never finishes. Its wait equals three frames of 1/60 s, so waiters started
        // together come due together in about one frame of three, and the frames between carry
        // little routine work.
        for (;;) co_await engine::WaitForSeconds(0.05f);
    }
    void Start() override { StartCoroutine(Loop()); }
};

void BM_FrameWithComponents(benchmark::State& state) {
    engine::Engine eng;
    engine::Engine::Scope scope(eng);
    eng.RegisterScene("S", [&] {
        for (int i = 0; i < state.range(0); ++i) {
            auto* go = engine::GameObject::Create("o");
            go->AddComponent<Spinner>();
            go->AddComponent<Waiter>();
        }
    });
    eng.LoadSceneNow("S");
    for (auto _ : state) eng.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

void BM_CreateAndDestroyObjects(benchmark::State& state) {
    engine::Engine eng;
    engine::Engine::Scope scope(eng);
    eng.RegisterScene("S", [] {});
    eng.LoadSceneNow("S");
    for (auto _ : state) {
        // Destroy only marks the object; the Step below carries out the removal, so one iteration
        // covers 50 creations, 50 requests and the frame that clears them.
        for (int i = 0; i < 50; ++i) engine::Destroy(engine::GameObject::Create("tmp"));
        eng.Step(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_CreateAndDestroyObjects);

}  // namespace

BENCHMARK_MAIN();
