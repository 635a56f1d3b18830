// Relay allocations: the HTTP side (create, join code, join) and the data plane's decisions
// (bind, forward, keep-alive, expiry), in one table under one mutex. The socket loop lives in
// RelayServer; everything here is plain logic on datagrams, so tests and fuzzing drive it directly.
//
// An allocation has two sides: the host (its creator, key given at creation) and one joiner
// (key given to whoever joined by code last while the slot was free, held by the same player or
// no longer live). Each side binds one UDP address by proving its key; data from a bound address
// goes to the other side's address and nowhere else.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/online/relay_wire.h"
#include "server/clock.h"
#include "server/failure.h"
#include "server/log.h"
#include "server/rate_limiter.h"
#include "server/settings.h"

namespace server {

// An IPv4 UDP address: host in network byte order (as ENet keeps it), port in host order.
struct Endpoint {
    uint32_t host = 0;
    uint16_t port = 0;
    uint64_t key() const { return uint64_t(host) << 16 | port; }
    bool operator==(const Endpoint&) const = default;
    std::string ToString() const;
};

// What one side hands its transport to reach the other through the relay.
struct RelayServerData {
    std::string allocationId;       // 32 hex digits
    online::relay::AllocationId allocationBytes{};
    online::relay::Key key{};
    online::relay::Role role = online::relay::Role::Host;
    std::string host;               // relay address the transport sends to
    uint16_t port = 0;
    std::string connectionType = "udp";
};

struct AllocationGrant {
    std::string allocationId;
    std::string region;
    RelayServerData serverData;
};

// A control datagram the relay sends.
struct RelayOut {
    Endpoint to;
    online::relay::Datagram datagram;
};

struct RelayCounters {
    uint64_t forwarded = 0, droppedUnbound = 0, droppedOversize = 0, droppedMalformed = 0,
             droppedRateLimited = 0, droppedNoPeer = 0, droppedBlackholed = 0, bindsRefused = 0;
};

// The relay service as the HTTP layer sees it. RelayState is the one-process implementation; with
// several relay nodes, a directory on shared storage would name each allocation's node instead.
class RelayDirectory {
public:
    virtual ~RelayDirectory() = default;
    // An allocation for one connecting peer owned by the caller; `region` is informational.
    virtual Result<AllocationGrant> CreateAllocation(const std::string& caller, int maxConnections,
                                                     const std::string& region) = 0;
    // The join code of the caller's allocation (made on first request; the same afterwards).
    virtual Result<std::string> JoinCode(const std::string& caller, const std::string& allocationId) = 0;
    // Takes the joiner slot of the allocation with that join code (already normalised).
    virtual Result<AllocationGrant> Join(const std::string& caller, const std::string& joinCode) = 0;
    // Admin: every allocation with its bindings and the data plane's counters.
    virtual nlohmann::json AdminSnapshot() = 0;
    // Admin: ends an allocation now, telling both sides.
    virtual Status AdminExpire(const std::string& allocationId) = 0;
    // Admin: drops everything from and to one side (it then falls silent and expires).
    virtual Status AdminBlackhole(const std::string& allocationId, online::relay::Role role, bool on) = 0;
    // Live allocations.
    virtual size_t LiveCount() = 0;
};

class RelayState : public RelayDirectory {
public:
    // `publicHost`/`publicPort`: the relay address written into server data.
    RelayState(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings,
               std::shared_ptr<Logger> log, std::string publicHost, uint16_t publicPort);

    // --- HTTP side; `caller` is the token's player id ---
    Result<AllocationGrant> CreateAllocation(const std::string& caller, int maxConnections,
                                             const std::string& region) override;
    Result<std::string> JoinCode(const std::string& caller, const std::string& allocationId) override;
    Result<AllocationGrant> Join(const std::string& caller, const std::string& joinCode) override;

    // --- data plane ---
    // Handles one datagram from `from`. Answers the address to forward it to unchanged (data
    // between the two bound sides); control datagrams to send are appended to `out`.
    std::optional<Endpoint> OnDatagram(const Endpoint& from, std::span<const uint8_t> datagram,
                                       std::vector<RelayOut>& out);
    // Expires silent bindings and never-bound allocations; notices go to `out`.
    void Tick(std::vector<RelayOut>& out);
    // Moves the notices that HTTP-side calls produced (a rejoin, an admin expiry) into `out`.
    void DrainOutbox(std::vector<RelayOut>& out);

    // --- admin ---
    nlohmann::json AdminSnapshot() override;
    Status AdminExpire(const std::string& allocationId) override;
    Status AdminBlackhole(const std::string& allocationId, online::relay::Role role, bool on) override;
    size_t LiveCount() override;
    RelayCounters counters();

private:
    struct Side {
        bool assigned = false;
        std::string playerId;
        online::relay::Key key{};
        uint64_t lastNonce = 0;
        bool bound = false;
        Endpoint at;
        int64_t lastSeenMs = 0;
        TokenBucket bucket;
        bool blackholed = false;
        std::optional<online::relay::GoneReason> peerGone;  // why the other side went away
        int64_t lastGoneNoticeMs = 0;
        uint64_t forwarded = 0;
    };
    struct Allocation {
        online::relay::AllocationId id{};
        std::string idHex;
        std::string owner;
        std::string joinCode;
        int64_t createdMs = 0;
        bool everBound = false;
        Side host, joiner;
        Side& side(online::relay::Role r) { return r == online::relay::Role::Host ? host : joiner; }
        Side& other(online::relay::Role r) { return r == online::relay::Role::Host ? joiner : host; }
    };
    struct Binding {
        online::relay::AllocationId allocation{};
        online::relay::Role role = online::relay::Role::Host;
    };
    struct Gone {
        uint16_t reason = 0;
        int64_t untilMs = 0;
    };

    Allocation* FindLocked(const online::relay::AllocationId& id);
    Allocation* FindByHexLocked(const std::string& idHex);
    void HandleBind(const Endpoint& from, const online::relay::Control& c, int64_t now, std::vector<RelayOut>& out);
    void Unbind(Side& s, uint16_t goneReason, int64_t now);
    // Ends an allocation: tells the bound sides, forgets its bindings and codes.
    // `closer`, when set, is the side that asked for the end and needs no notice.
    void EndLocked(Allocation& a, const std::string& why, int64_t now, std::vector<RelayOut>& out,
                   const Side* closer = nullptr);
    static void Send(std::vector<RelayOut>& out, const Endpoint& to, const online::relay::Control& c);
    static void SendError(std::vector<RelayOut>& out, const Endpoint& to, uint16_t reason,
                          online::relay::MessageType refused);
    RelayServerData ServerData(const Allocation& a, online::relay::Role role) const;

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SettingsHub> settings_;
    std::shared_ptr<Logger> log_;
    std::string publicHost_;
    uint16_t publicPort_;

    std::mutex mutex_;
    std::map<online::relay::AllocationId, Allocation> allocations_;
    std::unordered_map<uint64_t, Binding> bindings_;   // endpoint key -> side
    std::unordered_map<std::string, online::relay::AllocationId> codes_;  // join code -> allocation
    std::unordered_map<std::string, int64_t> endedCodes_;                // join code -> remembered until
    std::unordered_map<std::string, int64_t> endedIds_;                  // allocation hex -> remembered until
    std::unordered_map<uint64_t, Gone> goneEndpoints_;                   // endpoint -> why it is unbound
    RelayCounters counters_;
    std::vector<RelayOut> outbox_;
};

}  // namespace server
