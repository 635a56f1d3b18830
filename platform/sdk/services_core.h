// The online services core stand-in (one per engine: engine.Service<sdk::ServicesCore>()): the
// SDK that other online SDKs are set up on, initialised once with an environment name. The
// initialisation is a task that ends on a later frame; settings make it fail, or make starting it
// throw, so tests can drive both paths.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/task.h"

namespace sdk {

struct InitializationOptions {
    std::string environmentName = "production";
};

struct ServicesCoreSettings {
    bool throwOnStart = false;  // InitializeAsync throws before any task exists
    bool failTask = false;      // the task ends with an error
};

class ServicesCore {
  public:
    explicit ServicesCore(engine::Engine& engine);

    ServicesCoreSettings& settings() { return settings_; }

    // Starts the initialisation; the task ends on a later frame and throws when it failed.
    // Throws std::runtime_error at once when the settings say so.
    engine::Task<> InitializeAsync(const InitializationOptions& options);

    bool initialized() const { return initialized_; }
    // The environment of the last initialisation that succeeded.
    const std::string& environmentName() const { return environment_; }
    int initializations() const { return initializations_; }

  private:
    engine::Task<> Run(InitializationOptions options);

    ServicesCoreSettings settings_;
    bool initialized_ = false;
    std::string environment_;
    int initializations_ = 0;
};

}  // namespace sdk
