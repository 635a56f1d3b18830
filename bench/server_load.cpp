/*
 * Plays a crowd of game clients against a running server from one thread and measures how long its
 * answers take. Run builds the clients, groups them in pairs and drives them all from one epoll
 * loop with a timer queue, so callbacks never run in parallel and the shared Loop needs no locks.
 * Each Pair chains its steps through callbacks, from sign-in over lobby and relay to delete and a
 * pause, while two long polls per client follow the lobby. Latencies and failures gather in Loop
 * and become the Report at the end. ServerProcess supplies the server: its Start must succeed
 * first, because it learns the ports that the clients connect to.
 */
#include "server_load.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <queue>

#include "platform/online/relay_wire.h"
#include "server/security.h"

// Handed to posix_spawn so the server inherits this process's environment.
extern char** environ;

namespace load {

namespace {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;
namespace relay = online::relay;

// Keeps fractions, and goes negative when b lies before a, as for a timer that is already overdue.
double MsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A blocking request on a fresh connection, for set-up calls only.
bool PostOnce(uint16_t port, const std::string& path, const std::string& body) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = Loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    // "Connection: close" is what ends the read loop below: it collects bytes until the server
    // closes, with no need to parse a length.
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                      "application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // A short send counts as failure. MSG_NOSIGNAL turns a closed peer into an error return, where
    // a SIGPIPE would end the program.
    bool ok = ::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == ssize_t(req.size());
    std::string answer;
    char buf[4096];
    for (ssize_t n; ok && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, size_t(n));
    ::close(fd);
    return ok && answer.rfind("HTTP/1.1 200", 0) == 0;
}

// Calls and their latencies; the names are what the report prints.
enum Op { kSignIn, kCreate, kJoin, kLeave, kDelete, kAllocate, kJoinCode, kRelayJoin, kRelayBind, kOpCount };
// The order must match Op, whose values index this table as well as the latencies and failure
// counts. The benchmark's verdict looks up "join" by this text.
const char* const kOpNames[kOpCount] = {"sign-in", "create", "join", "leave", "delete",
                                        "allocate", "join code", "relay join", "relay bind"};

struct Loop;

// Something epoll reports on.
struct Watched {
    virtual ~Watched() = default;
    virtual void OnEvents(uint32_t events) = 0;
};

using Answer = std::function<void(int status, const std::string& body)>;

// One keep-alive HTTP/1.1 connection; one request at a time. It reconnects on the next request
// after the server closed it.
struct Connection : Watched {
    Loop& loop;
    Endpoint node;
    int fd = -1;
    // `out` holds the whole current request and `in` the answer bytes not yet consumed, since
    // either may take several wake-ups to pass.
    std::string out, in;
    size_t written = 0;
    // `busy` means a callback is still owed. It goes false just before `done` is called.
    bool busy = false, longPoll = false;
    // Taken before a reconnect, so the time to connect counts as part of the call.
    SteadyClock::time_point sent;
    Answer done;
    Connection(Loop& l, Endpoint n) : loop(l), node(n) {}
    ~Connection() override { Close(); }
    void Send(const std::string& method, const std::string& path, const std::string& token, const std::string& body,
              bool poll, Answer then);
    void OnEvents(uint32_t events) override;
    void Fail(const std::string& why);
    void Close();
    void Arm();
};

struct Client;

// The UDP socket a client binds on the relay with.
struct RelaySocket : Watched {
    Client& client;
    int fd = -1;
    explicit RelaySocket(Client& c);
    ~RelaySocket() override { if (fd >= 0) ::close(fd); }
    void OnEvents(uint32_t events) override;
};

struct Client {
    Loop& loop;
    int index;
    Endpoint node;
    std::string secret, token, playerId;
    // A long poll occupies its connection until the server answers, so the two polls and the
    // ordinary calls each need their own.
    std::unique_ptr<Connection> calls, polls[2];
    std::unique_ptr<RelaySocket> udp;
    // The lobby its polls follow (empty: none), and the version each poll holds.
    std::string lobbyId;
    uint64_t pollVersion[2] = {0, 0};
    std::string pollLobby[2];
    // A bind waiting for its BindOk.
    uint64_t bindSerial = 0;
    SteadyClock::time_point bindSent;
    // Set while a bind is unanswered. The relay's answer and the 2 s timer both look here, and
    // whichever comes first takes it, so the callback runs once.
    std::function<void(bool)> bindDone;
    Client(Loop& l, int i, Endpoint n);
    void Call(Op op, const std::string& method, const std::string& path, const std::string& body,
              std::function<void(const json&)> then);
    void FollowLobby(const std::string& id);
    void Poll(int k);
    void Bind(const json& grant, std::function<void(bool)> then);
};

struct Loop {
    int epoll = -1;
    bool running = true;  // cycles still being started
    Options options;
    Report report;
    std::vector<double> latencies[kOpCount];
    size_t opFailures[kOpCount] = {};
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<Connection*> inFlight;  // swept for calls that take too long
    using Timer = std::pair<SteadyClock::time_point, std::function<void()>>;
    // std::priority_queue puts the largest element on top. Comparing with ">" turns that around,
    // so the earliest timer comes first.
    struct Later {
        bool operator()(const Timer& a, const Timer& b) const { return a.first > b.first; }
    };
    std::priority_queue<Timer, std::vector<Timer>, Later> timers;

