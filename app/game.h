// One running game: the engine with every service, scene and asset registered.
#pragma once
#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine/engine.h"

namespace app {

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    engine::Engine& engine() { return *engine_; }
    // Opens the window (or the offscreen target) and loads the boot scene; false on failure.
    bool Start();
    // Saves the current frame as a PNG; false (logged) on failure.
    bool Screenshot(const std::string& file);

private:
    Options options_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
