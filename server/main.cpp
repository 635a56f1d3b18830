// snowvault-server: the online back end (sign-in, lobbies, relay).
//   snowvault-server --port P [--relay-port R] [--db FILE] [--admin] [--host ADDR]
//                    [--public-host ADDR] [--quiet]
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/server.h"

namespace {

void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: snowvault-server [--port P] [--relay-port R] [--db FILE] [--admin]\n"
                 "                        [--host ADDR] [--public-host ADDR] [--quiet]\n"
                 "  --port P           HTTP API port (default 7777; 0 = any free port)\n"
                 "  --relay-port R     UDP relay port (default P+1; 0 = any free port)\n"
                 "  --db FILE          SQLite file for leaderboard and cloud saves (default: in memory)\n"
                 "  --admin            enable the admin/test hooks (answered to loopback callers only)\n"
                 "  --host ADDR        IPv4 address to listen on (default 127.0.0.1)\n"
                 "  --public-host ADDR relay address handed to clients (default: the listen address)\n"
                 "  --quiet            log warnings and errors only\n");
}

// The whole text has to be a number: for "80x" strtol stops at the x, so *end is not zero and the
// port is refused. A number too big for a long comes back as the largest long, which the range
// check refuses too. On failure `out` keeps its old value.
bool ParsePort(const char* text, uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = uint16_t(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions o;
    bool relayPortGiven = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it as the next option. A missing
        // value ends the process here with status 2, so callers never get a null pointer.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "snowvault-server: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") {
            if (!ParsePort(value(), o.httpPort)) { std::fprintf(stderr, "snowvault-server: bad --port\n"); return 2; }
        } else if (a == "--relay-port") {
            if (!ParsePort(value(), o.relayPort)) { std::fprintf(stderr, "snowvault-server: bad --relay-port\n"); return 2; }
            relayPortGiven = true;
        } else if (a == "--db") {
            o.dbPath = value();
        } else if (a == "--admin") {
            o.admin = true;
        } else if (a == "--host") {
            o.bindHost = value();
        } else if (a == "--public-host") {
            o.publicHost = value();
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "snowvault-server: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // Settled after the loop because --port may follow --relay-port. Port 7777 gives relay 7778;
    // port 0 and port 65535, which has no successor, give 0, meaning any free port.
    if (!relayPortGiven) o.relayPort = o.httpPort == 0 || o.httpPort == 65535 ? 0 : uint16_t(o.httpPort + 1);
    o.log = std::make_shared<server::Logger>(quiet ? server::LogLevel::Warning : server::LogLevel::Info);

    // Signals are taken by sigwait below, never by a worker thread: block them before any start.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that starts it, so this must come before Start.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed would otherwise end the process; now the write
    // just fails.
    std::signal(SIGPIPE, SIG_IGN);

    // Every player holds a few connections, each a descriptor: take all the process may have.
    rlimit fds{};
    // Raises the soft limit to the hard one. A failure here is not fatal: the server goes on with
    // the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur < fds.rlim_max) {
        fds.rlim_cur = fds.rlim_max;
        setrlimit(RLIMIT_NOFILE, &fds);
    }

    server::Server s(o);
    if (!s.Start()) return 1;
    // Asks the server for the ports, since an option of 0 leaves the choice open until Start. The
    // flush matters when stdout is a pipe, where the lines would otherwise sit in the buffer.
    std::printf("http %s:%u\nrelay %s:%u\n", o.bindHost.c_str(), unsigned(s.httpPort()), o.bindHost.c_str(),
                unsigned(s.relayPort()));
    std::fflush(stdout);
    int sig = 0;
    // A signal that came during Start is still pending, so this returns at once.
    sigwait(&signals, &sig);
    o.log->Info(std::string("snowvault-server: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", shutting down");
    s.Stop();
    o.log->Info("snowvault-server: stopped");
    return 0;
}