    // The function runs from the loop in Run, not before its time but possibly a little after it.
    // Whatever it captures must live until then.
    void After(int ms, std::function<void()> fn) {
        timers.push({SteadyClock::now() + std::chrono::milliseconds(ms), std::move(fn)});
    }
    // All failures are counted, but only the first eight texts are kept, so a broken server cannot
    // flood the report.
    void Failure(const std::string& what) {
        ++report.failures;
        if (report.failureSamples.size() < 8) report.failureSamples.push_back(what);
    }
    // Epoll keeps the bare pointer and Run casts it back to Watched*, so it must be stored as that
    // type, and the object must outlive the registration.
    void Watch(int fd, Watched* w, uint32_t events, bool add) {
        epoll_event e{};
        e.events = events;
        e.data.ptr = w;
        epoll_ctl(epoll, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &e);
    }
};

// Asks for EPOLLOUT only while part of the request is unsent. A connected socket is nearly always
// writable, so asking for it all the time would wake the loop without end.
void Connection::Arm() { loop.Watch(fd, this, EPOLLIN | EPOLLRDHUP | (written < out.size() ? EPOLLOUT : 0u), false); }

// May be called twice; the second call does nothing. It leaves `busy` and `done` alone, so a
// caller that still owes an answer must give it.
void Connection::Close() {
    if (fd < 0) return;
    epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    fd = -1;
    // Half an answer from the old connection must not be parsed as the start of the next one.
    in.clear();
}

// The caller must wait until `busy` is false, since the request text and callback are overwritten.
// Nothing is written here: OnEvents sends once the socket is writable.
void Connection::Send(const std::string& method, const std::string& path, const std::string& token,
                      const std::string& body, bool poll, Answer then) {
    out = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.empty()) out += "Authorization: Bearer " + token + "\r\n";
    if (!body.empty()) out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    written = 0;
    busy = true;
    longPoll = poll;
    done = std::move(then);
    sent = SteadyClock::now();
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in to = Loopback(node.httpPort);
        // A non-blocking connect normally reports EINPROGRESS and completes later. Any other error
        // goes to Fail, so the callback can run before Send returns.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 && errno != EINPROGRESS)
            return Fail(std::string("connect: ") + std::strerror(errno));
        loop.Watch(fd, this, EPOLLIN | EPOLLOUT | EPOLLRDHUP, true);
        return;  // written once the connection is up
    }
    Arm();
}

// An idle connection is just closed, and the next Send reconnects. A busy one gets status -1 with
// the reason as its text.
void Connection::Fail(const std::string& why) {
    Close();
    if (!busy) return;
    // State is cleared before the callback runs, because the callback may start the next request
    // on this same connection.
    busy = false;
    Answer then = std::move(done);
    then(-1, why);
}

