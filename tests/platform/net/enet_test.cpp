// Two engines over the ENet transport on loopback (real UDP on 127.0.0.1, free ports).
#include "box.h"
#include "platform/net/enet_transport.h"

#include <chrono>
#include <thread>

namespace {

struct Enet : Arena {
    net::EnetTransport* hostEnet = nullptr;
    net::EnetTransport* guestEnet = nullptr;

    std::unique_ptr<net::EnetTransport> Make(uint16_t port, size_t maxPeers = 8) {
        net::EnetTransportConfig c;
        c.port = port;
        c.maxPeers = maxPeers;
        c.timeoutMs = 400;
        c.lingerSeconds = 1.0;
        return std::make_unique<net::EnetTransport>(c);
    }
    void SetUp() override {
        Arena::SetUp();
        realSleepUs = 200;
        auto h = Make(0);
        hostEnet = h.get();
        host.nm.SetTransport(std::move(h));
        auto g = Make(0);
        guestEnet = g.get();
        guest.nm.SetTransport(std::move(g));
    }
    // Hosts on a free port and points the guest at it.
    bool Host() {
        if (!host.nm.StartHost()) return false;
        guestEnet->config().port = hostEnet->BoundPort();
        return hostEnet->BoundPort() != 0;
    }
    bool ConnectOverUdp() {
        if (!Host() || !guest.nm.StartClient()) return false;
        return StepUntil([&] { return guest.nm.IsConnectedClient(); }, 2000);
    }
};

TEST_F(Enet, PeersConnectAndShareProceduresVariablesAndLists) {
    host.In([&] { return HostBox()->roster.Add(Entry{0, 1, "Host", "h"}); });
    ASSERT_TRUE(ConnectOverUdp());
    EXPECT_EQ(guest.nm.LocalClientId(), 1u);
    EXPECT_EQ(guest.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 1}));
    Box* hb = HostBox();
    Box* gb = GuestBox();
    EXPECT_EQ(gb->roster.Count(), 1);
    guest.In([&] { return gb->Hello("udp"); });
    host.In([&] {
        hb->Shout(2);
        hb->score.SetValue(6);
        hb->roster.Add(Entry{1, 2, "Guest", "g"});
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] { return host.j.has("box: hello udp from 1") && gb->roster.Count() == 2 && gb->score.Value() == 6; }, 2000));
    EXPECT_LT(guest.j.index("box: shout 2"), guest.j.index("box: score 0->6"));
}

TEST_F(Enet, UnreliableNamedMessagesArrive) {
    int heard = 0;
    host.nm.MessagingManager().RegisterNamedMessageHandler("Test.Fast", [&](uint64_t sender, net::Reader&) {
        if (sender == 1) ++heard;
    });
    ASSERT_TRUE(ConnectOverUdp());
    for (int i = 0; i < 10; ++i) {
        net::Writer w(1500);
        net::WritePackedI32(w, i);
        guest.nm.MessagingManager().SendNamedMessage("Test.Fast", 0, w, net::NetworkDelivery::Unreliable);
    }
    EXPECT_TRUE(StepUntil([&] { return heard == 10; }, 2000));
}

TEST_F(Enet, AShutdownInsideAProcedureFlushesBeforeTheDisconnect) {
    ASSERT_TRUE(ConnectOverUdp());
    Box* hb = HostBox();
    hb->onQuit = [&] { host.nm.Shutdown(); };
    host.In([&] {
        hb->Shout(1);
        hb->score.SetValue(4);
        return hb->Quit();
    });
    EXPECT_FALSE(host.nm.IsListening());
    int disconnects = 0;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++disconnects; });
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }, 3000));
    EXPECT_TRUE(guest.j.has("box: shout 1"));
    EXPECT_TRUE(guest.j.has("box: score 0->4"));
    EXPECT_TRUE(guest.j.has("box: quit"));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(Enet, AKickedClientHearsItsReasonAndIdsAreNotReused) {
    ASSERT_TRUE(ConnectOverUdp());
    std::string reason;
    guest.nm.OnClientDisconnectCallback.Add([&](uint64_t) { reason = guest.nm.DisconnectReason(); });
    ASSERT_TRUE(host.nm.DisconnectClient(1, "bye"));
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }, 3000));
    EXPECT_EQ(reason, "bye");
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }, 2000));
    EXPECT_EQ(guest.nm.LocalClientId(), 2u);
}

