// snowvault-server under load, each against its target in the same run:
// - relay forwarding between two loopback peers, against a bare UDP forwarder written here
//   (target: the relay moves at least half as many datagrams per second);
// - join by room code with 200 live lobbies (target: p99 at most 10 ms);
// - lobby churn on the store: no call above 50 ms and the deleted lobbies' records capped;
// - a crowd of simulated game clients against the real server binary (bench/server_load.h):
//   1,000 clients with join p99 at most 10 ms, no failures, server RSS at most 200 MB and no
//   call above 50 ms. --load_clients=N, --load_seconds=S and --load_think_ms=T change the crowd.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "platform/online/relay_wire.h"
#include "server_load.h"
#include "server/clock.h"
#include "server/memory_lobby_store.h"
#include "server/security.h"
#include "server/server.h"

namespace {

using nlohmann::json;
namespace relay = online::relay;

// The relay and the bare forwarder move windows of this same size, so their rates compare like
// with like. One window is 32 * 200 = 6,400 bytes of payload, far below the buffers that Udp asks
// for.
constexpr int kWindow = 32;          // datagrams in flight per benchmark iteration
constexpr size_t kPayload = 200;     // bytes, a typical game datagram

// A UDP socket on 127.0.0.1 with an ephemeral port.
struct Udp {
    int fd = -1;
    sockaddr_in local{};
    // The port in `local` is still zero at bind, so the kernel picks a free one. The getsockname
    // call then writes the real port back into `local`, which other sockets use as the address to
    // send to.
    Udp() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        // 4 << 20 is 4 MiB per direction. The kernel may grant less, since it applies its own
        // limits to these options.
        int big = 4 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t len = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    }
    ~Udp() { close(fd); }
    void SendTo(const sockaddr_in& to, const void* d, size_t n) {
        sendto(fd, d, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // One datagram, or -1 after `timeoutMs`.
    ssize_t Receive(uint8_t* buf, size_t cap, int timeoutMs) {
        // A timeout (0) and a poll error (negative) both come out as -1, so callers need one check
        // for "nothing arrived".
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return -1;
        return recv(fd, buf, cap, 0);
    }
};

using load::Loopback;

// Sends a window from `from` to `to`, receives it at `at`; answers the datagrams that arrived.
int64_t MoveWindow(Udp& from, const sockaddr_in& to, Udp& at) {
    // Built once and shared by later calls, so the timed loop does not pay for an allocation per
    // window.
    static const std::vector<uint8_t> payload(kPayload, 0x21);
    for (int i = 0; i < kWindow; ++i) from.SendTo(to, payload.data(), payload.size());
    uint8_t buf[2048];
    int64_t got = 0;
    // The first timeout ends the window, so a window with losses costs one wait of 100 ms and not
    // one per missing datagram. If 30 of 32 arrive, the answer is 30 after that single wait.
    for (int i = 0; i < kWindow; ++i) {
        if (at.Receive(buf, sizeof buf, 100) < 0) break;  // lost on the way: counted as not moved
        ++got;
    }
    return got;
}

// The baseline: the least a UDP forwarder can do (receive, send to the fixed other address).
class BareForwarder {
public:
    // The thread starts in the constructor body, when the socket, the target address and the stop
    // flag already exist, because the lambda uses them through `this` at once.
    explicit BareForwarder(sockaddr_in to) : to_(to) {
        thread_ = std::thread([this] {
            uint8_t buf[2048];
            // The 20 ms receive timeout is what lets an idle forwarder see `stop_`. Without it the
            // join in the destructor would wait for a datagram that may not come.
            while (!stop_) {
                ssize_t n = sock_.Receive(buf, sizeof buf, 20);
                if (n > 0) sock_.SendTo(to_, buf, size_t(n));
            }
        });
    }
    // The join has to finish here, before the members are destroyed, since the thread still reads
    // `sock_` until its loop ends.
    ~BareForwarder() {
        stop_ = true;
        thread_.join();
    }
    sockaddr_in address() const { return sock_.local; }

private:
    Udp sock_;
    sockaddr_in to_;
    // Written by the destructor's thread and read by the forwarding thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One server for the whole run, with rate limits out of the way of the load.
server::Server& SharedServer() {
    // Built on the first call, so a run filtered down to other benchmarks does not start it. The
    // relay and join benchmarks then share this instance and whatever state earlier ones left in
    // it.
    static std::unique_ptr<server::Server> s = [] {
        server::ServerOptions o;
        // Port 0 leaves the choice to the system. Callers read the real ports through httpPort()
        // and relayPort().
        o.httpPort = 0;
        o.relayPort = 0;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        o.settings.requestBurst = 0;
        o.settings.joinBurst = 0;
        o.settings.signInBurst = 0;
        o.settings.relayBurst = 0;
        o.settings.lobbyCreateBurst = 0;  // 200 hosts create their lobbies from one address
        o.settings.maxMemberships = 1000;
        auto srv = std::make_unique<server::Server>(o);
        // The benchmarks that call this have nothing to measure without a server, so a failed
        // start ends the whole program.
        if (!srv->Start()) std::abort();
        return srv;
    }();
    return *s;
}

// A blocking client over one kept-alive connection, so the timed calls measure requests and not
// TCP connects.
struct Caller {
    httplib::Client http;
    explicit Caller(uint16_t port) : http("127.0.0.1", port) {
        http.set_keep_alive(true);
        // Without this, Nagle's algorithm could hold back small writes and the wait would show up
        // as server latency.
        http.set_tcp_nodelay(true);
    }
    json Call(const std::string& method, const std::string& path, const std::string& token, const json& body) {
        httplib::Request req;
        req.method = method;
        req.path = path;
        if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
        // A null body means no body and no content type. The GET and DELETE callers pass nullptr
        // for this.
        if (!body.is_null()) {
            req.body = body.dump();
            req.headers.emplace("Content-Type", "application/json");
        }
        auto r = http.send(req);
        // A transport failure gives a null value and an unparsable body gives a discarded one,
        // neither by exception. A test such as contains("id") is false for both.
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    // The secret depends on the name alone, so signing in again under one name presents the same
    // identity. "relay-host" has 10 characters and gets "-bench" five times, which makes exactly
    // 40.
    std::string SignIn(const std::string& name) {
        std::string secret = name;
        while (secret.size() < 40) secret += "-bench";
        return Call("POST", "/v1/auth/anonymous", "", json{{"deviceSecret", secret}})["token"];
    }
};

// Registers the socket with the relay for one side of an allocation. The grant carries the id, key
// and role under "serverData", in the same shape for the host's allocation and the guest's join.
void Bind(Udp& sock, const json& grant, uint16_t relayPort) {
    const json& sd = grant["serverData"];
    relay::AllocationId id{};
    relay::Key key{};
    auto idBytes = server::FromHex(sd["allocationId"].get<std::string>());
    auto keyBytes = server::FromBase64Url(sd["key"].get<std::string>());
    std::copy(idBytes->begin(), idBytes->end(), id.begin());
    std::copy(keyBytes->begin(), keyBytes->end(), key.begin());
    auto role = sd["role"] == "host" ? relay::Role::Host : relay::Role::Joiner;
    // The clock in microseconds gives a bind its nonce without a counter that callers would have
    // to share.
    uint64_t nonce = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count());
    auto d = relay::MakeBind(key, id, role, nonce);
    sock.SendTo(Loopback(relayPort), d.bytes.data(), d.size);
    uint8_t buf[128];
    // Forwarding needs both sides bound, so silence for 2 s ends the program before it could
    // report a rate of zero.
    if (sock.Receive(buf, sizeof buf, 2000) <= 0) std::abort();  // BindOk
}

// The set-up runs before the timed loop and its order matters: the host allocates, the join code
// comes from that allocation, the guest joins with the code, and then both sockets bind.
void BM_RelayForward(benchmark::State& state) {
    server::Server& srv = SharedServer();
    Caller c(srv.httpPort());
    std::string host = c.SignIn("relay-host"), guest = c.SignIn("relay-guest");
    json grant = c.Call("POST", "/v1/relay/allocations", host, json{{"maxConnections", 1}});
    std::string code = c.Call("GET", "/v1/relay/allocations/" + grant["allocationId"].get<std::string>() + "/joincode",
                              host, nullptr)["joinCode"];
    json joined = c.Call("POST", "/v1/relay/join", guest, json{{"joinCode", code}});
    Udp a, b;
    Bind(a, grant, srv.relayPort());
    Bind(b, joined, srv.relayPort());
    uint8_t buf[128];
    // These waits come before timing starts. A control datagram left in b's queue would be counted
    // by the first window as a forwarded one.
    b.Receive(buf, sizeof buf, 100);  // the host's PeerBound notice goes to a; b has none
    a.Receive(buf, sizeof buf, 100);
    sockaddr_in relayAddr = Loopback(srv.relayPort());
    int64_t moved = 0;
    for (auto _ : state) moved += MoveWindow(a, relayAddr, b);
    // This makes the library derive items_per_second, the counter that TargetReporter collects for
    // the ratio.
    state.SetItemsProcessed(moved);
    // Sent minus arrived: 1,000 iterations send 32,000 datagrams, so 31,990 moved means 10 lost.
    state.counters["lost"] = double(state.iterations() * kWindow - moved);
}
// Real time is needed because the forwarding happens on other threads, whose work this thread's
// CPU time would leave out. It also adds "/real_time" to the name, which main() looks up.
BENCHMARK(BM_RelayForward)->UseRealTime();

void BM_BareForward(benchmark::State& state) {
    Udp a, b;
    // Declared after the sockets, so it is destroyed first and its thread has stopped before `b`
    // closes.
    BareForwarder f(b.local);
    int64_t moved = 0;
    for (auto _ : state) moved += MoveWindow(a, f.address(), b);
    state.SetItemsProcessed(moved);
    state.counters["lost"] = double(state.iterations() * kWindow - moved);
}
BENCHMARK(BM_BareForward)->UseRealTime();

// Samples of the latest run of the join benchmark, which empties it before its loop.
std::vector<double> g_joinLatenciesMs;

// Times the join call alone. Each iteration joins a randomly picked lobby and leaves it again, so
// the lobbies keep their size however many iterations run.
void BM_JoinByCode200Lobbies(benchmark::State& state) {
    server::Server& srv = SharedServer();
    Caller c(srv.httpPort());
    std::vector<std::pair<std::string, std::string>> lobbies;  // id, code
    for (int i = 0; i < 200; ++i) {
        std::string host = c.SignIn("join-host-" + std::to_string(i));
        json l = c.Call("POST", "/v1/lobbies", host,
                        json{{"name", "NameLobby" + std::to_string(i)}, {"maxPlayers", 16}, {"isPrivate", true},
                             {"data", {{"PenguinLobby", {{"value", "RELAY"}, {"visibility", "member"}}}}}});
        lobbies.emplace_back(l["id"], l["lobbyCode"]);
    }
    std::vector<std::string> joiners;
    for (int i = 0; i < 64; ++i) joiners.push_back(c.SignIn("joiner-" + std::to_string(i)));
    // A fixed seed gives the same sequence of lobbies in each run, so two runs can be compared.
    std::mt19937 rng(7);
    g_joinLatenciesMs.clear();
    size_t n = 0;
    for (auto _ : state) {
        const auto& [id, code] = lobbies[rng() % lobbies.size()];
        // The 64 joiners take turns: iteration 64 uses joiner 0 again, who has left the earlier
        // lobby by then.
        const std::string& token = joiners[n++ % joiners.size()];
        auto t0 = std::chrono::steady_clock::now();
        json r = c.Call("POST", "/v1/lobbies/join", token, json{{"code", code}});
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        // The library expects seconds here, while the samples and the target are in milliseconds.
        state.SetIterationTime(ms / 1000);
        g_joinLatenciesMs.push_back(ms);
        if (!r.contains("id")) state.SkipWithError("join failed");
        state.PauseTiming();
        // The last entry of "players" is taken as the one who just joined. Without this leave,
        // 2,000 joins over 200 lobbies would add about ten players to each, close to the limit of
        // 16.
        c.Call("DELETE", "/v1/lobbies/" + id + "/players/" + r["players"].back()["id"].get<std::string>(), token, nullptr);
        state.ResumeTiming();
    }
    std::vector<double> sorted = g_joinLatenciesMs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        state.counters["p50_ms"] = sorted[sorted.size() / 2];
        // With 2,000 samples this is index 2000 * 99 / 100 = 1980 of the sorted list, so 19
        // samples lie above it. A single sample gives index 0.
        state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    // Leave the lobbies for the next repetition.
    for (int i = 0; i < 200; ++i) {
        // The hosts' tokens were not kept. Signing in with the same name, and so the same secret,
        // is how a token for the lobby's owner is obtained again.
        std::string host = c.SignIn("join-host-" + std::to_string(i));
        c.Call("DELETE", "/v1/lobbies/" + lobbies[size_t(i)].first, host, nullptr);
    }
}
// A fixed count keeps the p99 resting on 2,000 samples. Manual time makes the library report the
// measured join and not the leave after it.
BENCHMARK(BM_JoinByCode200Lobbies)->UseManualTime()->Iterations(2000);

// Lobby churn straight on the store: one caller creates and deletes lobbies as fast as it can
// while the clock moves 1 ms a round, so deleted lobbies pile up as under a flood of short games
// (past the time tombstones are kept, so their expiry is measured too).
double RssMb() { return load::ProcStatusMb("self", "VmRSS"); }

// A negative maxMs means the benchmark did not run, and main() prints no verdict then.
struct ChurnFigures {
    double p99Ms = -1, maxMs = -1, rssGrowthMb = 0;
    size_t tombstones = 0;
};
ChurnFigures g_churn;

void BM_LobbyChurn(benchmark::State& state) {
    auto clock = std::make_shared<server::ManualClock>();
    auto settings = std::make_shared<server::SettingsHub>();
    server::MemoryLobbyStore store(clock, settings, std::make_shared<server::Logger>(server::LogLevel::Off), 64);
    std::vector<double> ms;
    // Reserved up front so that growing the vector does not disturb the run. Its pages are still
    // touched as it fills, so up to 700,000 * 8 bytes = 5.6 MB of the RSS growth is this vector.
    ms.reserve(size_t(state.max_iterations));
    double rssBefore = RssMb();
    size_t n = 0;
    for (auto _ : state) {
        // Hosts repeat after 1,024 rounds. The name is built before t0, so its cost stays out of
        // the figure.
        std::string host = "churn-host-" + std::to_string(n++ % 1024);
        auto t0 = std::chrono::steady_clock::now();
        auto made = store.Create(host, {});
        // Delete gives something that tests false on success, hence the negation. A failed Create
        // skips the delete.
        bool ok = made.ok() && !store.Delete(host, made.value().id);
        auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("create/delete failed");
            break;
        }
        double took = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
        // 700,000 rounds move the store's time forward by 700 s, without the benchmark having to
        // last that long.
        clock->Advance(1);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        g_churn.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        g_churn.maxMs = ms.back();
    }
    // Read while the store is still alive, so both the record count and the memory figure include
    // what it holds.
    g_churn.tombstones = store.AdminSnapshot()["tombstones"].get<size_t>();
    g_churn.rssGrowthMb = RssMb() - rssBefore;
    state.counters["churn_p99_ms"] = g_churn.p99Ms;
    state.counters["churn_max_ms"] = g_churn.maxMs;
    state.counters["tombstones"] = double(g_churn.tombstones);
    state.counters["rss_growth_mb"] = g_churn.rssGrowthMb;
}
BENCHMARK(BM_LobbyChurn)->UseManualTime()->Iterations(700000);

load::Options g_loadOptions;
// Two flags tell three cases apart: filtered out (neither set), server did not start (only
// `attempted`), and finished (both). main() prints something different for each.
struct LoadFigures {
    bool attempted = false, ran = false;
    load::Report report;
    double rssMb = -1;
};
LoadFigures g_load;

void BM_ServerLoad(benchmark::State& state) {
    for (auto _ : state) {
        // A new process per iteration, so its peak memory belongs to this load alone. Its
        // destructor also stops it when the loop is left early.
        load::ServerProcess node;
        g_load.attempted = true;
        if (!node.Start(SNOWVAULT_SERVER_BINARY, {"--quiet"})) {
            state.SkipWithError("snowvault-server did not start");
            break;
        }
        g_load.report = load::Run(g_loadOptions, {node.endpoint()});
        // The peak has to be read before Stop(), because the process's entry under /proc goes away
        // with it.
        g_load.rssMb = node.PeakRssMb();
        g_load.ran = true;
        state.SetIterationTime(g_load.report.seconds);
        node.Stop();
    }
    const load::Report& r = g_load.report;
    // The floor of 0.001 s keeps the division defined when the load did not run and the report is
    // still empty.
    state.counters["requests_per_s"] = double(r.requests) / std::max(0.001, r.seconds);
    state.counters["failures"] = double(r.failures);
    state.counters["server_rss_mb"] = g_load.rssMb;
}
BENCHMARK(BM_ServerLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void PrintLoad() {
    const load::Report& r = g_load.report;
    std::printf("server load, one node, %d clients for %.0f s (think %d ms): %.0f requests/s, %zu cycles, %zu polls "
                "(%zu told to come back later)\n",
                g_loadOptions.clients, r.seconds, g_loadOptions.thinkMs, double(r.requests) / std::max(0.001, r.seconds),
                r.cycles, r.polls, r.busyPolls);
    for (const load::Operation& o : r.operations)
        std::printf("  %-10s %8zu calls  p50 %7.2f ms  p99 %7.2f ms  max %7.1f ms  %zu failed\n", o.name.c_str(), o.count,
                    o.p50, o.p99, o.max, o.failures);
    for (const std::string& f : r.failureSamples) std::printf("  failure: %s\n", f.c_str());
    const load::Operation* join = r.Find("join");
    double joinP99 = join ? join->p99 : -1;
    // A missing figure must not pass as a good one: no joins at all, or an RSS of -1 because it
    // could not be read, both count as missed.
    bool met = join && join->count > 0 && joinP99 <= 10 && r.failures == 0 && g_load.rssMb >= 0 && g_load.rssMb <= 200 &&
               r.slowestMs <= 50;
    std::printf("server load, one node: %d clients, join p99 %.2f ms (target <= 10 ms), %zu failures (target 0), "
                "server RSS %.0f MB (target <= 200 MB), slowest call %.1f ms (target <= 50 ms): %s\n",
                g_loadOptions.clients, joinP99, r.failures, g_load.rssMb, r.slowestMs, met ? "met" : "MISSED");
}

// Takes this program's own --load_* flags out of argv before the benchmark library sees it.
void TakeLoadFlags(int& argc, char** argv) {
    // Starts at 1 so the program name stays in place. Kept arguments move down over the removed
    // ones.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Matches the flag with its "=", then reads the number: "--load_clients=500" stores 500.
        // Zero, negative numbers and text that is not a number become 1.
        auto value = [&](const char* flag, int& out) {
            std::string prefix = std::string(flag) + "=";
            if (a.rfind(prefix, 0) != 0) return false;
            out = std::max(1, std::atoi(a.c_str() + prefix.size()));
            return true;
        };
        if (value("--load_clients", g_loadOptions.clients) || value("--load_seconds", g_loadOptions.seconds) ||
            value("--load_think_ms", g_loadOptions.thinkMs))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
}

// Collects the figures the targets are judged on, and prints the console report as usual.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    // A later run with the same name replaces the earlier rate, so the verdicts use the last one
    // reported.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[name] = it->second;
            auto p99 = r.counters.find("p99_ms");
            if (p99 != r.counters.end()) joinP99 = p99->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
    double joinP99 = -1;
};

}  // namespace

// The load flags must go first, since the library's check for unrecognized arguments would reject
// them and return 1. Verdicts are only printed: a missed target still exits with 0.
int main(int argc, char** argv) {
    TakeLoadFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto relayRate = reporter.rates.find("BM_RelayForward/real_time");
    auto bareRate = reporter.rates.find("BM_BareForward/real_time");
    // Both rates must be there. With a filter that leaves one benchmark out, the ratio line is
    // skipped.
    if (relayRate != reporter.rates.end() && bareRate != reporter.rates.end() && bareRate->second > 0) {
        double ratio = relayRate->second / bareRate->second;
        std::printf("relay forwarding: %.0f datagrams/s, bare forwarder: %.0f datagrams/s, ratio %.2f (target >= 0.50): %s\n",
                    relayRate->second, bareRate->second, ratio, ratio >= 0.5 ? "met" : "MISSED");
    }
    if (reporter.joinP99 >= 0)
        std::printf("join by code with 200 live lobbies: p99 %.2f ms (target <= 10 ms): %s\n", reporter.joinP99,
                    reporter.joinP99 <= 10 ? "met" : "MISSED");
    if (g_churn.maxMs >= 0) {
        // The churn store ran on a default-made settings hub, so the cap is taken from default
        // settings too.
        size_t cap = server::Settings{}.maxTombstones;
        bool met = g_churn.maxMs <= 50 && g_churn.tombstones <= cap;
        std::printf("lobby churn: p99 %.3f ms, max %.1f ms (target <= 50 ms), %zu tombstones (cap %zu), RSS +%.0f MB: %s\n",
                    g_churn.p99Ms, g_churn.maxMs, g_churn.tombstones, cap, g_churn.rssGrowthMb, met ? "met" : "MISSED");
    }
    if (g_load.ran) PrintLoad();
    else if (g_load.attempted) std::printf("server load, one node: the server did not start: MISSED\n");
    benchmark::Shutdown();
    return 0;
}
