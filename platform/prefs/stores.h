// Both preference stores of one engine, opened in its data folder (an engine service).
#pragma once
#include <memory>

#include "platform/prefs/plain_store.h"
#include "platform/prefs/secure_store.h"

namespace engine {
class Engine;
}

namespace prefs {

// Lives as long as its engine, so values set without saving survive scene loads. A store that
// changed is written at the end of the frame that changed it, so nothing written is lost to a
// relaunch or a crash after that frame.
class Stores {
  public:
    // Creates engine.dataDir() if missing, removes temp files of interrupted writes, loads both
    // stores from it (logging to that engine) and flushes them at the end of every frame.
    explicit Stores(engine::Engine& engine);
    ~Stores();
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;

    PlainStore& plain() { return *plain_; }
    SecureStore& secure() { return *secure_; }

    // Saves every store with unsaved changes; false (logged) if one could not be written.
    bool Flush();
    // Flush() of the current engine's stores, if they were ever opened (pause, quit, signals).
    static bool FlushCurrentEngine();

    // The stores of the current engine (made on first use); nullptr, logged, when no engine is
    // current.
    static Stores* OfCurrentEngine();

  private:
    // A failed write is retried this many frames later, not every frame (the log would flood).
    static constexpr int kRetryFrames = 120;
    void FlushAtEndOfFrame();

    engine::Engine& engine_;
    int hook_ = 0;
    int retryIn_ = 0;
    std::unique_ptr<PlainStore> plain_;
    std::unique_ptr<SecureStore> secure_;
};

}  // namespace prefs
