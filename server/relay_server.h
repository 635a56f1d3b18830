// The relay's UDP data plane: one ENet socket, one thread. It asks RelayState what to do with
// each datagram, forwards data unchanged and sends the control answers and expiry notices.
#pragma once
#include <enet/enet.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/log.h"
#include "server/relay_state.h"

namespace server {

class RelayServer {
public:
    explicit RelayServer(std::shared_ptr<Logger> log);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds the UDP socket on `host` (dotted IPv4) and `port` (0 = any free port); false (logged)
    // when it cannot. Nothing is received until Run.
    bool Bind(const std::string& host, uint16_t port);
    // The bound port (0 before Bind).
    uint16_t port() const { return port_; }
    // Starts the receive thread on `state`.
    void Run(std::shared_ptr<RelayState> state);
    // Stops the thread and closes the socket; idempotent.
    void Stop();

private:
    void Loop();
    void SendTo(const Endpoint& to, const uint8_t* data, size_t size);

    std::shared_ptr<Logger> log_;
    std::shared_ptr<RelayState> state_;
    ENetSocket socket_ = ENET_SOCKET_NULL;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace server
