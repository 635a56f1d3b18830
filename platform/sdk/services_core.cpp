/*
 * Starts a simulated initialisation and publishes its result one yield later.
 */
#include "platform/sdk/services_core.h"

#include <stdexcept>

namespace sdk {

ServicesCore::ServicesCore(engine::Engine& /*engine*/) {}

engine::Task<> ServicesCore::InitializeAsync(const InitializationOptions& options) {
    if (settings_.throwOnStart) throw std::runtime_error("The services core cannot start");
    ++initializations_;
    return Run(options);
}

// The options are taken by value because the coroutine reads them after the yield, when the
// caller's object behind InitializeAsync's reference may be gone.
engine::Task<> ServicesCore::Run(InitializationOptions options) {
    co_await engine::Yield();
    if (settings_.failTask) {
        engine::LogWarning("services core: initialisation failed");
        throw std::runtime_error("The services core initialisation failed");
    }
    initialized_ = true;
    environment_ = options.environmentName;
    engine::LogInfo("services core: initialised for the environment " + environment_);
}

}  // namespace sdk
