// The unused network-time probe: one HEAD request with a 3-second time-out, off the main thread.
#include <httplib.h>

#include <thread>

#include "core/DATA.h"
#include "core/DateText.h"

namespace {
// Carries the outcome from the worker thread to the coroutine: lastModified is filled when ok,
// error otherwise.
struct HeadResult {
    bool ok = false;
    std::string lastModified;
    std::string error;
};
}  // namespace

// A detached thread makes the blocking request while the coroutine waits on done; a logged failure
// leaves serverTime as it was.
engine::Task<> DATA::GetNetworkTime() {
    engine::Ref<DATA> self(this);
    if (networkTimeHosts.empty()) {
        engine::LogWarning("Could not fetch network time: no time host is configured");
        co_return;
    }
    std::string host = networkTimeHosts.front();
    engine::TaskCompletionSource<HeadResult> done;
    // Captured by copy, because the detached thread may outlive the coroutine's locals.
    std::thread([host, done]() mutable {
        HeadResult r;
        // An exception leaving a thread's function would end the process, so it becomes an error
        // text.
        try {
            httplib::Client client(host);
            // Connecting and reading have separate limits, so a slow host can take more than 3
            // seconds in all.
            client.set_connection_timeout(3, 0);
            client.set_read_timeout(3, 0);
            auto res = client.Head("/");
            if (!res) {
                r.error = httplib::to_string(res.error());
            } else if (!res->has_header("Last-Modified")) {
                r.error = "the response has no Last-Modified header";
            } else {
                r.ok = true;
                r.lastModified = res->get_header_value("Last-Modified");
            }
        } catch (const std::exception& e) {
            r.error = e.what();
        }
        done.SetResult(r);
    }).detach();
    HeadResult r = co_await done;
    // The component may be destroyed during the wait; serverTime must not be written then.
    if (!self) co_return;
    if (!r.ok) {
        engine::LogWarning("Could not fetch network time: " + r.error);
        co_return;
    }
    auto when = ParseHttpDate(r.lastModified);
    if (!when) {
        engine::LogWarning("Could not fetch network time: unreadable date " + r.lastModified);
        co_return;
    }
    self->serverTime = *when;
    std::time_t t = std::chrono::system_clock::to_time_t(*when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    engine::LogInfo(engine::Format("Fetched network time from {0}: {1}", host, r.lastModified));
    engine::LogInfo(engine::Format("Local time: {0}", date));
}
