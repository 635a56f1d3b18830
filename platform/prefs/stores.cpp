#include "platform/prefs/stores.h"

#include "platform/engine/engine.h"

namespace prefs {

Stores::Stores(engine::Engine& engine) {
    // Load-time warnings belong to this engine's log even when another engine is current.
    engine::Engine::Scope scope(engine);
    std::error_code ec;
    std::filesystem::create_directories(engine.dataDir(), ec);
    if (ec)
        engine::LogError(engine::Format("Cannot create the data folder {0}: {1}",
                                        engine.dataDir().string(), ec.message()));
    plain_ = std::make_unique<PlainStore>(engine.dataDir());
    secure_ = std::make_unique<SecureStore>(engine.dataDir());
}

Stores* Stores::OfCurrentEngine() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::LogError("Preferences used with no current engine");
        return nullptr;
    }
    return &e->Service<Stores>();
}

}  // namespace prefs
