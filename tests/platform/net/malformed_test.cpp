// Malformed and hostile input: every bad message is dropped with a log and nothing breaks.
#include <cmath>
#include <limits>

#include "box.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(net::MessageKind kind, const net::Writer& body) {
    net::Writer p;
    net::AppendFrame(p, kind, body.bytes());
    return Bytes(p.data(), p.data() + p.size());
}
template <class M>
Bytes Frame(net::MessageKind kind, const M& m) {
    net::Writer w;
    m.Encode(w);
    return Frame(kind, w);
}
net::Writer Raw(Bytes b) {
    net::Writer w;
    w.WriteBytes(b.data(), b.size());
    return w;
}
Bytes RpcFrame(uint64_t object, uint32_t behaviour, net::RpcTarget target, uint32_t id, const net::Writer& args) {
    net::RpcMsg m;
    m.objectId = object;
    m.behaviourIndex = behaviour;
    m.target = target;
    m.rpcId = id;
    m.args = args.bytes();
    return Frame(net::MessageKind::Rpc, m);
}
// A variable delta: object, behaviour, then the raw (index, value) part.
Bytes DeltaFrame(uint64_t object, uint32_t behaviour, const Bytes& rest, net::MessageKind kind = net::MessageKind::VariableDelta) {
    net::Writer w;
    net::DeltaHeader{object, behaviour}.Encode(w);
    w.WriteBytes(rest.data(), rest.size());
    return Frame(kind, w);
}

