#include "server/http_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <deque>
#include <list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/online/reasons.h"
#include "server/gate_framing.h"
#include "server/http_util.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kMaxPendingAnswer = 1 << 20;  // bytes of an answer held for a slow reader
// The workers answer a request within the longest long poll; this only catches a stuck one.
constexpr auto kUpstreamLimit = std::chrono::minutes(2);
// How long a finished worker connection waits for reuse before it is let go (well inside the
// workers' own keep-alive time).
constexpr auto kIdleUpstreamLimit = std::chrono::seconds(20);

int64_t MsSince(Clock::time_point t, Clock::time_point now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole HTTP answer in the API's failure form; the connection closes after it.
std::string FailureAnswer(int reason, const std::string& message) {
    int status = HttpStatusFor(reason);
    std::string body = nlohmann::json{{"reason", reason}, {"message", message}}.dump();
    const char* text = status == 408 ? "Request Timeout" : status == 413 ? "Payload Too Large"
                     : status == 429 ? "Too Many Requests" : status == 431 ? "Request Header Fields Too Large"
                     : status == 503 ? "Service Unavailable" : status == 411 ? "Length Required" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(status) + " " + text + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

Framing FrameRequest(std::string_view in, size_t end, const Settings& s) {
    Framing f;
    f.headBytes = end + 4;
    if (end > s.maxRequestHeadBytes) {
        f.failure = {{online::kHttpHeadTooLarge, "the request head is too large"}};
        return f;
    }
    std::string_view head = in.substr(0, end);
    // Lines end with CRLF only: the workers' reader also ends a line at a lone LF, so a lone LF
    // would let a client put a line past the gate, such as the peer header it strips.
    for (size_t at = head.find_first_of("\r\n"); at != std::string_view::npos; at = head.find_first_of("\r\n", at + 2))
        if (head[at] != '\r' || at + 1 >= head.size() || head[at + 1] != '\n') {
            f.failure = {{online::kHttpBadRequest, "a line of the request head does not end with CRLF"}};
            return f;
        }
    size_t lineEnd = head.find("\r\n");
    f.forwardedHead = std::string(head.substr(0, lineEnd));
    if (f.forwardedHead.size() >= 8 && f.forwardedHead.compare(f.forwardedHead.size() - 8, 8, "HTTP/1.0") == 0)
        f.clientClose = true;
    bool haveLength = false;
    while (lineEnd != std::string_view::npos) {
        size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            f.failure = {{online::kHttpBadRequest, "a header line is malformed"}};
            return f;
        }
        std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Transfer-Encoding")) {
            f.failure = {{online::kHttpBadRequest, "send the body with a Content-Length"}};
            return f;
        }
        if (EqualsNoCase(name, "Content-Length")) {
            size_t n = 0;
            bool digits = !value.empty() && value.size() <= 12;
            for (char c : value) {
                if (c < '0' || c > '9') digits = false;
                n = n * 10 + size_t(c - '0');
            }
            if (!digits || (haveLength && n != f.bodyBytes)) {
                f.failure = {{online::kHttpBadRequest, "the Content-Length is not valid"}};
                return f;
            }
            if (n > s.maxRequestBodyBytes) {
                size_t pathStart = f.forwardedHead.find(' ');
                std::string_view target = pathStart == std::string::npos
                                              ? std::string_view()
                                              : std::string_view(f.forwardedHead).substr(pathStart + 1);
                f.failure = {{BodyTooLargeReason(target), "request body too large"}};
                return f;
            }
            haveLength = true;
            f.bodyBytes = n;
        }
        if (EqualsNoCase(name, "Connection") && EqualsNoCase(value, "close")) f.clientClose = true;
        // The gate decides these for the hop to the workers.
        if (EqualsNoCase(name, "Connection") || EqualsNoCase(name, "Keep-Alive") ||
            EqualsNoCase(name, "Proxy-Connection") || EqualsNoCase(name, kGatePeerHeader) ||
            EqualsNoCase(name, kGateSecretHeader) || EqualsNoCase(name, kGateRepollHeader))
            continue;
        f.forwardedHead += "\r\n";
        f.forwardedHead += line;
    }
    return f;
}