TEST_F(Enet, AServerAcceptsNoMoreThanItsPeerLimit) {
    host.nm.SetTransport(Make(0, 1));
    hostEnet = static_cast<net::EnetTransport*>(host.nm.GetTransport());
    ASSERT_TRUE(ConnectOverUdp());
    Peer third{"third"};
    third.engine.RegisterScene("Arena", [&] { MakeBox(third, "Box", "box"); });
    third.engine.LoadSceneNow("Arena");
    third.nm.SetTransport(Make(hostEnet->BoundPort()));
    int refused = 0;
    third.nm.OnClientDisconnectCallback.Add([&](uint64_t) { ++refused; });
    ASSERT_TRUE(third.nm.StartClient());
    for (int i = 0; i < 3000 && third.nm.IsListening(); ++i) {
        Step();
        third.engine.Step(dt);
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(host.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 1}));
    EXPECT_TRUE(guest.nm.IsConnectedClient());
}

TEST_F(Enet, ASceneLoadMovesTheClient) {
    RegisterScene("Field", [](Peer& p) { MakeBox(p, "FieldBox", "field"); });
    ASSERT_TRUE(ConnectOverUdp());
    ASSERT_EQ(host.nm.SceneManager().LoadScene("Field"), net::SceneEventProgressStatus::Started);
    ASSERT_TRUE(StepUntil([&] {
        Box* b = guest.Find<Box>("FieldBox");
        return b && b->IsSpawned();
    }, 2000));
    EXPECT_EQ(guest.Find<Box>("FieldBox")->NetworkObjectId(), host.Find<Box>("FieldBox")->NetworkObjectId());
}

}  // namespace

namespace {

// A peer whose process dies sends nothing more, not even a goodbye: the other side must give it
// up once the configured silence has passed, not seconds later when ENet's backed-off resends
// happen to look.
TEST(EnetSilence, APeerThatFallsSilentIsDroppedWhenItsTimeoutHasPassed) {
    using clock = std::chrono::steady_clock;
    net::EnetTransportConfig c;
    c.port = 0;
    c.timeoutMs = 3000;
    net::EnetTransport server(c);
    ASSERT_TRUE(server.StartServer());
    c.port = server.BoundPort();
    net::EnetTransport client(c);
    ASSERT_TRUE(client.StartClient());
    auto pump = [](net::EnetTransport& t, net::TransportEvent::Type want) {
        net::TransportEvent ev;
        bool seen = false;
        while (t.Poll(ev)) seen = seen || ev.type == want;
        return seen;
    };
    bool up = false, clientUp = false;
    for (auto end = clock::now() + std::chrono::seconds(5); (!up || !clientUp) && clock::now() < end;) {
        up = pump(server, net::TransportEvent::Type::Connected) || up;
        clientUp = pump(client, net::TransportEvent::Type::Connected) || clientUp;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(up && clientUp);
    // A second of ordinary traffic, then the client goes quiet for good.
    for (auto end = clock::now() + std::chrono::seconds(1); clock::now() < end;) {
        const uint8_t hello[] = {1, 2, 3};
        server.Send(1, net::Channel::Reliable, hello);
        pump(server, net::TransportEvent::Type::Data);
        pump(client, net::TransportEvent::Type::Data);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto silent = clock::now();
    bool gone = false;
    while (!gone && clock::now() - silent < std::chrono::seconds(12)) {
        const uint8_t state[] = {4};
        server.Send(1, net::Channel::Reliable, state);
        gone = pump(server, net::TransportEvent::Type::Disconnected);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double after = std::chrono::duration<double>(clock::now() - silent).count();
    ASSERT_TRUE(gone);
    EXPECT_GT(after, 2.5);  // a live peer's last acknowledgement is at most a ping interval old
    EXPECT_LT(after, 3.3);
}

}  // namespace