// Sends what is left of the request, then reads what has come of the answer. Answers may arrive in
// pieces, so it returns and waits for more until head and body are complete.
void Connection::OnEvents(uint32_t events) {
    if ((events & EPOLLOUT) && written < out.size()) {
        ssize_t n = ::send(fd, out.data() + written, out.size() - written, MSG_NOSIGNAL);
        // A connect still under way answers ENOTCONN or EAGAIN: the write waits for the next wake.
        if (n < 0 && errno != EAGAIN && errno != EINPROGRESS && errno != ENOTCONN) return Fail(std::string("send: ") + std::strerror(errno));
        if (n > 0) written += size_t(n);
        // The request is out, so this drops EPOLLOUT again.
        if (written == out.size()) Arm();
    }
    if (!(events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) return;
    char buf[16384];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // A read of 0 is the server closing. Between calls that is normal for keep-alive and reports
    // no failure.
    if (n <= 0) return Fail(busy ? "the server closed the connection during a call" : "");
    in.append(buf, size_t(n));
    size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string::npos) return;
    // The body is measured by Content-Length alone; a head without one is taken to have an empty
    // body.
    size_t length = 0;
    // `at` stands on the line break before a header. It starts at the end of the status line and
    // stops at `headEnd`, where the last header ends.
    for (size_t at = in.find("\r\n"); at < headEnd;) {
        size_t next = in.find("\r\n", at + 2);
        // at + 2 skips the line break, and 15 more characters skip the header's name and colon, so
        // the number is read from at + 17.
        if (strncasecmp(in.data() + at + 2, "Content-Length:", 15) == 0) length = std::strtoul(in.c_str() + at + 17, nullptr, 10);
        at = next;
    }
    if (in.size() < headEnd + 4 + length) return;
    // "HTTP/1.1 " has 9 characters, so in "HTTP/1.1 200 OK" the number starts at index 9.
    int status = std::atoi(in.c_str() + 9);
    std::string body = in.substr(headEnd + 4, length);
    bool closing = in.substr(0, headEnd).find("Connection: close") != std::string::npos;
    in.erase(0, headEnd + 4 + length);
    // Comes after the body was copied out, since Close empties `in`, and before the callback, so
    // that a request made there opens a new connection.
    if (closing) Close();
    ++loop.report.requests;
    if (!busy) return;
    busy = false;
    Answer then = std::move(done);
    then(status, body);
}

// Port 0 lets the kernel pick the port. The socket serves all the client's binds and stays
// registered until the client goes.
RelaySocket::RelaySocket(Client& c) : client(c) {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    client.loop.Watch(fd, this, EPOLLIN, true);
}

// Reads until the socket is empty, as several datagrams may wait behind one event. Those that do
// not parse, or come with no bind waiting, are dropped.
void RelaySocket::OnEvents(uint32_t) {
    uint8_t buf[2048];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
        auto c = relay::ParseControl({buf, size_t(n)});
        if (!c || !client.bindDone) continue;
        bool ok = c->type == relay::MessageType::BindOk;
        if (!ok && c->type != relay::MessageType::Error) continue;  // peer notices
        // Only successful binds add a latency; refused ones show up as failures.
        if (ok) client.loop.latencies[kRelayBind].push_back(MsBetween(client.bindSent, SteadyClock::now()));
        auto then = std::move(client.bindDone);
        // A moved-from std::function has no specified state, so it is emptied explicitly. The test
        // for a waiting bind relies on that.
        client.bindDone = nullptr;
        then(ok);
    }
}

Client::Client(Loop& l, int i, Endpoint n) : loop(l), index(i), node(n) {
    // Derived from the index, so a client keeps its identity over all its sign-ins.
    // "load-client-0" has 13 characters and gets "-x" fourteen times, ending at 41.
    secret = "load-client-" + std::to_string(i);
    while (secret.size() < 40) secret += "-x";
    calls = std::make_unique<Connection>(l, n);
    for (auto& p : polls) p = std::make_unique<Connection>(l, n);
    udp = std::make_unique<RelaySocket>(*this);
}

