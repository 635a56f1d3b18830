#include "server/server.h"

#include <httplib.h>

#include <chrono>

#include "server/http_gate.h"
#include "server/memory_lobby_store.h"
#include "server/security.h"

namespace server {

namespace {
constexpr size_t kReservedWorkers = 8;  // workers never taken by waiting event requests
constexpr auto kLobbySweepEvery = std::chrono::seconds(1);
constexpr int kMaintenanceEveryTicks = 5;  // sessions and idle rate buckets, every 5 s
constexpr int64_t kIdleBucketMs = 3600 * 1000;
}  // namespace

Server::Server(ServerOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = std::make_shared<SystemClock>();
    if (!options_.log) options_.log = std::make_shared<Logger>();
    if (options_.httpThreads < kReservedWorkers + 4) options_.httpThreads = kReservedWorkers + 4;
}

Server::~Server() { Stop(); }

bool Server::Start() {
    if (started_) return true;
    auto log = options_.log;
    if (!InitSecurity()) {
        log->Error("libsodium could not initialise");
        return false;
    }
    storage_ = Storage::Open(options_.dbPath, log);
    if (!storage_) return false;

    relay_ = std::make_unique<RelayServer>(log);
    if (!relay_->Bind(options_.bindHost, options_.relayPort)) return false;

    ctx_ = std::make_shared<ApiContext>();
    ctx_->clock = options_.clock;
    ctx_->settings = std::make_shared<SettingsHub>(options_.settings);
    ctx_->log = log;
    ctx_->sessions = std::make_shared<MemorySessionStore>(ctx_->clock, ctx_->settings);
    // Events requests the front door cannot park wait in a worker: at most half the front
    // door's worker connections, so calls always have some.
    ctx_->lobbies = std::make_shared<MemoryLobbyStore>(ctx_->clock, ctx_->settings, log,
                                                       (options_.httpThreads - kReservedWorkers) / 2);
    std::string publicHost = options_.publicHost;
    if (publicHost.empty()) publicHost = options_.bindHost == "0.0.0.0" ? "127.0.0.1" : options_.bindHost;
    auto relayState = std::make_shared<RelayState>(ctx_->clock, ctx_->settings, log, publicHost, relay_->port());
    ctx_->relay = relayState;
    ctx_->games = std::make_shared<GameStore>(storage_->handle(), ctx_->clock, log);

    // The workers only ever see whole requests from the front door (server/http_gate.h), so their
    // own read timeout can be short; the front door keeps a few of their connections for reuse.
    http_ = std::make_unique<httplib::Server>();
    size_t threads = options_.httpThreads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(options_.settings.maxRequestBodyBytes);
    http_->set_keep_alive_max_count(1000000);
    http_->set_keep_alive_timeout(30);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(10, 0);
    http_->set_tcp_nodelay(true);
    ctx_->gateSecret = RandomToken(24);
    RegisterApi(*http_, ctx_, options_.admin);
    int workersPort = http_->bind_to_any_port("127.0.0.1");
    if (workersPort <= 0) {
        log->Error("cannot bind the HTTP workers on loopback");
        return false;
    }
    gate_ = std::make_unique<HttpGate>(ctx_->settings, log);
    if (!gate_->Bind(options_.bindHost, options_.httpPort)) return false;
    httpPort_ = gate_->port();
    HttpGate* gate = gate_.get();
    ctx_->lobbies->SetChangeListener([gate](const std::string& lobbyId) { gate->LobbyChanged(lobbyId); });
    ctx_->parkedPolls = [gate] { return gate->parkedPolls(); };
    relay_->Run(relayState);
    stopping_ = false;
    maintenance_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(maintenanceMutex_);
        // Lobbies each second: a parked events request hears of its lobby timing out through the
        // sweep's deletion (the sweep visits only what is due, so this is cheap).
        for (int tick = 1; !maintenanceWake_.wait_for(lock, kLobbySweepEvery, [this] { return stopping_; }); ++tick) {
            ctx_->lobbies->Sweep();
            if (tick % kMaintenanceEveryTicks) continue;
            ctx_->sessions->Sweep();
            ctx_->limiter->Forget(ctx_->clock->NowMs(), kIdleBucketMs);
        }
    });
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that is already running: wait for the accept loop.
    for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gate_->Run(uint16_t(workersPort), ctx_->gateSecret, options_.httpThreads - kReservedWorkers);
    started_ = true;
    log->Info("snowvault-server: http on " + options_.bindHost + ":" + std::to_string(httpPort_) + ", relay on udp " +
              options_.bindHost + ":" + std::to_string(relay_->port()) + (options_.admin ? ", admin hooks on" : ""));
    return true;
}

void Server::Stop() {
    {
        std::lock_guard<std::mutex> lock(maintenanceMutex_);
        stopping_ = true;
    }
    maintenanceWake_.notify_all();
    if (maintenance_.joinable()) maintenance_.join();
    if (ctx_ && ctx_->lobbies) {
        ctx_->lobbies->SetChangeListener(nullptr);
        ctx_->lobbies->Shutdown();  // waiting event requests answer now
    }
    if (gate_) gate_->Stop();
    if (http_) http_->stop();
    if (httpThread_.joinable()) httpThread_.join();
    if (relay_) relay_->Stop();
    started_ = false;
}

}  // namespace server