namespace {
bool IsIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
}  // namespace

std::optional<EventsWait> ParseEventsWait(std::string_view line, int64_t longPollMaxMs) {
    constexpr std::string_view kGet = "GET /v1/lobbies/", kEvents = "/events";
    size_t end = line.rfind(' ');
    if (line.rfind(kGet, 0) != 0 || end == std::string_view::npos || end < kGet.size()) return std::nullopt;
    std::string_view target = line.substr(4, end - 4);
    size_t idStart = kGet.size() - 4, idEnd = idStart;
    while (idEnd < target.size() && IsIdChar(target[idEnd])) ++idEnd;
    if (idEnd == idStart || idEnd - idStart > 64 || target.substr(idEnd, kEvents.size()) != kEvents) return std::nullopt;
    std::string_view rest = target.substr(idEnd + kEvents.size());
    if (!rest.empty() && rest.front() != '?') return std::nullopt;
    if (rest.find_first_of("%+#") != std::string_view::npos) return std::nullopt;
    EventsWait w;
    w.lobbyId = std::string(target.substr(idStart, idEnd - idStart));
    w.waitMs = longPollMaxMs;
    std::string query;
    bool waitGiven = false;
    for (std::string_view q = rest.empty() ? rest : rest.substr(1); !q.empty();) {
        size_t amp = q.find('&');
        std::string_view part = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        if (part.rfind("waitMs=", 0) == 0) {
            std::string_view digits = part.substr(7);
            if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string_view::npos)
                return std::nullopt;
            if (!waitGiven) w.waitMs = std::min<int64_t>(std::stoll(std::string(digits)), longPollMaxMs);
            waitGiven = true;
            continue;
        }
        if (!query.empty()) query += '&';
        query += part;
    }
    if (w.waitMs <= 0) return std::nullopt;
    w.requestLine = "GET " + std::string(target.substr(0, idEnd + kEvents.size())) + "?" + query +
                    (query.empty() ? "" : "&") + "waitMs=0" + std::string(line.substr(end));
    return w;
}

bool NothingNew(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 200 ", 0) != 0) return false;
    size_t body = answer.find("\r\n\r\n");
    if (body == std::string::npos) return false;
    auto j = nlohmann::json::parse(answer.begin() + long(body) + 4, answer.end(), nullptr, false);
    if (!j.is_object() || j.size() != 2 || !j.contains("version")) return false;
    auto events = j.find("events");
    return events != j.end() && events->is_array() && events->empty();
}

struct HttpGate::Loop {
    // Parked: an events request with nothing new yet, held without a worker until its lobby
    // changes (then asked again) or its wait is over (then the last "nothing new" is the answer).
    enum class Phase { Reading, Forwarding, Parked, Draining };
    struct Connection {
        int client = -1, upstream = -1;
        std::string address;
        Phase phase = Phase::Reading;
        Clock::time_point idleSince, requestStart, lastWrite;  // requestStart: the request's first byte
        std::string in;                  // request bytes from the client
        std::optional<Framing> framing;  // once the head is in
        std::string toUpstream;
        std::string toClient;  // answer bytes not yet written
        bool upstreamConnecting = false;
        bool closeAfter = false;  // the client asked to close, or the answer cannot be framed
        // The answer being passed back: its head until complete, then the body bytes still due.
        std::string answerHead;
        bool answerHeadDone = false;
        size_t answerBodyLeft = 0;
        bool answerKeepsUpstream = true;
        // An events request the gate waits on (lobbyId set): the request to ask again with, the
        // answer held back until it says something or the wait is over, and whether the lobby
        // changed while the workers were answering.
        std::string watchedLobby;
        std::string askAgain;
        std::string held;
        Clock::time_point waitUntil;
        bool changedMeanwhile = false;
        bool queued = false;  // in Loop::queued
    };
    struct IdleUpstream {
        int fd;
        Clock::time_point since;
    };