// Sends one timed request and hands `then` the parsed answer, or a null value on failure, so
// callers test is_null() and need not know the status.
void Client::Call(Op op, const std::string& method, const std::string& path, const std::string& body,
                  std::function<void(const json&)> then) {
    // Listed so that the sweep in Run can time it out. Entries whose call has finished are dropped
    // there.
    loop.inFlight.push_back(calls.get());
    calls->Send(method, path, op == kSignIn ? "" : token, body, false,
                [this, op, then = std::move(then), path](int status, const std::string& text) {
                    double ms = MsBetween(calls->sent, SteadyClock::now());
                    json answer = json::parse(text, nullptr, false);
                    // Connection::Fail arrives here as status -1, so lost connections and timeouts
                    // are counted like refusals by the server.
                    if (status != 200 || answer.is_discarded()) {
                        ++loop.opFailures[op];
                        loop.Failure(std::string(kOpNames[op]) + " " + path + ": " + std::to_string(status) + " " + text);
                        // Failed calls keep their time in the figures, so a call that timed out
                        // after 10 s shows in the maximum.
                        loop.latencies[op].push_back(ms);
                        return then(json());  // the cycle ends; the pair starts over after a pause
                    }
                    loop.latencies[op].push_back(ms);
                    then(answer);
                });
}

// Starts only idle polls. A busy one is still waiting on an earlier lobby and picks up the new id
// when its answer comes, because it then calls Poll again.
void Client::FollowLobby(const std::string& id) {
    lobbyId = id;
    for (int k = 0; k < 2; ++k)
        if (!polls[k]->busy) Poll(k);
}

// Each answer leads to the next poll, so a poll goes on by itself until `lobbyId` is empty.
void Client::Poll(int k) {
    if (lobbyId.empty()) return;
    // Versions belong to one lobby, so a change of lobby starts again from 0.
    if (pollLobby[k] != lobbyId) {
        pollLobby[k] = lobbyId;
        pollVersion[k] = 0;
    }
    // The callback keeps its own copy, to tell an answer about the lobby it asked for from one
    // that arrives after the client moved on.
    std::string lobby = lobbyId;
    polls[k]->Send("GET",
                   "/v1/lobbies/" + lobby + "/events?since=" + std::to_string(pollVersion[k]) +
                       "&waitMs=" + std::to_string(loop.options.pollWaitMs),
                   token, "", true, [this, k, lobby](int status, const std::string& text) {
                       ++loop.report.polls;
                       const bool current = lobby == lobbyId;
                       json answer = json::parse(text, nullptr, false);
                       if (status != 200 || answer.is_discarded()) {
                           // After leaving or deleting, the lobby's polls end with a refusal.
                           if (current) loop.Failure("events: " + std::to_string(status) + " " + text);
                           // The 200 ms pause keeps a failing server from being asked again in a
                           // tight loop.
                           if (current) return loop.After(200, [this, k] { Poll(k); });
                       } else if (current) {
                           // An answer without a version keeps the old one, so the next poll asks
                           // from the same point.
                           pollVersion[k] = answer.value("version", pollVersion[k]);
                           if (int64_t later = answer.value("retryAfterMs", int64_t(0)); later > 0) {
                               ++loop.report.busyPolls;
                               // FollowLobby may have started this poll again during the wait, and
                               // a connection carries one request at a time, hence the second look
                               // at `busy`.
                               return loop.After(int(later), [this, k] { if (!polls[k]->busy) Poll(k); });
                           }
                       }
                       Poll(k);
                   });
}

