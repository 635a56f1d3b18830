#include "server/relay_state.h"

#include <arpa/inet.h>

#include "platform/online/reasons.h"
#include "server/security.h"

namespace server {

using nlohmann::json;
using namespace online;
using relay::Control;
using relay::GoneReason;
using relay::MessageType;
using relay::Role;

namespace {
constexpr size_t kJoinCodeLength = 6;
constexpr size_t kAllocationsPerPlayer = 8;
constexpr int64_t kGoneNoticeEveryMs = 1000;  // repeated notices to a side whose peer is gone
const char* RoleName(Role r) { return r == Role::Host ? "host" : "joiner"; }
}  // namespace

std::string Endpoint::ToString() const {
    char buf[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = host;
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(port);
}

RelayState::RelayState(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings,
                       std::shared_ptr<Logger> log, std::string publicHost, uint16_t publicPort)
    : clock_(std::move(clock)), settings_(std::move(settings)), log_(std::move(log)),
      publicHost_(std::move(publicHost)), publicPort_(publicPort) {}

RelayState::Allocation* RelayState::FindLocked(const relay::AllocationId& id) {
    auto it = allocations_.find(id);
    return it == allocations_.end() ? nullptr : &it->second;
}

RelayState::Allocation* RelayState::FindByHexLocked(const std::string& idHex) {
    auto bytes = FromHex(idHex);
    if (!bytes || bytes->size() != 16) return nullptr;
    relay::AllocationId id{};
    std::copy(bytes->begin(), bytes->end(), id.begin());
    return FindLocked(id);
}

RelayServerData RelayState::ServerData(const Allocation& a, Role role) const {
    RelayServerData d;
    d.allocationId = a.idHex;
    d.allocationBytes = a.id;
    d.key = role == Role::Host ? a.host.key : a.joiner.key;
    d.role = role;
    d.host = publicHost_;
    d.port = publicPort_;
    return d;
}

Result<AllocationGrant> RelayState::CreateAllocation(const std::string& caller, int maxConnections,
                                                     const std::string& region) {
    if (maxConnections != 1) return Fail(kRelayInvalidRequest, "maxConnections must be 1");
    (void)region;  // one relay node: every region is served here
    std::lock_guard<std::mutex> lock(mutex_);
    size_t owned = 0;
    for (const auto& [id, a] : allocations_) owned += a.owner == caller;
    if (owned >= kAllocationsPerPlayer) return Fail(kRelayRateLimited, "too many live allocations");
    Allocation a;
    do a.id = RandomArray<16>(); while (allocations_.count(a.id));
    a.idHex = ToHex(a.id);
    a.owner = caller;
    a.createdMs = clock_->NowMs();
    a.host.assigned = true;
    a.host.playerId = caller;
    a.host.key = RandomArray<32>();
    AllocationGrant g{a.idHex, "local", ServerData(a, Role::Host)};
    allocations_[a.id] = std::move(a);
    log_->Info("relay allocation " + g.allocationId + " created by " + caller);
    return g;
}

Result<std::string> RelayState::JoinCode(const std::string& caller, const std::string& allocationId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Allocation* a = FindByHexLocked(allocationId);
    if (!a) return Fail(kRelayAllocationNotFound, "allocation not found or expired");
    if (a->owner != caller) return Fail(kRelayUnauthorized, "only the allocation's owner may get its join code");
    if (a->joinCode.empty()) {
        for (int tries = 0;; ++tries) {
            std::string code = RandomCode(kJoinCodeLength + size_t(tries / 16));
            if (!codes_.count(code) && !endedCodes_.count(code)) {
                a->joinCode = code;
                break;
            }
        }
        codes_[a->joinCode] = a->id;
    }
    return a->joinCode;
}

Result<AllocationGrant> RelayState::Join(const std::string& caller, const std::string& joinCode) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    auto c = codes_.find(joinCode);
    if (c == codes_.end()) {
        if (endedCodes_.count(joinCode)) return Fail(kRelayAllocationNotFound, "the allocation of this join code has expired");
        return Fail(kRelayJoinCodeNotFound, "join code not found");
    }
    Allocation& a = allocations_.at(c->second);
    if (a.owner == caller) return Fail(kRelayUnauthorized, "the owner cannot join its own allocation");
    Side& j = a.joiner;
    bool live = j.bound && now - j.lastSeenMs <= settings_->Get().bindingSilenceMs;
    if (j.assigned && j.playerId != caller && live)
        return Fail(kRelayAllocationFull, "another player holds this allocation");
    if (j.bound) {
        // A rejoin replaces the old binding; the host hears of it.
        Unbind(j, kRelayBindingExpired, now);
        a.host.peerGone = GoneReason::PeerReplaced;
        if (a.host.bound && !a.host.blackholed) {
            Control g;
            g.type = MessageType::PeerGone;
            g.gone = GoneReason::PeerReplaced;
            Send(outbox_, a.host.at, g);
        }
    }
    j = Side{};
    j.assigned = true;
    j.playerId = caller;
    j.key = RandomArray<32>();
    log_->Info("relay allocation " + a.idHex + " joined by " + caller);
    return AllocationGrant{a.idHex, "local", ServerData(a, Role::Joiner)};
}

void RelayState::Send(std::vector<RelayOut>& out, const Endpoint& to, const Control& c) {
    out.push_back(RelayOut{to, relay::Encode(c)});
}

void RelayState::SendError(std::vector<RelayOut>& out, const Endpoint& to, uint16_t reason, MessageType refused) {
    Control c;
    c.type = MessageType::Error;
    c.reason = reason;
    c.refused = refused;
    Send(out, to, c);
}

void RelayState::Unbind(Side& s, uint16_t goneReason, int64_t now) {
    if (!s.bound) return;
    bindings_.erase(s.at.key());
    goneEndpoints_[s.at.key()] = Gone{goneReason, now + settings_->Get().tombstoneMs};
    s.bound = false;
}

void RelayState::EndLocked(Allocation& a, const std::string& why, int64_t now, std::vector<RelayOut>& out,
                           const Side* closer) {
    Control gone;
    gone.type = MessageType::PeerGone;
    gone.gone = GoneReason::AllocationClosed;
    for (Side* s : {&a.host, &a.joiner}) {
        if (s->bound && !s->blackholed && s != closer) Send(out, s->at, gone);
        Unbind(*s, kRelayAllocationNotFound, now);
    }
    int64_t until = now + settings_->Get().tombstoneMs;
    if (!a.joinCode.empty()) {
        codes_.erase(a.joinCode);
        endedCodes_[a.joinCode] = until;
    }
    endedIds_[a.idHex] = until;
    log_->Info("relay allocation " + a.idHex + " ended: " + why);
    allocations_.erase(a.id);
}

void RelayState::HandleBind(const Endpoint& from, const Control& c, int64_t now, std::vector<RelayOut>& out) {
    Allocation* a = FindLocked(c.allocation);
    if (!a) {
        ++counters_.bindsRefused;
        return SendError(out, from, kRelayAllocationNotFound, MessageType::Bind);
    }
    Side& s = a->side(c.role);
    if (!s.assigned || !relay::VerifyBind(s.key, c) || c.nonce <= s.lastNonce) {
        ++counters_.bindsRefused;
        return SendError(out, from, kRelayUnauthorized, MessageType::Bind);
    }
    s.lastNonce = c.nonce;
    // One address is one binding: a socket that was bound elsewhere leaves that binding.
    if (auto b = bindings_.find(from.key()); b != bindings_.end()) {
        bool same = b->second.allocation == c.allocation && b->second.role == c.role;
        if (!same) {
            if (Allocation* old = FindLocked(b->second.allocation)) {
                Side& os = old->side(b->second.role);
                os.bound = false;
                old->other(b->second.role).peerGone = GoneReason::PeerClosed;
            }
            bindings_.erase(b);
        }
    }
    Side& peer = a->other(c.role);
    bool moved = s.bound && !(s.at == from);
    if (moved) {
        Unbind(s, kRelayBindingExpired, now);
        if (peer.bound && !peer.blackholed) {
            Control g;
            g.type = MessageType::PeerGone;
            g.gone = GoneReason::PeerReplaced;
            Send(out, peer.at, g);
        }
    }
    bool fresh = !s.bound;
    s.bound = true;
    s.at = from;
    s.lastSeenMs = now;
    s.bucket = TokenBucket{};
    s.peerGone.reset();
    a->everBound = true;
    bindings_[from.key()] = Binding{c.allocation, c.role};
    goneEndpoints_.erase(from.key());

    Control ok;
    ok.type = MessageType::BindOk;
    ok.allocation = c.allocation;
    ok.role = c.role;
    ok.peerBound = peer.bound;
    Send(out, from, ok);
    if (fresh && peer.bound && !peer.blackholed) {
        Control pb;
        pb.type = MessageType::PeerBound;
        pb.role = c.role;
        Send(out, peer.at, pb);
        peer.peerGone.reset();
    }
    if (fresh) log_->Info("relay allocation " + a->idHex + ": " + RoleName(c.role) + " bound at " + from.ToString());
}

std::optional<Endpoint> RelayState::OnDatagram(const Endpoint& from, std::span<const uint8_t> d,
                                               std::vector<RelayOut>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    // What another thread queued (an allocation the API ended) goes out before any answer to this
    // datagram, so a side is told why its allocation ended before it is refused.
    out.insert(out.end(), outbox_.begin(), outbox_.end());
    outbox_.clear();
    if (d.size() > relay::kMaxDatagram) {
        ++counters_.droppedOversize;
        return std::nullopt;
    }
    int64_t now = clock_->NowMs();
    if (relay::IsControl(d)) {
        auto c = relay::ParseControl(d);
        if (!c) {
            ++counters_.droppedMalformed;
            return std::nullopt;
        }
        if (c->type == MessageType::Bind) {
            HandleBind(from, *c, now, out);
            return std::nullopt;
        }
        if (c->type != MessageType::Ping && c->type != MessageType::Close) {
            ++counters_.droppedMalformed;  // relay-to-peer types never come from a peer
            return std::nullopt;
        }
        auto b = bindings_.find(from.key());
        if (b == bindings_.end()) {
            ++counters_.droppedUnbound;
            if (c->type == MessageType::Ping) {
                auto g = goneEndpoints_.find(from.key());
                SendError(out, from, g != goneEndpoints_.end() ? g->second.reason : uint16_t(kRelayUnauthorized),
                          MessageType::Ping);
            }
            return std::nullopt;
        }
        Allocation& a = allocations_.at(b->second.allocation);
        Role role = b->second.role;
        Side& s = a.side(role);
        if (s.blackholed) {
            ++counters_.droppedBlackholed;
            return std::nullopt;
        }
        Settings st = settings_->Get();
        if (!s.bucket.Take(now, st.relayBurst, st.relayPerSecond)) {
            ++counters_.droppedRateLimited;
            return std::nullopt;
        }
        s.lastSeenMs = now;
        if (c->type == MessageType::Ping) {
            Control pong;
            pong.type = MessageType::Pong;
            pong.sequence = c->sequence;
            pong.peerBound = a.other(role).bound;
            Send(out, from, pong);
            return std::nullopt;
        }
        // Close.
        if (role == Role::Host) {
            EndLocked(a, "host closed", now, out, &s);
        } else {
            Unbind(s, kRelayBindingExpired, now);
            Side& h = a.host;
            h.peerGone = GoneReason::PeerClosed;
            if (h.bound && !h.blackholed) {
                Control g;
                g.type = MessageType::PeerGone;
                g.gone = GoneReason::PeerClosed;
                Send(out, h.at, g);
                h.lastGoneNoticeMs = now;
            }
        }
        return std::nullopt;
    }

    auto b = bindings_.find(from.key());
    if (b == bindings_.end()) {
        ++counters_.droppedUnbound;
        return std::nullopt;
    }
    Allocation& a = allocations_.at(b->second.allocation);
    Side& s = a.side(b->second.role);
    Side& peer = a.other(b->second.role);
    if (s.blackholed) {
        ++counters_.droppedBlackholed;
        return std::nullopt;
    }
    Settings st = settings_->Get();
    if (!s.bucket.Take(now, st.relayBurst, st.relayPerSecond)) {
        ++counters_.droppedRateLimited;
        return std::nullopt;
    }
    s.lastSeenMs = now;
    if (!peer.bound || peer.blackholed) {
        ++counters_.droppedNoPeer;
        if (s.peerGone && now - s.lastGoneNoticeMs >= kGoneNoticeEveryMs) {
            Control g;
            g.type = MessageType::PeerGone;
            g.gone = *s.peerGone;
            Send(out, from, g);
            s.lastGoneNoticeMs = now;
        }
        return std::nullopt;
    }
    ++counters_.forwarded;
    ++s.forwarded;
    return peer.at;
}

void RelayState::Tick(std::vector<RelayOut>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    Settings st = settings_->Get();
    std::vector<relay::AllocationId> ended;
    for (auto& [id, a] : allocations_) {
        if (!a.everBound && now - a.createdMs > st.unboundAllocationMs) {
            ended.push_back(id);
            continue;
        }
        // The host first: its expiry ends the allocation and tells the joiner.
        if (a.host.bound && now - a.host.lastSeenMs > st.bindingSilenceMs) {
            ended.push_back(id);
            continue;
        }
        if (a.everBound && !a.host.bound) {
            ended.push_back(id);  // the host left (closed or moved away) and never came back
            continue;
        }
        if (a.joiner.bound && now - a.joiner.lastSeenMs > st.bindingSilenceMs) {
            Unbind(a.joiner, kRelayBindingExpired, now);
            a.host.peerGone = GoneReason::PeerExpired;
            if (!a.host.blackholed) {
                Control g;
                g.type = MessageType::PeerGone;
                g.gone = GoneReason::PeerExpired;
                Send(out, a.host.at, g);
                a.host.lastGoneNoticeMs = now;
            }
            log_->Info("relay allocation " + a.idHex + ": joiner binding expired");
        }
    }
    for (const auto& id : ended) {
        Allocation& a = allocations_.at(id);
        EndLocked(a, a.everBound ? "host binding expired" : "never bound", now, out);
    }
    for (auto it = endedCodes_.begin(); it != endedCodes_.end();) it = it->second <= now ? endedCodes_.erase(it) : std::next(it);
    for (auto it = endedIds_.begin(); it != endedIds_.end();) it = it->second <= now ? endedIds_.erase(it) : std::next(it);
    for (auto it = goneEndpoints_.begin(); it != goneEndpoints_.end();)
        it = it->second.untilMs <= now ? goneEndpoints_.erase(it) : std::next(it);
}

json RelayState::AdminSnapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    json list = json::array();
    auto sideJson = [](const Side& s) {
        return json{{"assigned", s.assigned},
                    {"playerId", s.playerId},
                    {"bound", s.bound},
                    {"address", s.bound ? s.at.ToString() : ""},
                    {"lastSeenMs", s.lastSeenMs},
                    {"blackholed", s.blackholed},
                    {"forwarded", s.forwarded}};
    };
    for (const auto& [id, a] : allocations_)
        list.push_back({{"allocationId", a.idHex},
                        {"owner", a.owner},
                        {"joinCode", a.joinCode},
                        {"createdMs", a.createdMs},
                        {"host", sideJson(a.host)},
                        {"joiner", sideJson(a.joiner)}});
    const RelayCounters& c = counters_;
    return json{{"allocations", list},
                {"bindings", bindings_.size()},
                {"counters",
                 {{"forwarded", c.forwarded},
                  {"droppedUnbound", c.droppedUnbound},
                  {"droppedOversize", c.droppedOversize},
                  {"droppedMalformed", c.droppedMalformed},
                  {"droppedRateLimited", c.droppedRateLimited},
                  {"droppedNoPeer", c.droppedNoPeer},
                  {"droppedBlackholed", c.droppedBlackholed},
                  {"bindsRefused", c.bindsRefused}}}};
}

Status RelayState::AdminExpire(const std::string& allocationId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Allocation* a = FindByHexLocked(allocationId);
    if (!a) return Fail(kRelayAllocationNotFound, "allocation not found or expired");
    EndLocked(*a, "expired by admin", clock_->NowMs(), outbox_);
    return std::nullopt;
}

void RelayState::DrainOutbox(std::vector<RelayOut>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (RelayOut& o : outbox_) out.push_back(o);
    outbox_.clear();
}

Status RelayState::AdminBlackhole(const std::string& allocationId, Role role, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    Allocation* a = FindByHexLocked(allocationId);
    if (!a) return Fail(kRelayAllocationNotFound, "allocation not found or expired");
    a->side(role).blackholed = on;
    return std::nullopt;
}

RelayCounters RelayState::counters() {
    std::lock_guard<std::mutex> lock(mutex_);
    return counters_;
}

size_t RelayState::LiveCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return allocations_.size();
}

}  // namespace server
