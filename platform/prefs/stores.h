// Both preference stores of one engine, opened in its data folder (an engine service).
#pragma once
#include <memory>

#include "platform/prefs/plain_store.h"
#include "platform/prefs/secure_store.h"

namespace engine {
class Engine;
}

namespace prefs {

// Lives as long as its engine, so values set without saving survive scene loads.
class Stores {
  public:
    // Creates engine.dataDir() if missing and loads both stores from it (logging to that engine).
    explicit Stores(engine::Engine& engine);

    PlainStore& plain() { return *plain_; }
    SecureStore& secure() { return *secure_; }

    // The stores of the current engine (made on first use); nullptr, logged, when no engine is
    // current.
    static Stores* OfCurrentEngine();

  private:
    std::unique_ptr<PlainStore> plain_;
    std::unique_ptr<SecureStore> secure_;
};

}  // namespace prefs