void Client::Bind(const json& grant, std::function<void(bool)> then) {
    const json& sd = grant["serverData"];
    relay::AllocationId id{};
    relay::Key key{};
    auto idBytes = server::FromHex(sd.value("allocationId", ""));
    auto keyBytes = server::FromBase64Url(sd.value("key", ""));
    // A grant that does not decode to the exact sizes fails at once, without a datagram. The
    // callback then runs before Bind returns.
    if (!idBytes || !keyBytes || idBytes->size() != id.size() || keyBytes->size() != key.size()) return then(false);
    std::copy(idBytes->begin(), idBytes->end(), id.begin());
    std::copy(keyBytes->begin(), keyBytes->end(), key.begin());
    auto role = sd.value("role", "") == "host" ? relay::Role::Host : relay::Role::Joiner;
    // The serial gives each of a client's binds a new nonce, and the index keeps clients apart:
    // client 3 starts at 3,000,000,001.
    auto d = relay::MakeBind(key, id, role, ++bindSerial + uint64_t(index) * 1000000000ULL);
    sockaddr_in to = Loopback(uint16_t(sd.value("port", 0)));
    bindSent = SteadyClock::now();
    bindDone = std::move(then);
    ::sendto(udp->fd, d.bytes.data(), d.size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    uint64_t serial = bindSerial;
    // The serial ties this timer to its own bind. If that one was answered and a later one is
    // waiting, the numbers differ and the later one is left alone.
    loop.After(2000, [this, serial] {
        if (bindSerial != serial || !bindDone) return;
        ++loop.opFailures[kRelayBind];
        auto done = std::move(bindDone);
        bindDone = nullptr;
        done(false);
    });
}

// One host and one guest going through cycles together.
struct Pair {
    Loop& loop;
    Client& host;
    Client& guest;
    // Binds of the current cycle that have not reported yet; the one that brings it to zero moves
    // the cycle on.
    int pendingBinds = 0;
    Pair(Loop& l, Client& h, Client& g) : loop(l), host(h), guest(g) {}

    void Cycle() {
        if (!loop.running) return;
        // Strictly one after the other: the guest signs in once the host has its token, and Create
        // needs both.
        SignIn(host, [this] { SignIn(guest, [this] { Create(); }); });
    }
    // Both good and failed cycles end here. Clearing the lobby ids ends the polls, and the timer
    // starts the next cycle.
    void Pause() {
        host.lobbyId.clear();
        guest.lobbyId.clear();
        loop.After(loop.options.thinkMs, [this] { Cycle(); });
    }
    void SignIn(Client& c, std::function<void()> next) {
        // `c` is captured by reference, which holds because Loop owns the clients for the whole
        // run.
        c.Call(kSignIn, "POST", "/v1/auth/anonymous", json{{"deviceSecret", c.secret}}.dump(),
               [this, &c, next = std::move(next)](const json& a) {
                   if (a.is_null()) return Pause();
                   c.token = a.value("token", "");
                   c.playerId = a.value("playerId", "");
                   next();
               });
    }
    void Create() {
        json body{{"name", "LoadLobby"}, {"maxPlayers", 2}, {"isPrivate", true}};
        host.Call(kCreate, "POST", "/v1/lobbies", body.dump(), [this](const json& lobby) {
            if (lobby.is_null()) return Pause();
            std::string id = lobby.value("id", ""), code = lobby.value("lobbyCode", "");
            // The host follows the lobby before the guest joins, so its polls are already waiting
            // when the join happens.
            host.FollowLobby(id);
            guest.Call(kJoin, "POST", "/v1/lobbies/join", json{{"code", code}}.dump(), [this, id](const json& joined) {
                // The guest never got in, so there is nothing to leave and only the lobby has to
                // go.
                if (joined.is_null()) return Delete(id);
                guest.FollowLobby(id);
                Relay(id);
            });
        });
    }
    // The host allocates and fetches the join code, then the guest joins with it. A failure at any
    // step goes to Leave, so the lobby is still cleaned up. The grant is copied along because the
    // host binds with it last.
    void Relay(const std::string& lobby) {
        host.Call(kAllocate, "POST", "/v1/relay/allocations", json{{"maxConnections", 1}}.dump(),
                  [this, lobby](const json& grant) {
                      if (grant.is_null()) return Leave(lobby);
                      host.Call(kJoinCode, "GET", "/v1/relay/allocations/" + grant.value("allocationId", "") + "/joincode",
                                "", [this, lobby, grant](const json& code) {
                                    if (code.is_null()) return Leave(lobby);
                                    guest.Call(kRelayJoin, "POST", "/v1/relay/join",
                                               json{{"joinCode", code.value("joinCode", "")}}.dump(),
                                               [this, lobby, grant](const json& joined) {
                                                   if (joined.is_null()) return Leave(lobby);
                                                   BindBoth(lobby, grant, joined);
                                               });
                                });
                  });
    }
    void BindBoth(const std::string& lobby, const json& hostGrant, const json& guestGrant) {
        // Set before either bind, because Bind can report failure at once. If the host fails that
        // way the count goes from 2 to 1, and the guest's result brings it to 0, so Leave runs
        // once.
        pendingBinds = 2;
        auto one = [this, lobby](bool ok) {
            if (!ok) {
                loop.Failure("relay bind: no BindOk");
            }
            if (--pendingBinds == 0) Leave(lobby);
        };
        host.Bind(hostGrant, one);
        guest.Bind(guestGrant, one);
    }
    void Leave(const std::string& lobby) {
        guest.Call(kLeave, "DELETE", "/v1/lobbies/" + lobby + "/players/" + guest.playerId, "",
                   [this, lobby](const json&) {
                       // Cleared before the delete, so that the refusal which then ends the
                       // guest's polls is not counted as a failure.
                       guest.lobbyId.clear();
                       Delete(lobby);
                   });
    }
    void Delete(const std::string& lobby) {
        host.Call(kDelete, "DELETE", "/v1/lobbies/" + lobby, "", [this](const json& a) {
            // A cycle counts when its delete succeeds, also if an earlier relay step failed; such
            // failures are counted separately.
            if (!a.is_null()) ++loop.report.cycles;
            Pause();
        });
    }
};

// Sorts the samples in place, so their order in time is lost. With 200 samples, p50 is index 100
// and p99 index 200 * 99 / 100 = 198.
Operation Figures(const char* name, std::vector<double>& ms, size_t failures) {
    Operation o;
    o.name = name;
    o.count = ms.size();
    o.failures = failures;
    if (ms.empty()) return o;
    std::sort(ms.begin(), ms.end());
    o.p50 = ms[ms.size() / 2];
    o.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    o.max = ms.back();
    return o;
}

}  // namespace

