// A load generator for snowvault-server: N simulated game clients on one thread (epoll), each
// with one keep-alive connection for its calls and two for its long polls, plus a UDP socket
// for the relay. Clients play in pairs, cycle after cycle: both sign in, the host creates a
// private lobby, the guest joins it by room code, all four polls follow the lobby's events, the
// host takes a relay allocation and its join code, the guest joins the allocation, both bind on
// the relay, the guest leaves and the host deletes the lobby; then both think, and start again.
//
//   load::ServerProcess node;   // the real snowvault-server binary, its RSS read from /proc
//   node.Start(path, {"--quiet"});
//   load::Report r = load::Run({.clients = 1000, .seconds = 20}, {node.endpoint()});
#pragma once
#include <netinet/in.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace load {

struct Endpoint {
    uint16_t httpPort = 0;   // on 127.0.0.1
    uint16_t relayPort = 0;  // UDP, on 127.0.0.1
};

// One snowvault-server child process with its admin hooks on, on free ports.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    // Starts `binary --port 0 --relay-port 0 --admin` plus `extra`, and lifts every limit a
    // crowd on one address would hit (connection caps, rate limits); false when it did not come up.
    bool Start(const std::string& binary, const std::vector<std::string>& extra);
    Endpoint endpoint() const { return endpoint_; }
    // Peak resident set of the server so far (VmHWM), in MB; -1 when unknown.
    double PeakRssMb() const;
    // SIGTERM, then waits for it.
    void Stop();

private:
    pid_t pid_ = -1;
    Endpoint endpoint_;
};

struct Options {
    int clients = 1000;   // rounded down to pairs
    int seconds = 20;     // how long cycles are started
    int thinkMs = 500;    // pause between a client's cycles
    int pollWaitMs = 25000;  // waitMs of the events requests
};

// Latencies of one kind of call, in milliseconds.
struct Operation {
    std::string name;
    size_t count = 0, failures = 0;
    double p50 = 0, p99 = 0, max = 0;
};

struct Report {
    std::vector<Operation> operations;  // sign-in, create, join, leave, delete, relay calls, relay bind
    size_t requests = 0;        // HTTP answers received, polls included
    size_t polls = 0;           // events answers
    size_t busyPolls = 0;       // events answers that asked to poll again later
    size_t failures = 0;        // every failed call, poll or bind
    size_t cycles = 0;          // pair cycles finished
    double seconds = 0;         // measured time
    double slowestMs = 0;       // the slowest call that is not a long poll
    std::vector<std::string> failureSamples;  // the first few, for the log
    const Operation* Find(const std::string& name) const;
};

// 127.0.0.1:`port`.
sockaddr_in Loopback(uint16_t port);

// A "kB" field of /proc/<pid>/status ("self" for this process) in MB, e.g. "VmRSS"; -1 when unknown.
double ProcStatusMb(const std::string& pid, const char* field);

// Runs the clients against `nodes` (client i talks to node i % nodes.size(); a pair's guest
// talks to the other node when there are two) and reports.
Report Run(const Options& options, const std::vector<Endpoint>& nodes);

}  // namespace load
