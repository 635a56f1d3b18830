// snowvault-server in one object: the HTTP API on one TCP port and the relay data plane on one
// UDP port, sharing one in-memory state. Tests start it in-process on ephemeral ports.
//
//   server::ServerOptions o;  o.httpPort = 0;  o.relayPort = 0;  o.admin = true;
//   server::Server s(o);
//   if (s.Start()) { ... http://127.0.0.1:s.httpPort() ... udp 127.0.0.1:s.relayPort() ... }
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/api.h"
#include "server/clock.h"
#include "server/log.h"
#include "server/relay_server.h"
#include "server/settings.h"
#include "server/storage.h"

namespace httplib {
class Server;
}

namespace server {

class HttpGate;

struct ServerOptions {
    std::string bindHost = "127.0.0.1";  // dotted IPv4 to listen on (loopback by default)
    uint16_t httpPort = 7777;            // 0 = any free port
    uint16_t relayPort = 7778;           // 0 = any free port
    std::string publicHost;              // relay address put in server data; empty = bindHost
    std::string dbPath;                  // SQLite file; empty = in memory
    bool admin = false;                  // registers the admin/test hooks (loopback only)
    size_t httpThreads = 64;             // HTTP workers; waiting event requests hold one each
    Settings settings;
    std::shared_ptr<Clock> clock;        // null = SystemClock
    std::shared_ptr<Logger> log;         // null = info and above on stderr
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens storage, binds both ports and starts serving; false (logged) when any step fails.
    bool Start();
    // Stops serving and joins every thread; idempotent.
    void Stop();
    uint16_t httpPort() const { return httpPort_; }
    uint16_t relayPort() const { return relay_ ? relay_->port() : 0; }

    // The live state, for in-process tests and benchmarks.
    ApiContext& context() { return *ctx_; }

private:
    ServerOptions options_;
    std::shared_ptr<ApiContext> ctx_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<RelayServer> relay_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<HttpGate> gate_;  // the public port; hands whole requests to http_
    std::thread httpThread_;
    std::thread maintenance_;  // periodic sweeps: expired lobbies, sessions, idle rate buckets
    std::mutex maintenanceMutex_;
    std::condition_variable maintenanceWake_;
    bool stopping_ = false;
    uint16_t httpPort_ = 0;
    bool started_ = false;
};

}  // namespace server