// Address and port are put in network byte order. Port 0 is useful for binding, where it means a
// free port.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// The pointer leads into this report's own list, so it must not be used after the report is gone
// or the list changes. Null means no such name.
const Operation* Report::Find(const std::string& name) const {
    for (const Operation& o : operations)
        if (o.name == name) return &o;
    return nullptr;
}

ServerProcess::~ServerProcess() { Stop(); }

// Starts the server on ports it picks itself, learns them from its output and lifts its limits.
// After a false return the child may still run; Stop or the destructor ends it.
bool ServerProcess::Start(const std::string& binary, const std::vector<std::string>& extra) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child. The dup2 action gives it the write end
    // as standard output, and that copy stays open.
    if (::pipe2(out, O_CLOEXEC) < 0) return false;
    std::vector<std::string> args = {binary, "--port", "0", "--relay-port", "0", "--admin"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These point into the strings of `args`, which must stay unchanged until the spawn. The list
    // has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        pid_ = -1;
        return false;
    }
    // It prints "http HOST:PORT" and "relay HOST:PORT" once it serves.
    std::string text;
    char buf[256];
    // Stops once the relay line is complete, since a port cut off in the middle would read as a
    // smaller number. If the child exits early, the read returns 0 and the ports stay 0.
    for (ssize_t n; text.find("relay ") == std::string::npos || text.back() != '\n';) {
        if ((n = ::read(out[0], buf, sizeof buf)) <= 0) break;
        text.append(buf, size_t(n));
    }
    ::close(out[0]);
    auto port = [&](const char* key) -> uint16_t {
        size_t at = text.find(key);
        if (at == std::string::npos) return 0;
        size_t colon = text.find(':', at);
        return colon == std::string::npos ? 0 : uint16_t(std::atoi(text.c_str() + colon + 1));
    };
    endpoint_ = {port("http "), port("relay ")};
    if (!endpoint_.httpPort || !endpoint_.relayPort) return false;
    // The whole crowd comes from one address, so the per-address limits would otherwise refuse
    // most of it.
    json limitsOff{{"maxConnectionsPerAddress", 100000}, {"maxConnections", 100000}, {"requestBurst", 0},
                   {"joinBurst", 0},    {"signInBurst", 0},    {"lobbyCreateBurst", 0},
                   {"relayBurst", 0}};
    return PostOnce(endpoint_.httpPort, "/admin/settings", limitsOff.dump());
}

