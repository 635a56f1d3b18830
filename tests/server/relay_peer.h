// An ENet host that talks through the relay the way a transport's relay mode would: it binds its
// own socket with a Bind datagram, sends ENet traffic straight to the relay address, and catches
// the relay's control datagrams in ENet's intercept callback.
#pragma once
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/online/relay_wire.h"
#include "server/security.h"

namespace servertest {

namespace relay = online::relay;

struct ServerData {
    relay::AllocationId allocation{};
    relay::Key key{};
    relay::Role role = relay::Role::Host;
    uint16_t port = 0;
};

inline ServerData ParseServerData(const nlohmann::json& grant) {
    const auto& sd = grant["serverData"];
    ServerData d;
    auto id = server::FromHex(sd["allocationId"].get<std::string>());
    auto key = server::FromBase64Url(sd["key"].get<std::string>());
    EXPECT_TRUE(id && id->size() == 16 && key && key->size() == 32) << grant.dump();
    if (id && id->size() == 16) std::copy(id->begin(), id->end(), d.allocation.begin());
    if (key && key->size() == 32) std::copy(key->begin(), key->end(), d.key.begin());
    d.role = sd["role"] == "host" ? relay::Role::Host : relay::Role::Joiner;
    d.port = sd["port"].get<uint16_t>();
    return d;
}

inline uint64_t NowMicros() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count());
}

class RelayPeer {
public:
    explicit RelayPeer(uint16_t relayPort) {
        enet_initialize();
        ENetAddress any{};
        enet_address_set_host_ip(&any, "127.0.0.1");
        any.port = 0;
        host_ = enet_host_create(&any, 4, 2, 0, 0);
        EXPECT_NE(host_, nullptr);
        host_->intercept = &RelayPeer::Intercept;
        Registry()[host_] = this;
        enet_address_set_host_ip(&relay_, "127.0.0.1");
        relay_.port = relayPort;
    }
    ~RelayPeer() {
        Registry().erase(host_);
        enet_host_destroy(host_);
    }
    RelayPeer(const RelayPeer&) = delete;
    RelayPeer& operator=(const RelayPeer&) = delete;

    ENetHost* host() { return host_; }
    const ENetAddress& relayAddress() const { return relay_; }

    // Sends raw bytes from this host's socket to the relay.
    void SendRaw(const uint8_t* data, size_t size) {
        ENetBuffer b{};
        b.data = const_cast<uint8_t*>(data);
        b.dataLength = size;
        enet_socket_send(host_->socket, &relay_, &b, 1);
    }
    void SendControl(const relay::Datagram& d) { SendRaw(d.bytes.data(), d.size); }
    void Bind(const ServerData& d) { SendControl(relay::MakeBind(d.key, d.allocation, d.role, NowMicros())); }

    // Services the host until a control datagram of `type` arrives (others are kept); ENet events
    // that arrive meanwhile are queued for WaitEvent.
    std::optional<relay::Control> WaitControl(relay::MessageType type, int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (auto it = controls_.begin(); it != controls_.end(); ++it)
                if (it->type == type) {
                    relay::Control c = *it;
                    controls_.erase(it);
                    return c;
                }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            Service(10);
        }
    }
    // Services the host until an ENet event of `type` arrives.
    std::optional<ENetEvent> WaitEvent(ENetEventType type, int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (auto it = events_.begin(); it != events_.end(); ++it)
                if (it->type == type) {
                    ENetEvent e = *it;
                    events_.erase(it);
                    return e;
                }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            Service(10);
        }
    }
    // A ping answered by a pong: proves the relay has handled everything sent before it.
    bool PingPong() {
        uint32_t seq = ++sequence_;
        SendControl(relay::MakePing(seq));
        for (;;) {
            auto p = WaitControl(relay::MessageType::Pong);
            if (!p) return false;
            if (p->sequence == seq) return true;
        }
    }
    void Service(int ms) {
        ENetEvent e;
        if (enet_host_service(host_, &e, enet_uint32(ms)) > 0) {
            events_.push_back(e);
            while (enet_host_check_events(host_, &e) > 0) events_.push_back(e);
        }
    }
    // Control datagrams received and not yet taken.
    std::deque<relay::Control>& controls() { return controls_; }

private:
    static std::map<ENetHost*, RelayPeer*>& Registry() {
        static std::map<ENetHost*, RelayPeer*> r;
        return r;
    }
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        std::span<const uint8_t> d(host->receivedData, host->receivedDataLength);
        if (!relay::IsControl(d)) return 0;  // ENet's own traffic
        auto it = Registry().find(host);
        if (it != Registry().end())
            if (auto c = relay::ParseControl(d)) it->second->controls_.push_back(*c);
        return 1;
    }

    ENetHost* host_ = nullptr;
    ENetAddress relay_{};
    std::deque<relay::Control> controls_;
    std::deque<ENetEvent> events_;
    uint32_t sequence_ = 0;
};

// A plain UDP socket on the relay: binds like a transport would and keeps every datagram it
// receives, control or data, so a test sees exactly what the relay forwarded.
class RawPeer {
public:
    explicit RawPeer(uint16_t relayPort) {
        enet_initialize();
        socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress any{};
        enet_address_set_host_ip(&any, "127.0.0.1");
        enet_socket_bind(socket_, &any);
        enet_socket_get_address(socket_, &local_);
        enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
        enet_address_set_host_ip(&relay_, "127.0.0.1");
        relay_.port = relayPort;
    }
    ~RawPeer() { enet_socket_destroy(socket_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    uint16_t port() const { return local_.port; }
    void Send(std::span<const uint8_t> d) {
        ENetBuffer b{};
        b.data = const_cast<uint8_t*>(d.data());
        b.dataLength = d.size();
        enet_socket_send(socket_, &relay_, &b, 1);
    }
    void Bind(const ServerData& d) { Send(relay::MakeBind(d.key, d.allocation, d.role, NowMicros()).view()); }
    // The next datagram (control or data), waiting up to `timeoutMs`.
    std::optional<std::vector<uint8_t>> Receive(int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            uint8_t buf[2048];
            ENetAddress from{};
            ENetBuffer b{};
            b.data = buf;
            b.dataLength = sizeof buf;
            int n = enet_socket_receive(socket_, &from, &b, 1);
            if (n > 0) return std::vector<uint8_t>(buf, buf + n);
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(socket_, &cond, 10);
        }
    }
    // The next control datagram of `type`, skipping (and keeping) everything else.
    std::optional<relay::Control> WaitControl(relay::MessageType type, int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            auto d = Receive(10);
            if (!d) continue;
            auto c = relay::ParseControl(*d);
            if (c && c->type == type) return c;
            others_.push_back(*d);
        }
        return std::nullopt;
    }
    // A ping answered by its pong; every datagram the relay sent before it is then in others().
    bool PingPong() {
        uint32_t seq = ++sequence_;
        Send(relay::MakePing(seq).view());
        for (;;) {
            auto p = WaitControl(relay::MessageType::Pong);
            if (!p) return false;
            if (p->sequence == seq) return true;
        }
    }
    // Datagrams received while waiting for something else.
    std::vector<std::vector<uint8_t>>& others() { return others_; }

private:
    ENetSocket socket_;
    ENetAddress local_{}, relay_{};
    std::vector<std::vector<uint8_t>> others_;
    uint32_t sequence_ = 0;
};

// Waits (in real time, up to 5 s) until `pred` holds; false if it never does.
template <class F>
bool Eventually(F pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace servertest
