// Overlays: screen-space passes drawn after the world (the UI canvases register one).
// A light per-engine service, so the UI can register without making a renderer.
#pragma once
#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

class Renderer;

class Overlays {
public:
    explicit Overlays(engine::Engine&) {}
    // Adds a pass; lower order draws first. Answers an id for Remove.
    int Add(std::function<void(Renderer&)> pass, int order = 0);
    void Remove(int id);
    // Runs every pass in order.
    void DrawAll(Renderer& renderer);

private:
    struct Pass { int id; int order; std::function<void(Renderer&)> fn; };
    std::vector<Pass> passes_;
    int seq_ = 0;
};

}  // namespace render