// The kernel writes these values in kB, so "VmRSS: 204800 kB" gives 200. An unreadable file or a
// missing field gives -1.
double ProcStatusMb(const std::string& pid, const char* field) {
    std::FILE* f = std::fopen(("/proc/" + pid + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    double mb = -1;
    const size_t n = std::strlen(field);
    // The colon must follow directly, so a longer field name that starts the same way does not
    // match.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') mb = std::atof(line + n + 1) / 1024;
    std::fclose(f);
    return mb;
}

// VmHWM is the highest resident size the process has reached, so one reading after the load covers
// all of it.
double ServerProcess::PeakRssMb() const { return pid_ > 0 ? ProcStatusMb(std::to_string(pid_), "VmHWM") : -1; }

// Does nothing when no child is running, so it can be called by hand and again by the destructor.
void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // waitpid gives 0 while the child still runs, so this polls up to 100 times 50 ms, 5 s in all,
    // and ends as soon as the child is reaped.
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(50000);
    // Once the loop has reaped the child this call gives -1, not 0, so the kill is for one that is
    // still running.
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        std::fprintf(stderr, "snowvault-server %d did not stop in 5 s after SIGTERM; killed\n", int(pid_));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

Report Run(const Options& options, const std::vector<Endpoint>& nodes) {
    Loop loop;
    loop.options = options;
    loop.epoll = epoll_create1(EPOLL_CLOEXEC);
    // Clients work in twos: 1,000 make 500 pairs, 7 make 3 pairs, and 1 still makes one pair.
    const int pairs = std::max(1, options.clients / 2);
    // Clients are dealt over the nodes in turn, so `nodes` must not be empty. With two nodes, host
    // and guest of a pair sit on different ones.
    for (int i = 0; i < pairs * 2; ++i)
        loop.clients.push_back(std::make_unique<Client>(loop, i, nodes[size_t(i) % nodes.size()]));
    std::vector<std::unique_ptr<Pair>> all;
    // With 500 pairs and a think time of 1,000 ms, pair 1 starts after 2 ms and pair 499 after 998
    // ms.
    for (int p = 0; p < pairs; ++p) {
        all.push_back(std::make_unique<Pair>(loop, *loop.clients[size_t(2 * p)], *loop.clients[size_t(2 * p + 1)]));
        // Spread the first cycles over a think time so the clients do not move in step.
        loop.After(p * std::max(1, options.thinkMs) / pairs, [pair = all.back().get()] { pair->Cycle(); });
    }
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    auto nextSweep = start;
    std::vector<epoll_event> ready(1024);
    for (;;) {
        auto now = SteadyClock::now();
        if (now >= end) break;
        while (!loop.timers.empty() && loop.timers.top().first <= now) {
            // Taken off the queue before it runs, because the function may add timers and so
            // reorder the queue.
            auto fn = loop.timers.top().second;
            loop.timers.pop();
            fn();
        }
        if (now >= nextSweep) {
            // A call (not a long poll) that takes 10 s is a failure; its connection is dropped.
            nextSweep = now + std::chrono::milliseconds(500);
            std::vector<Connection*> still;
            for (Connection* c : loop.inFlight) {
                if (!c->busy) continue;
                if (MsBetween(c->sent, now) > 10000) c->Fail("no answer in 10 s");
                else still.push_back(c);
            }
            loop.inFlight.swap(still);
        }
        // At most 50 ms, so the end of the run and the sweep are noticed without any traffic. The
        // + 1 rounds up: a timer due in 3.2 ms waits 4, where 3 would wake too early and spin.
        int wait = 50;
        if (!loop.timers.empty())
            wait = std::clamp(int(MsBetween(now, loop.timers.top().first)) + 1, 0, 50);
        int n = epoll_wait(loop.epoll, ready.data(), int(ready.size()), wait);
        // A failed wait gives -1, so the loop body is skipped and the next round tries again.
        for (int i = 0; i < n; ++i) static_cast<Watched*>(ready[size_t(i)].data.ptr)->OnEvents(ready[size_t(i)].events);
    }
    loop.running = false;
    // Calls still waiting at the end count as failed once they have waited a second.
    const auto stop = SteadyClock::now();
    for (Connection* c : loop.inFlight)
        if (c->busy && MsBetween(c->sent, stop) > 1000) loop.Failure("no answer by the end of the run");
    loop.report.seconds = MsBetween(start, SteadyClock::now()) / 1000;
    for (int op = 0; op < kOpCount; ++op) {
        loop.report.operations.push_back(Figures(kOpNames[op], loop.latencies[op], loop.opFailures[op]));
        // Covers the named operations only. Long polls record no latency, so their intended
        // waiting does not count as a slow call.
        loop.report.slowestMs = std::max(loop.report.slowestMs, loop.report.operations.back().max);
    }
    Report report = std::move(loop.report);
    // The order matters: pairs refer to clients, and closing a client's connections still uses the
    // epoll descriptor, so that is closed last.
    all.clear();
    loop.clients.clear();
    ::close(loop.epoll);
    return report;
}

}  // namespace load
