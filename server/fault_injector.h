// Admin/test hook: make the next N calls of an operation fail with a chosen reason.
#pragma once
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/failure.h"

namespace server {

// The operation names the hook accepts (one per API call).
bool IsKnownOperation(const std::string& name);

class FaultInjector {
public:
    // The next `count` calls of `operation` fail with `failure` (count 0 disarms).
    void Arm(const std::string& operation, int count, Failure failure);
    // The failure for this call of `operation`, if one is armed (uses it up).
    std::optional<Failure> Take(const std::string& operation);
    nlohmann::json Snapshot();

private:
    struct Armed {
        int remaining = 0;
        Failure failure;
    };
    std::mutex mutex_;
    std::map<std::string, Armed> armed_;
};

}  // namespace server