TEST(PacketShape, DecodesGoodPacketsAndRefusesBadOnesWithoutCrashing) {
    net::Writer text;
    net::WriteText(text, "Field");
    struct Case {
        const char* name;
        Bytes packet;
        bool good;
    };
    const std::vector<Case> cases = {
        {"empty packet", {}, true},
        {"sync complete", {13, 0x01}, true},
        {"scene load", Frame(net::MessageKind::SceneLoad, net::SceneLoadMsg{"Field", 1, false}), true},
        {"unknown kind", {0x63, 0x01}, false},
        {"kind zero", {0x00, 0x01}, false},
        {"length past the end", {7, 0xA1, 1, 2}, false},
        {"invalid length nibble", {7, 0x0F}, false},
        {"truncated rpc header", {7, 0x11, 0x11}, false},
        {"rpc target out of range", {7, 0x71, 0x11, 0x01, 0x07, 1, 2, 3, 4}, false},
        {"spawn with a huge behaviour count", {4, 0x61, 0x11, 0x01, 0x00, 0x00, 0x00, 0xF8}, false},
        {"connected clients count past the end", {3, 0x21, 0x51, 0x01}, false},
        {"text count past the end", {14, 0x61, 0x01, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, false},
        {"trailing bytes after a fixed message", {5, 0x31, 0x11, 0x01, 0x00}, false},
        {"time sync not a number", Frame(net::MessageKind::TimeSyncRequest, net::TimeSyncRequestMsg{std::nan("")}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(net::DecodePacketShape(c.packet.data(), c.packet.size()), c.good) << c.name;
    // Every prefix of a good packet is handled too.
    Bytes good = Frame(net::MessageKind::SceneLoad, net::SceneLoadMsg{"Field", 1, false});
    for (size_t n = 0; n < good.size(); ++n) net::DecodePacketShape(good.data(), n);
}

// A hand-driven client that speaks the protocol byte by byte to a real host.
struct HostileClient : Arena {
    std::unique_ptr<net::MemoryTransport> raw;
    net::PeerId server = 0;

    void Pump() {
        Step();
        net::TransportEvent ev;
        while (raw->Poll(ev)) {}
    }
    void Send(const Bytes& packet, net::Channel ch = net::Channel::Reliable) {
        raw->Send(raw->ServerPeer(), ch, packet);
        for (int i = 0; i < 3; ++i) Pump();
    }
    void Join() {
        ASSERT_TRUE(host.nm.StartHost());
        raw = std::make_unique<net::MemoryTransport>(hub, "room");
        ASSERT_TRUE(raw->StartClient());
        Pump();
        Pump();
        net::ConnectionRequestMsg req;
        Send(Frame(net::MessageKind::ConnectionRequest, req));
        ASSERT_EQ(host.nm.ConnectedClientsIds(), (std::vector<uint64_t>{0, 1}));
    }
};

TEST_F(HostileClient, EveryBadMessageIsDroppedWithALogAndTheHostGoesOn) {
    Join();
    Box* hb = HostBox();
    uint64_t box = hb->NetworkObjectId();
    net::Writer shoutArgs;
    net::WritePackedI32(shoutArgs, 3);
    net::Writer helloArgs;
    net::WriteText(helloArgs, "hi");
    struct Case {
        const char* name;
        Bytes packet;
        const char* error;
        net::Channel channel = net::Channel::Reliable;
    };
    const std::vector<Case> cases = {
        {"unknown kind", {0x63, 0x01}, "unknown message kind"},
        {"length past the end", {7, 0xA1, 1, 2}, "length past the end"},
        {"client procedure from a client", RpcFrame(box, 0, net::RpcTarget::Client, Box::kShoutClientRpc, shoutArgs),
         "only the server may send client procedures"},
        {"behaviour index out of range", RpcFrame(box, 5, net::RpcTarget::Server, Box::kHelloServerRpc, helloArgs),
         "which has no such behaviour"},
        {"unregistered procedure", RpcFrame(box, 0, net::RpcTarget::Server, 42, helloArgs), "is not registered"},
        {"arguments of the wrong type", RpcFrame(box, 0, net::RpcTarget::Server, Box::kHelloServerRpc, shoutArgs),
         "malformed arguments"},
        {"truncated procedure", {7, 0x11, 0x11}, "malformed procedure message"},
        {"write to a server variable", DeltaFrame(box, 0, {0x11, 0x01, 0x51}), "may not write variable 0 (score)"},
        {"write to an owner variable by a non-owner", DeltaFrame(box, 0, {0x11, 0x11, 0x01}),
         "may not write variable 1 (flag)"},
        {"variable index out of range", DeltaFrame(box, 0, {0x11, 0x82, 0x02, 0x01}), "names no variable"},
        {"variable count past the end", DeltaFrame(box, 0, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         "malformed variable delta"},
        {"list change from a client", DeltaFrame(box, 0, {0x01, 0x11, 0x05}, net::MessageKind::ListDelta),
         "a client may not send a list delta"},
        {"spawn from a client", Frame(net::MessageKind::Spawn, Raw({0x11})), "a client may not send a spawn"},
        {"procedure on the unreliable channel", RpcFrame(box, 0, net::RpcTarget::Server, Box::kHelloServerRpc, helloArgs),
         "on the unreliable channel", net::Channel::Unreliable},
        {"a second connection request", Frame(net::MessageKind::ConnectionRequest, net::ConnectionRequestMsg{}),
         "repeated connection request"},
        {"scene loaded with a bad text", Frame(net::MessageKind::SceneLoaded, Raw({0x11, 0x07})),
         "malformed scene loaded"},
        {"time sync with no time", Frame(net::MessageKind::TimeSyncRequest, Raw({1, 2})), "malformed time sync request"},
    };
    for (const auto& c : cases) {
        host.errors.clear();
        Send(c.packet, c.channel);
        EXPECT_TRUE(host.TakeError(c.error)) << c.name;
        EXPECT_TRUE(host.errors.empty()) << c.name << ": " << (host.errors.empty() ? "" : host.errors[0]);
        EXPECT_TRUE(host.nm.IsListening()) << c.name;
    }
    EXPECT_EQ(hb->score.Value(), 0);
    EXPECT_FALSE(hb->flag.Value());
    EXPECT_FALSE(host.j.has("box: shout 3"));
    EXPECT_FALSE(host.j.has("box: hello hi from 1"));
    // A well-formed procedure still works afterwards.
    Send(RpcFrame(box, 0, net::RpcTarget::Server, Box::kHelloServerRpc, helloArgs));
    EXPECT_TRUE(host.j.has("box: hello hi from 1"));
    Send(RpcFrame(999, 0, net::RpcTarget::Server, Box::kHelloServerRpc, helloArgs));
    EXPECT_TRUE(host.Warned("which is not spawned here"));
}

TEST_F(HostileClient, NothingButAConnectionRequestIsHeardBeforeApproval) {
    ASSERT_TRUE(host.nm.StartHost());
    raw = std::make_unique<net::MemoryTransport>(hub, "room");
    ASSERT_TRUE(raw->StartClient());
    Pump();
    Pump();
    net::Writer args;
    net::WriteText(args, "early");
    Send(RpcFrame(HostBox()->NetworkObjectId(), 0, net::RpcTarget::Server, Box::kHelloServerRpc, args));
    EXPECT_TRUE(host.TakeError("before its approval"));
    EXPECT_FALSE(host.j.has("box: hello early from 1"));
    Send(Frame(net::MessageKind::ConnectionRequest, Raw({1, 0xF1})));  // payload longer than the message
    EXPECT_TRUE(host.TakeError("malformed connection request"));
    EXPECT_EQ(host.nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
}

// A hand-driven server that speaks the protocol to a real client.
struct HostileServer : Arena {
    std::unique_ptr<net::MemoryTransport> raw;
    net::PeerId client = 0;

    void Pump() {
        Step();
        net::TransportEvent ev;
        while (raw->Poll(ev))
            if (ev.type == net::TransportEvent::Type::Connected) client = ev.peer;
    }
    void Send(const Bytes& packet) {
        raw->Send(client, net::Channel::Reliable, packet);
        for (int i = 0; i < 3; ++i) Pump();
    }
    void Join() {
        auto t = std::make_unique<net::MemoryTransport>(hub, "evil");
        guest.transport = t.get();
        guest.nm.SetTransport(std::move(t));
        raw = std::make_unique<net::MemoryTransport>(hub, "evil");
        ASSERT_TRUE(raw->StartServer());
        ASSERT_TRUE(guest.nm.StartClient());
        Pump();
        Pump();
        ASSERT_NE(client, 0u);
        net::ConnectionResponseMsg resp;
        resp.approved = true;
        resp.clientId = 1;
        Bytes p = Frame(net::MessageKind::ConnectionResponse, resp);
        Bytes sync = Frame(net::MessageKind::SyncComplete, net::Writer());
        p.insert(p.end(), sync.begin(), sync.end());
        Send(p);
        ASSERT_TRUE(guest.nm.IsConnectedClient());
    }
    static Bytes SpawnBox(uint64_t id, const std::string& key, std::vector<Bytes> states) {
        net::SpawnMsg m;
        m.objectId = id;
        m.sceneName = "Arena";
        m.key = key;
        for (auto& s : states) m.states.push_back(std::span<const uint8_t>(s.data(), s.size()));
        net::Writer w;
        m.Encode(w);
        return Frame(net::MessageKind::Spawn, w);
    }
};

TEST_F(HostileServer, EveryBadMessageIsDroppedWithALogAndTheClientGoesOn) {
    Join();
    const Bytes emptyState = {0x01, 0x01};  // no variables, no lists
    net::SpawnMsg ghost;
    ghost.objectId = 3;
    ghost.fromTemplate = true;
    ghost.templateName = "Ghost";
    net::Writer serverRpcArgs;
    struct Case {
        const char* name;
        Bytes packet;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"spawn of an unknown template", Frame(net::MessageKind::Spawn, ghost), "not a network template here"},
        {"spawn of an unknown scene object", SpawnBox(4, "Nothing#0", {emptyState}), "no object \"Nothing#0\""},
        {"spawn with the wrong number of states", SpawnBox(5, "Box#0", {}), "does not fit"},
        {"spawn with a state of the wrong shape", SpawnBox(5, "Box#0", {{0x11, 0x82, 0x02, 0x01}}), "does not fit"},
        {"spawn with a huge behaviour count", {4, 0x61, 0x11, 0x01, 0x00, 0x00, 0x00, 0xF8}, "malformed spawn"},
        {"connected clients past the end", {3, 0x21, 0x51, 0x01}, "malformed connected clients"},
        {"a server procedure from the server", RpcFrame(1, 0, net::RpcTarget::Server, Box::kHelloServerRpc, serverRpcArgs),
         "sent by the server dropped"},
        {"a connection request from the server", Frame(net::MessageKind::ConnectionRequest, net::ConnectionRequestMsg{}),
         "the server sent a connection request"},
    };
    for (const auto& c : cases) {
        guest.errors.clear();
        Send(c.packet);
        EXPECT_TRUE(guest.TakeError(c.error)) << c.name;
        EXPECT_TRUE(guest.errors.empty()) << c.name << ": " << (guest.errors.empty() ? "" : guest.errors[0]);
        EXPECT_TRUE(guest.nm.IsListening()) << c.name;
    }
    EXPECT_TRUE(guest.nm.SpawnedObjects().empty());

    // A proper spawn, then bad changes to it.
    Send(SpawnBox(6, "Box#0", {emptyState}));
    ASSERT_TRUE(GuestBox()->IsSpawned());
    const std::vector<Case> changes = {
        {"list index out of range", DeltaFrame(6, 0, {0x51, 0x11, 0x05}, net::MessageKind::ListDelta), "names no list"},
        {"remove from an empty list", DeltaFrame(6, 0, {0x01, 0x11, 0x03, 0x51}, net::MessageKind::ListDelta),
         "malformed list delta"},
        {"a list change cut short", DeltaFrame(6, 0, {0x01, 0x11, 0x00, 0x02}, net::MessageKind::ListDelta),
         "malformed list delta"},
        {"a variable value cut short", DeltaFrame(6, 0, {0x11, 0x01, 0x02}), "malformed variable delta"},
    };
    for (const auto& c : changes) {
        guest.errors.clear();
        Send(c.packet);
        EXPECT_TRUE(guest.TakeError(c.error)) << c.name;
        EXPECT_TRUE(guest.errors.empty()) << c.name << ": " << (guest.errors.empty() ? "" : guest.errors[0]);
    }
    EXPECT_EQ(GuestBox()->roster.Count(), 0);
    EXPECT_EQ(GuestBox()->score.Value(), 0);
    Send(DeltaFrame(6, 0, {0x11, 0x01, 0x51}));  // score = 5, well formed
    EXPECT_EQ(GuestBox()->score.Value(), 5);
    Send(DeltaFrame(77, 0, {0x11, 0x01, 0x51}));
    EXPECT_TRUE(guest.Warned("which is not spawned here"));
}

}  // namespace
