#include "services/FirebaseConnection.h"

#include "platform/sdk/analytics.h"

namespace {
// Clears the flag however the check ends: answer, exception, or the task torn down unfinished.
struct ConnectingGuard {
    bool& flag;
    ~ConnectingGuard() { flag = false; }
};
}  // namespace

engine::Task<bool> FirebaseConnection::CheckConnectionAsync() {
    while (connecting) co_await engine::Yield{};
    if (connected) co_return true;
    connecting = true;
    bool available = false;
    {
        ConnectingGuard guard{connecting};
        available = co_await engine_.Service<sdk::Analytics>().CheckAndFixDependenciesAsync();
    }
    connected = available;
    co_return connected;
}
