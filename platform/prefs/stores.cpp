#include "platform/prefs/stores.h"

#include "platform/engine/engine.h"
#include "platform/prefs/files.h"

namespace prefs {

Stores::Stores(engine::Engine& engine) : engine_(engine) {
    // Load-time warnings belong to this engine's log even when another engine is current.
    engine::Engine::Scope scope(engine);
    std::error_code ec;
    std::filesystem::create_directories(engine.dataDir(), ec);
    if (ec)
        engine::LogError(engine::Format("Cannot create the data folder {0}: {1}",
                                        engine.dataDir().string(), ec.message()));
    RemoveInterruptedWrites(engine.dataDir());
    plain_ = std::make_unique<PlainStore>(engine.dataDir());
    secure_ = std::make_unique<SecureStore>(engine.dataDir());
    // Last of the end-of-frame hooks, so it sees what the others wrote.
    hook_ = engine.AddHook(engine::HookPhase::EndFrame, [this] { FlushAtEndOfFrame(); }, 1000);
}

Stores::~Stores() {
    engine_.RemoveHook(hook_);
    // The engine is going away (the game quits): whatever its last objects wrote is kept.
    Flush();
}

bool Stores::Flush() {
    bool ok = true;
    if (plain_->dirty()) ok = plain_->Save() && ok;
    if (secure_->dirty()) ok = secure_->Save() && ok;
    return ok;
}

void Stores::FlushAtEndOfFrame() {
    if (!plain_->dirty() && !secure_->dirty()) return;
    if (retryIn_ > 0 && --retryIn_ > 0) return;
    retryIn_ = Flush() ? 0 : kRetryFrames;
}

bool Stores::FlushCurrentEngine() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    Stores* s = e ? e->FindService<Stores>() : nullptr;
    return !s || s->Flush();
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
