#include "server/relay_server.h"

#include <array>
#include <chrono>
#include <vector>

namespace server {

namespace {
constexpr int kWaitMs = 50;          // longest sleep: bounds shutdown and notice latency
constexpr int kTickEveryMs = 100;    // expiry checks
constexpr int kBatch = 256;          // datagrams handled per wake-up before checking timers
constexpr int kSocketBuffer = 4 << 20;
}  // namespace

RelayServer::RelayServer(std::shared_ptr<Logger> log) : log_(std::move(log)) {}

RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Bind(const std::string& host, uint16_t port) {
    if (enet_initialize() != 0) {
        log_->Error("relay: ENet could not initialise");
        return false;
    }
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, host.c_str()) != 0) {
        log_->Error("relay: bad bind address " + host);
        return false;
    }
    addr.port = port;
    socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket_ == ENET_SOCKET_NULL) {
        log_->Error("relay: cannot create a UDP socket");
        return false;
    }
    enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket_, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
    enet_socket_set_option(socket_, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
    if (enet_socket_bind(socket_, &addr) != 0) {
        log_->Error("relay: cannot bind UDP " + host + ":" + std::to_string(port));
        enet_socket_destroy(socket_);
        socket_ = ENET_SOCKET_NULL;
        return false;
    }
    ENetAddress bound{};
    enet_socket_get_address(socket_, &bound);
    port_ = bound.port;
    return true;
}

void RelayServer::Run(std::shared_ptr<RelayState> state) {
    state_ = std::move(state);
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
}

void RelayServer::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (socket_ != ENET_SOCKET_NULL) {
        enet_socket_destroy(socket_);
        socket_ = ENET_SOCKET_NULL;
    }
}

void RelayServer::SendTo(const Endpoint& to, const uint8_t* data, size_t size) {
    ENetAddress a{};
    a.host = to.host;
    a.port = to.port;
    ENetBuffer b{};
    b.data = const_cast<uint8_t*>(data);
    b.dataLength = size;
    enet_socket_send(socket_, &a, &b, 1);  // a full send buffer drops, as UDP would
}

void RelayServer::Loop() {
    std::array<uint8_t, 2048> buf{};
    std::vector<RelayOut> out;
    auto lastTick = std::chrono::steady_clock::now();
    while (!stop_) {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(socket_, &condition, kWaitMs) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE)) {
            for (int i = 0; i < kBatch; ++i) {
                ENetAddress from{};
                ENetBuffer b{};
                b.data = buf.data();
                b.dataLength = buf.size();
                int n = enet_socket_receive(socket_, &from, &b, 1);
                if (n == 0) break;     // nothing more now
                if (n < 0) continue;   // truncated (too large) or an ICMP error: skip it
                out.clear();
                auto forward = state_->OnDatagram(Endpoint{from.host, from.port}, {buf.data(), size_t(n)}, out);
                if (forward) SendTo(*forward, buf.data(), size_t(n));
                for (const RelayOut& o : out) SendTo(o.to, o.datagram.bytes.data(), o.datagram.size);
            }
        }
        out.clear();
        auto now = std::chrono::steady_clock::now();
        if (now - lastTick >= std::chrono::milliseconds(kTickEveryMs)) {
            lastTick = now;
            state_->Tick(out);
        }
        state_->DrainOutbox(out);
        for (const RelayOut& o : out) SendTo(o.to, o.datagram.bytes.data(), o.datagram.size);
    }
}

}  // namespace server