    HttpGate& gate;
    uint16_t upstreamPort;
    std::string secret;
    size_t maxUpstreams;  // worker connections open at once (each holds a worker thread)
    size_t fdCap;         // client connections the process's descriptor limit leaves room for
    std::list<Connection> connections;
    std::unordered_map<std::string, int> perAddress;
    std::vector<IdleUpstream> idle;  // finished worker connections, reused by the next request
    Clock::time_point lastRefusalLog{};
    int refusedSinceLog = 0;
    std::unordered_multimap<std::string, Connection*> watchers;  // lobby id -> its waiting events requests
    size_t upstreams = 0;                // worker connections open, busy or idle
    std::deque<Connection*> queued;      // whole requests waiting for a worker connection

    // Registered descriptors: the connection each belongs to (null: the listener, the wake pipe
    // or an idle worker connection) and the events asked for.
    struct Registration {
        Connection* owner = nullptr;
        uint32_t events = 0;
    };
    int epoll = -1;
    std::unordered_map<int, Registration> registered;
    std::vector<Connection*> touched;  // connections whose wanted events may have changed

    void Register(int fd, Connection* owner, uint32_t events) {
        auto it = registered.find(fd);
        if (it != registered.end() && it->second.owner == owner && it->second.events == events) return;
        epoll_event e{};
        e.events = events;
        e.data.fd = fd;
        epoll_ctl(epoll, it == registered.end() ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &e);
        registered[fd] = {owner, events};
    }
    // Before a descriptor is closed (closing takes it out of the epoll set by itself).
    void Forget(int fd) {
        if (fd >= 0) registered.erase(fd);
    }
    // Asks for the events the connection's state waits on.
    void Sync(Connection& c) {
        if (c.client >= 0)
            Register(c.client, &c, (c.phase == Phase::Reading ? EPOLLIN : 0u) | (c.toClient.empty() ? 0u : EPOLLOUT));
        if (c.upstream >= 0) {
            uint32_t up = 0;
            if (c.upstreamConnecting || !c.toUpstream.empty()) up |= EPOLLOUT;
            if (!c.upstreamConnecting && c.toClient.size() < kMaxPendingAnswer) up |= EPOLLIN;
            Register(c.upstream, &c, up);
        }
    }
    void SyncTouched() {
        for (Connection* c : touched) Sync(*c);
        touched.clear();
    }

