// The front door of the HTTP API. It owns the public TCP port: every connection is read here, on
// one thread that waits on all of them at once, until its whole request (head and body) is in;
// only then is the request handed to the API's workers over loopback, and their answer is passed
// back. A client that trickles its request, or sends none, costs a socket, never a worker, and is
// dropped when its time is up; an address may hold only so many connections at once.
//
// An events request (a lobby's long poll) is asked of the workers without a wait; while it has
// nothing new, the gate parks it on its socket and asks again when the lobby changes
// (LobbyChanged), so waiting pollers cost no worker either.
//
// Client connections stay open between requests (an idle one is closed after the read timeout);
// a worker connection serves one request at a time and, once its answer is through, goes back to
// a pool that the next request of any client reuses, so idle clients never sit on workers. The
// pool is capped below the worker count; requests beyond it wait in the gate, not in a queue of
// fresh loopback connections.
//
// Failures the gate answers itself use the API's failure form, {"reason","message"}, with the
// reasons kHttp* of platform/online/reasons.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/log.h"
#include "server/settings.h"

namespace server {

// Header names the gate puts on every request it forwards (and strips from what clients send):
// the client's address, and the secret that shows the request came through the gate.
inline constexpr const char* kGatePeerHeader = "X-Snowvault-Peer";
inline constexpr const char* kGateSecretHeader = "X-Snowvault-Gate";
// Put on an events request the gate asks again after its lobby changed: the same call, so it is
// not counted against the caller's rate or armed faults a second time.
inline constexpr const char* kGateRepollHeader = "X-Snowvault-Repoll";

class HttpGate {
public:
    HttpGate(std::shared_ptr<SettingsHub> settings, std::shared_ptr<Logger> log);
    ~HttpGate();
    HttpGate(const HttpGate&) = delete;
    HttpGate& operator=(const HttpGate&) = delete;

    // Listens on dotted IPv4 `host`, `port` (0 = any free port); false (logged) on failure.
    bool Bind(const std::string& host, uint16_t port);
    uint16_t port() const { return port_; }
    // Starts serving: complete requests go to 127.0.0.1:`upstreamPort` carrying `secret`, over
    // at most `maxUpstreams` connections kept open for reuse (more requests wait their turn).
    void Run(uint16_t upstreamPort, std::string secret, size_t maxUpstreams);
    // Stops serving and closes every connection; idempotent.
    void Stop();
    // Wakes the events requests parked on that lobby; any thread, cheap, never blocks on the loop.
    void LobbyChanged(const std::string& lobbyId);
    // Events requests parked right now (each holds a socket, no worker).
    size_t parkedPolls() const { return parked_.load(); }

private:
    struct Loop;
    std::shared_ptr<SettingsHub> settings_;
    std::shared_ptr<Logger> log_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex changedMutex_;
    std::vector<std::string> changed_;  // lobbies changed since the loop last looked
    std::atomic<size_t> parked_{0};
    std::thread thread_;
};

}  // namespace server
