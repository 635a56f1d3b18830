#include "app/game.h"

#include <chrono>

#include "platform/audio/mixer.h"
#include "platform/input/input.h"
#include "platform/online/online_services.h"
#include "platform/prefs/stores.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "scenes/register.h"

namespace app {

namespace {
uint32_t DefaultSeed(const Options& o) {
    if (o.seed) return *o.seed;
    if (o.headless) return 0;
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
}  // namespace

Game::Game(const Options& options) : options_(options) {
    engine::EngineConfig config;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    config.headless = options.headless;
    config.seed = DefaultSeed(options);
    engine_ = std::make_unique<engine::Engine>(config);
}

Game::~Game() = default;

bool Game::Start() {
    engine::Engine::Scope scope(*engine_);
    auto& renderer = engine_->Service<render::Renderer>();
    if (!renderer.ok()) {
        engine::LogError("no drawing target could be made");
        return false;
    }
    // Headless runs draw only the frames that are captured.
    renderer.setDrawEveryFrame(!options_.headless);
    engine_->Service<input::Input>();
    engine_->Service<audio::Mixer>();
    // Opened before anything writes to the data folder: it clears what interrupted writes left.
    engine_->Service<prefs::Stores>();
    // The online back end the game talks to (the loopback server unless --server names one).
    if (!options_.server.empty()) engine_->Service<online::OnlineServices>().SetServerUrl(options_.server);
    scenes::RegisterAll(*engine_);
    return engine_->LoadSceneNow("_FirstScene") != nullptr;
}

bool Game::Screenshot(const std::string& file) {
    engine::Engine::Scope scope(*engine_);
    auto frame = engine_->Service<render::Renderer>().CaptureFrame();
    if (!frame) {
        engine::LogError("screenshot: no frame to capture");
        return false;
    }
    return render::SavePng(*frame, file);
}

}  // namespace app