    void Serve() {
        epoll = epoll_create1(EPOLL_CLOEXEC);
        if (epoll < 0) {
            gate.log_->Error(std::string("http gate: no epoll: ") + std::strerror(errno));
            return;
        }
        Register(gate.listenFd_, nullptr, EPOLLIN);
        Register(gate.wakeFds_[0], nullptr, EPOLLIN);
        std::vector<epoll_event> ready(1024);
        Clock::time_point lastExpire{};
        while (!gate.stopping_.load()) {
            Settings s = gate.settings_->Get();
            int n = epoll_wait(epoll, ready.data(), int(ready.size()), 200);
            if (n < 0 && errno != EINTR) {
                gate.log_->Error(std::string("http gate: epoll failed: ") + std::strerror(errno));
                break;
            }
            Clock::time_point now = Clock::now();
            for (int i = 0; i < n; ++i) {
                const int fd = ready[size_t(i)].data.fd;
                const uint32_t events = ready[size_t(i)].events;
                if (fd == gate.listenFd_) {
                    Accept(s, now);
                    continue;
                }
                if (fd == gate.wakeFds_[0]) {
                    TakeLobbyChanges(s, now);
                    continue;
                }
                auto it = registered.find(fd);
                if (it == registered.end()) continue;  // closed earlier in this batch
                Connection* c = it->second.owner;
                // An idle worker connection that speaks or closes is no longer usable.
                if (!c) {
                    DropIdle(fd);
                    continue;
                }
                short revents = short(((events & EPOLLIN) ? POLLIN : 0) | ((events & EPOLLOUT) ? POLLOUT : 0) |
                                      ((events & EPOLLHUP) ? POLLHUP : 0) | ((events & EPOLLERR) ? POLLERR : 0));
                if (fd == c->client) OnClient(*c, revents, s, now);
                else if (fd == c->upstream) OnUpstream(*c, revents, s, now);
                touched.push_back(c);
            }
            ServeQueue(now);
            SyncTouched();
            // Timeouts are seconds long: looking for them every 50 ms is plenty, and spares a
            // walk over every connection on each of the many wakes under load.
            if (now - lastExpire >= std::chrono::milliseconds(50)) {
                Expire(s, now);
                lastExpire = now;
                ServeQueue(now);
                SyncTouched();
            }
        }
        for (Connection& c : connections) {
            // A parked events request gets its "nothing new" now rather than a dropped connection.
            if (c.phase == Phase::Parked && c.client >= 0)
                (void)!::send(c.client, c.held.data(), c.held.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            CloseFds(c);
        }
        for (IdleUpstream& u : idle) ::close(u.fd);
        ::close(epoll);
        registered.clear();
        touched.clear();
        idle.clear();
        upstreams = 0;
        queued.clear();
        watchers.clear();
        gate.parked_ = 0;
        connections.clear();
        perAddress.clear();
        idle.clear();
    }

    void DropIdle(int fd) {
        for (size_t i = 0; i < idle.size(); ++i)
            if (idle[i].fd == fd) {
                Forget(fd);
                ::close(fd);
                --upstreams;
                idle.erase(idle.begin() + long(i));
                return;
            }
    }

    void Accept(const Settings& s, Clock::time_point now) {
        for (;;) {
            sockaddr_in peer{};
            socklen_t len = sizeof peer;
            int fd = ::accept4(gate.listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // EAGAIN, or a transient failure retried on the next wake
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            std::string address = text;
            int& held = perAddress[address];
            if (held >= s.maxConnectionsPerAddress || connections.size() >= std::min(s.maxConnections, fdCap)) {
                std::string answer = FailureAnswer(online::kHttpTooManyConnections,
                                                   held >= s.maxConnectionsPerAddress
                                                       ? "too many open connections from this address"
                                                       : "the server is busy; try again shortly");
                (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                if (held == 0) perAddress.erase(address);
                NoteRefusal(address, now);
                continue;
            }
            ++held;
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Connection c;
            c.client = fd;
            c.address = std::move(address);
            c.idleSince = c.requestStart = c.lastWrite = now;
            connections.push_back(std::move(c));
            touched.push_back(&connections.back());
        }
    }

    // Refusals come in floods: one log line a second at most, with the count.
    void NoteRefusal(const std::string& address, Clock::time_point now) {
        ++refusedSinceLog;
        if (MsSince(lastRefusalLog, now) < 1000) return;
        gate.log_->Warning("http gate: refused " + std::to_string(refusedSinceLog) +
                           " connection(s) over the connection cap (latest from " + address + ")");
        refusedSinceLog = 0;
        lastRefusalLog = now;
    }

    void OnClient(Connection& c, short events, const Settings& s, Clock::time_point now) {
        if ((events & POLLOUT) && !c.toClient.empty()) {
            ssize_t n = ::send(c.client, c.toClient.data(), c.toClient.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.toClient.erase(0, size_t(n));
                c.lastWrite = now;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                return Drop(c);
            }
            if (c.toClient.empty() && c.phase == Phase::Draining) return Finish(c);
        }
        if (c.phase != Phase::Reading) {
            if (events & (POLLHUP | POLLERR)) Drop(c);  // gone while its request is served
            return;
        }
        if (!(events & (POLLIN | POLLHUP | POLLERR))) return;
        char buffer[kReadChunk];
        ssize_t n = ::recv(c.client, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return Drop(c);
        if (n < 0) return;
        if (c.in.empty()) c.requestStart = now;  // the read timeout runs from a request's first byte
        c.in.append(buffer, size_t(n));
        TakeRequest(c, s, now, c.in.size() - size_t(n));
    }

    // Forwards the request at the front of `in` once it is whole; `scanFrom` is where new bytes
    // began, so a trickled head is scanned once.
    void TakeRequest(Connection& c, const Settings& s, Clock::time_point now, size_t scanFrom) {
        if (!c.framing) {
            size_t end = c.in.find("\r\n\r\n", scanFrom < 3 ? 0 : scanFrom - 3);
            if (end == std::string::npos) {
                if (c.in.size() > s.maxRequestHeadBytes)
                    Answer(c, online::kHttpHeadTooLarge, "the request head is too large", now);
                return;
            }
            c.framing = FrameRequest(c.in, end, s);
        }
        const Framing& f = *c.framing;
        if (f.failure) return Answer(c, f.failure->first, f.failure->second, now);
        if (c.in.size() < f.headBytes + f.bodyBytes) return;
        // A HEAD answer has a length but no body: such a request closes the connection after it.
        const bool head = f.forwardedHead.rfind("HEAD ", 0) == 0;
        c.closeAfter = f.clientClose || head;
        std::string forwarded = f.forwardedHead;
        std::optional<EventsWait> wait;
        const size_t lineEnd = std::min(forwarded.size(), forwarded.find("\r\n"));
        if (f.bodyBytes == 0 && !c.closeAfter)
            wait = ParseEventsWait(std::string_view(forwarded).substr(0, lineEnd), s.longPollMaxMs);
        if (wait) forwarded = wait->requestLine + forwarded.substr(lineEnd);
        c.toUpstream = forwarded + "\r\n" + kGatePeerHeader + ": " + c.address + "\r\n" + kGateSecretHeader +
                       ": " + secret + "\r\n" + (c.closeAfter ? "Connection: close\r\n" : "") + "\r\n" +
                       c.in.substr(f.headBytes, f.bodyBytes);
        if (wait) {
            // Asked again after a change: not a new call, so not rate-limited or fault-injected again.
            c.askAgain = c.toUpstream;
            c.askAgain.insert(c.askAgain.size() - 2, std::string(kGateRepollHeader) + ": 1\r\n");
            c.watchedLobby = wait->lobbyId;
            c.waitUntil = now + std::chrono::milliseconds(wait->waitMs);
            c.changedMeanwhile = false;
            watchers.emplace(c.watchedLobby, &c);
        }
        c.in.erase(0, f.headBytes + f.bodyBytes);
        c.framing.reset();
        Forward(c, now);
    }

    void Forward(Connection& c, Clock::time_point now) {
        c.phase = Phase::Forwarding;
        c.held.clear();  // an earlier "nothing new" gives way to the coming answer
        c.answerHead.clear();
        c.answerHeadDone = false;
        c.answerBodyLeft = 0;
        c.answerKeepsUpstream = !c.closeAfter;
        if (!idle.empty()) {
            c.upstream = idle.back().fd;
            idle.pop_back();
            return;
        }
        if (upstreams >= maxUpstreams) {
            // Every worker connection is busy: wait here, costing a socket, for the next free one.
            queued.push_back(&c);
            c.queued = true;
            return;
        }
        ConnectUpstream(c, now);
    }

    // Hands freed worker connections to the requests waiting for one, oldest first.
    void ServeQueue(Clock::time_point now) {
        while (!queued.empty() && (!idle.empty() || upstreams < maxUpstreams)) {
            Connection* c = queued.front();
            queued.pop_front();
            c->queued = false;
            if (c->client >= 0 && c->phase == Phase::Forwarding) Forward(*c, now);
            touched.push_back(c);
        }
    }

    // Closes the request's worker connection (or takes it out of the queue for one).
    void CloseUpstream(Connection& c) {
        if (c.queued) {
            std::erase(queued, &c);
            c.queued = false;
        }
        if (c.upstream < 0) return;
        Forget(c.upstream);
        CloseFd(c.upstream);
        --upstreams;
    }

    // Lobbies changed (told from the workers' threads): their parked requests ask again, and
    // those being answered right now ask again if their answer says nothing new.
    void TakeLobbyChanges(const Settings&, Clock::time_point now) {
        char drain[256];
        while (::read(gate.wakeFds_[0], drain, sizeof drain) > 0) {
        }
        std::vector<std::string> changed;
        {
            std::lock_guard<std::mutex> lock(gate.changedMutex_);
            changed.swap(gate.changed_);
        }
        for (const std::string& id : changed) {
            auto [from, to] = watchers.equal_range(id);
            std::vector<Connection*> wake;
            for (auto it = from; it != to; ++it) wake.push_back(it->second);
            for (Connection* c : wake) {
                if (c->phase == Phase::Parked) {
                    --gate.parked_;
                    c->toUpstream = c->askAgain;
                    Forward(*c, now);
                    touched.push_back(c);
                } else {
                    c->changedMeanwhile = true;
                }
            }
        }
    }

    void Unwatch(Connection& c) {
        if (c.watchedLobby.empty()) return;
        auto [from, to] = watchers.equal_range(c.watchedLobby);
        for (auto it = from; it != to; ++it)
            if (it->second == &c) {
                watchers.erase(it);
                break;
            }
        if (c.phase == Phase::Parked) --gate.parked_;
        c.watchedLobby.clear();
        c.askAgain.clear();
        c.held.clear();
    }

    void ConnectUpstream(Connection& c, Clock::time_point now) {
        c.upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.upstream >= 0) ++upstreams;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(upstreamPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (c.upstream < 0 ||
            (::connect(c.upstream, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 && errno != EINPROGRESS)) {
            CloseUpstream(c);
            return Answer(c, online::kHttpUnavailable, "the server is busy; try again shortly", now);
        }
        c.upstreamConnecting = true;
        int one = 1;
        setsockopt(c.upstream, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    void OnUpstream(Connection& c, short events, const Settings& s, Clock::time_point now) {
        if (c.upstreamConnecting && (events & (POLLOUT | POLLERR | POLLHUP))) {
            int error = 0;
            socklen_t len = sizeof error;
            getsockopt(c.upstream, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error) {
                CloseUpstream(c);
                return Answer(c, online::kHttpUnavailable, "the server is busy; try again shortly", now);
            }
            c.upstreamConnecting = false;
        }
        if (!c.upstreamConnecting && (events & POLLOUT) && !c.toUpstream.empty()) {
            ssize_t n = ::send(c.upstream, c.toUpstream.data(), c.toUpstream.size(), MSG_NOSIGNAL);
            if (n > 0) c.toUpstream.erase(0, size_t(n));
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return UpstreamClosed(c);
        }
        if (!c.upstreamConnecting && (events & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[kReadChunk];
            ssize_t n = ::recv(c.upstream, buffer, sizeof buffer, 0);
            if (n > 0) {
                if (!c.watchedLobby.empty()) {
                    c.held.append(buffer, size_t(n));  // decided on once whole
                } else {
                    if (c.toClient.empty()) c.lastWrite = now;  // the write timeout runs from here
                    c.toClient.append(buffer, size_t(n));
                }
                if (AnswerComplete(c, std::string_view(buffer, size_t(n)))) return AnswerDone(c, s, now);
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                return UpstreamClosed(c);
            }
        }
    }

    // Follows the answer's framing; true once its last byte has come.
    bool AnswerComplete(Connection& c, std::string_view bytes) {
        if (!c.answerHeadDone) {
            const size_t before = c.answerHead.size();
            c.answerHead.append(bytes);
            size_t end = c.answerHead.find("\r\n\r\n", before < 3 ? 0 : before - 3);
            if (end == std::string::npos) return false;
            c.answerHeadDone = true;
            std::string_view head(c.answerHead.data(), end);
            std::optional<size_t> length;
            for (size_t at = head.find("\r\n"); at != std::string_view::npos;) {
                size_t next = head.find("\r\n", at + 2);
                std::string_view line = head.substr(at + 2, next == std::string_view::npos ? head.npos : next - at - 2);
                at = next;
                size_t colon = line.find(':');
                if (colon == std::string_view::npos) continue;
                std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
                if (EqualsNoCase(name, "Content-Length")) {
                    size_t n = 0;
                    for (char ch : value) n = n * 10 + size_t(ch - '0');
                    length = n;
                } else if (EqualsNoCase(name, "Connection") && EqualsNoCase(value, "close")) {
                    c.answerKeepsUpstream = false;
                    c.closeAfter = true;
                } else if (EqualsNoCase(name, "Transfer-Encoding")) {
                    length.reset();
                    break;
                }
            }
            if (!length) {
                // Not framed by a length: it ends when the workers close.
                c.answerKeepsUpstream = false;
                c.closeAfter = true;
                c.answerBodyLeft = SIZE_MAX;
                return false;
            }
            const size_t bodyIn = c.answerHead.size() - (end + 4);
            c.answerBodyLeft = *length > bodyIn ? *length - bodyIn : 0;
            c.answerHead.clear();
            return c.answerBodyLeft == 0;
        }
        if (c.answerBodyLeft == SIZE_MAX) return false;
        c.answerBodyLeft -= std::min(c.answerBodyLeft, bytes.size());
        return c.answerBodyLeft == 0;
    }

    // The whole answer is in: the worker connection waits for the next request, and the client
    // may send its next one (after this answer is written).
    void AnswerDone(Connection& c, const Settings& s, Clock::time_point now) {
        if (c.answerKeepsUpstream) {
            idle.push_back({c.upstream, now});
            Register(c.upstream, nullptr, EPOLLIN);
            c.upstream = -1;
        } else {
            CloseUpstream(c);
        }
        if (!c.watchedLobby.empty()) {
            if (NothingNew(c.held) && now < c.waitUntil && !c.closeAfter) {
                if (c.changedMeanwhile) {
                    c.changedMeanwhile = false;
                    c.toUpstream = c.askAgain;
                    return Forward(c, now);
                }
                c.phase = Phase::Parked;
                ++gate.parked_;
                return;
            }
            return Deliver(c, s, now);
        }
        Next(c, s, now);
    }

    // Passes the held answer of an events request on, and stops watching its lobby.
    void Deliver(Connection& c, const Settings& s, Clock::time_point now) {
        if (c.toClient.empty()) c.lastWrite = now;
        c.toClient += c.held;
        Unwatch(c);
        Next(c, s, now);
    }

    // An answer is on its way to the client: close after it, or read the next request.
    void Next(Connection& c, const Settings& s, Clock::time_point now) {
        if (c.closeAfter) {
            c.phase = Phase::Draining;
            if (c.toClient.empty()) Finish(c);
            return;
        }
        c.phase = Phase::Reading;
        c.idleSince = c.requestStart = now;
        if (!c.in.empty()) TakeRequest(c, s, now, 0);  // a request sent ahead of this answer
    }

    // The workers closed: what is left goes to the client, then it closes.
    void UpstreamClosed(Connection& c) {
        CloseUpstream(c);
        if (!c.watchedLobby.empty()) {
            c.toClient += c.held;  // what the workers said before closing
            Unwatch(c);
        }
        c.phase = Phase::Draining;
        if (c.toClient.empty()) Finish(c);
    }

    void Answer(Connection& c, int reason, const std::string& message, Clock::time_point now) {
        CloseUpstream(c);
        Unwatch(c);
        c.toClient = FailureAnswer(reason, message);
        c.phase = Phase::Draining;
        c.lastWrite = now;
    }

    void Finish(Connection& c) {
        ::shutdown(c.client, SHUT_WR);
        Drop(c);
    }

    // Marks the connection for removal; Expire() takes it out of the list.
    void Drop(Connection& c) {
        CloseFds(c);
        c.phase = Phase::Draining;
        c.toClient.clear();
    }

    void CloseFds(Connection& c) {
        Unwatch(c);
        if (c.client >= 0) {
            auto it = perAddress.find(c.address);
            if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
        }
        Forget(c.client);
        CloseFd(c.client);
        CloseUpstream(c);
    }

    void Expire(const Settings& s, Clock::time_point now) {
        for (auto it = connections.begin(); it != connections.end();) {
            Connection& c = *it;
            if (c.client >= 0) {
                if (c.phase == Phase::Reading && !c.in.empty() && MsSince(c.requestStart, now) > s.requestReadTimeoutMs) {
                    Answer(c, online::kHttpRequestTimeout, "the request did not arrive in time", now);
                } else if (c.phase == Phase::Reading && c.in.empty() && c.toClient.empty() &&
                           MsSince(c.idleSince, now) > s.idleConnectionTimeoutMs) {
                    Drop(c);  // no request under way: close quietly
                } else if (c.phase == Phase::Parked && now >= c.waitUntil) {
                    Deliver(c, s, now);
                } else if (c.phase == Phase::Forwarding && now - c.requestStart > kUpstreamLimit) {
                    Answer(c, online::kHttpUnavailable, "the server did not answer in time", now);
                } else if (!c.toClient.empty() && MsSince(c.lastWrite, now) > s.answerWriteTimeoutMs) {
                    Drop(c);  // the client stopped reading its answer
                }
            }
            if (c.client < 0) {
                it = connections.erase(it);
            } else {
                Sync(c);
                ++it;
            }
        }
        // Worker connections idle this long may be closed by the workers; let them go first.
        std::erase_if(idle, [&](const IdleUpstream& u) {
            if (now - u.since < kIdleUpstreamLimit) return false;
            Forget(u.fd);
            ::close(u.fd);
            --upstreams;
            return true;
        });
    }
};

HttpGate::HttpGate(std::shared_ptr<SettingsHub> settings, std::shared_ptr<Logger> log)
    : settings_(std::move(settings)), log_(std::move(log)) {}

HttpGate::~HttpGate() {
    Stop();
    CloseFd(listenFd_);
}

bool HttpGate::Bind(const std::string& host, uint16_t port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &at.sin_addr) != 1) {
        log_->Error("http gate: not an IPv4 address: " + host);
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    if (listenFd_ < 0 || setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&at), sizeof at) < 0 || ::listen(listenFd_, 1024) < 0) {
        log_->Error("cannot bind HTTP on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno));
        CloseFd(listenFd_);
        return false;
    }
    socklen_t len = sizeof at;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&at), &len);
    port_ = ntohs(at.sin_port);
    return true;
}

void HttpGate::Run(uint16_t upstreamPort, std::string secret, size_t maxUpstreams) {
    if (listenFd_ < 0 || thread_.joinable()) return;
    if (::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) < 0) {
        log_->Error(std::string("http gate: no wake pipe: ") + std::strerror(errno));
        return;
    }
    stopping_ = false;
    thread_ = std::thread([this, upstreamPort, secret = std::move(secret), maxUpstreams] {
        // Each worker connection takes two descriptors (both ends are in this process); the
        // storage, relay, pipes and listeners a few more. Client connections get the rest, so
        // accepting never fails for want of a descriptor (which would leave the listener ready
        // and the loop spinning).
        const size_t upstreamCap = std::max<size_t>(1, maxUpstreams);
        rlimit fds{};
        size_t limit = getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur != RLIM_INFINITY ? size_t(fds.rlim_cur) : 1 << 20;
        const size_t reserved = 2 * upstreamCap + 64;
        const size_t fdCap = limit > reserved + 16 ? limit - reserved : 16;
        Loop loop{*this, upstreamPort, secret, upstreamCap, fdCap, {}, {}, {}, {}, 0, {}, 0, {}, -1, {}, {}};
        loop.Serve();
    });
}

void HttpGate::LobbyChanged(const std::string& lobbyId) {
    {
        std::lock_guard<std::mutex> lock(changedMutex_);
        if (stopping_.load() || wakeFds_[1] < 0) return;
        changed_.push_back(lobbyId);
        if (changed_.size() == 1) (void)!::write(wakeFds_[1], "c", 1);  // else a wake is on its way
    }
}

void HttpGate::Stop() {
    stopping_ = true;
    if (wakeFds_[1] >= 0) (void)!::write(wakeFds_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(changedMutex_);
    changed_.clear();
    CloseFd(wakeFds_[0]);
    CloseFd(wakeFds_[1]);
}

}  // namespace server
