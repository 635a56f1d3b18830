// The relay service: allocations and join codes over HTTP, and two real ENet hosts talking
// through the UDP data plane, with expiry telling the other side.
#include <cstring>
#include <thread>

#include "platform/online/reasons.h"
#include "tests/server/relay_peer.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace online;
using relay::MessageType;

// The set-up has two layers. MakeGrants works over HTTP and fills the players, the allocation id,
// the join code and both sides' server data; MakeBoundPair goes on to bind one UDP socket per
// side. Expiry is driven by moving the fixture's clock, while waits on sockets run in real time,
// so a test must first advance the clock and then wait for the relay's datagram.
class RelayTest : public ServerTest {
protected:
    // Returns the body rather than the Reply, so the status is checked here. It is an EXPECT
    // because a gtest ASSERT needs a function that returns void. JoinCode and JoinRelay hand back
    // the whole Reply instead, since tests also look at their refusals.
    json Allocate(const Player& p) {
        Reply r = http->Call("POST", "/v1/relay/allocations", p.token, json{{"maxConnections", 1}, {"region", nullptr}});
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.body;
    }
    Reply JoinCode(const Player& p, const std::string& allocationId) {
        return http->Call("GET", "/v1/relay/allocations/" + allocationId + "/joincode", p.token);
    }
    Reply JoinRelay(const Player& p, const std::string& code) {
        return http->Call("POST", "/v1/relay/join", p.token, json{{"joinCode", code}, {"connectionType", "udp"}});
    }
    // Host allocation and guest join, both bound from plain UDP sockets.
    void MakeBoundPair() {
        MakeGrants();
        hostPeer = std::make_unique<RawPeer>(srv->relayPort());
        guestPeer = std::make_unique<RawPeer>(srv->relayPort());
        BindBoth(*hostPeer, *guestPeer);
    }
    // A template so that the same handshake runs for RawPeer and for RelayPeer, which share Bind
    // and WaitControl but no base class.
    template <class Peer>
    void BindBoth(Peer& h, Peer& g) {
        // The order matters: the host binds while the other side is still absent, so its BindOk
        // says peerBound is false, and the guest, binding second, sees true. Swapping the two
        // would turn both expectations round.
        h.Bind(hostData);
        auto ok = h.WaitControl(MessageType::BindOk);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->peerBound);
        g.Bind(guestData);
        ok = g.WaitControl(MessageType::BindOk);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(ok->peerBound);
        // Taking this notice off the host's socket also leaves nothing unread there, which tests
        // that look at the next datagram or at others() rely on.
        auto arrived = h.WaitControl(MessageType::PeerBound);
        ASSERT_TRUE(arrived);
        EXPECT_EQ(arrived->role, relay::Role::Joiner);
    }
    void MakeGrants() {
        host = NewPlayer("host");
        guest = NewPlayer("guest");
        json grant = Allocate(host);
        allocationId = grant["allocationId"];
        code = JoinCode(host, allocationId).body["joinCode"];
        // The guest joins with the host's code and gets server data of its own. The status is
        // asserted before parsing, so a refusal shows up with its body and not as a parse error.
        Reply joined = JoinRelay(guest, code);
        ASSERT_EQ(joined.status, 200) << joined.body.dump();
        hostData = ParseServerData(grant);
        guestData = ParseServerData(joined.body);
    }
    // Moves the relay's clock by `totalMs` in steps, keeping `alive` pinging so only the other
    // side falls silent.
    void AdvanceKeeping(RawPeer& alive, int64_t totalMs) {
        // The total is rounded up to whole steps of 4000 ms: 16000 gives four steps, 10000 gives
        // three and moves the clock by 12000. A step has to stay shorter than the silence the
        // relay allows, or the side being kept alive would expire too.
        for (int64_t done = 0; done < totalMs; done += 4000) {
            clock->Advance(4000);
            // Waiting for the pong makes sure the relay has counted this side as alive before the
            // clock moves again. Datagrams read during that wait go to others(), which WaitControl
            // does not search, so a later wait for PeerGone finds only a notice that arrives after
            // the last pong.
            ASSERT_TRUE(alive.PingPong());
        }
    }
    // Looks up the fixture's allocationId in the admin listing and returns JSON null when it is
    // not there. Each call fetches a new snapshot, so a test must first make sure the relay has
    // handled what it sent.
    json AdminAllocation() {
        json all = AdminRelay();
        for (const auto& a : all["allocations"])
            if (a["allocationId"] == allocationId) return a;
        return nullptr;
    }

    Player host, guest;
    std::string allocationId, code;
    ServerData hostData, guestData;
    // Null until MakeBoundPair runs; tests that use MakeGrants alone, or neither, must not touch
    // them.
    std::unique_ptr<RawPeer> hostPeer, guestPeer;
};

TEST_F(RelayTest, AllocationJoinCodeAndJoinAnswerServerData) {
    host = NewPlayer("host");
    guest = NewPlayer("guest");
    Player other = NewPlayer("other");
    json grant = Allocate(host);
    EXPECT_EQ(grant["serverData"]["connectionType"], "udp");
    EXPECT_EQ(grant["serverData"]["role"], "host");
    EXPECT_EQ(grant["serverData"]["port"], srv->relayPort());
    std::string id = grant["allocationId"];

    Reply c1 = JoinCode(host, id);
    ASSERT_EQ(c1.status, 200);
    // Asking again gives the same code, so a host can repeat the call without making a code it has
    // already shared stale.
    EXPECT_EQ(JoinCode(host, id).body["joinCode"], c1.body["joinCode"]);
    Reply foreign = JoinCode(other, id);
    EXPECT_EQ(foreign.reason(), kRelayUnauthorized);

    Reply j = JoinRelay(guest, c1.body["joinCode"]);
    ASSERT_EQ(j.status, 200);
    EXPECT_EQ(j.body["allocationId"], id);
    EXPECT_EQ(j.body["serverData"]["role"], "joiner");
    // Each side has its own key, so the joiner's server data does not let it bind as the host.
    EXPECT_NE(j.body["serverData"]["key"], grant["serverData"]["key"]);
    // The host holds a valid code here and is still refused: a player cannot join its own
    // allocation.
    EXPECT_EQ(JoinRelay(host, c1.body["joinCode"]).reason(), kRelayUnauthorized);
    EXPECT_EQ(JoinRelay(guest, "QQQQQQ").reason(), kRelayJoinCodeNotFound);
}

TEST_F(RelayTest, TwoEnetHostsConnectAndExchangeThroughTheRelay) {
    MakeGrants();
    RelayPeer h(srv->relayPort()), g(srv->relayPort());
    BindBoth(h, g);
    // Both hosts must be serviced for ENet's handshake and deliveries: pump them in turn.
    auto pumpUntil = [&](RelayPeer& want, ENetEventType type) -> std::optional<ENetEvent> {
        for (int i = 0; i < 400; ++i) {
            (&want == &h ? g : h).Service(2);
            // WaitEvent looks in the queue before it services the socket, so an event that came in
            // while this host was being pumped for the other one is still found. The short timeout
            // hands the turn back quickly; one long wait would leave the other host unserviced and
            // stall the handshake.
            if (auto e = want.WaitEvent(type, 3)) return e;
        }
        return std::nullopt;
    };
    // The guest connects to the relay's address, not the host's. ENet takes the relay for its
    // remote end on both sides, which is why both bindings must exist before this call.
    ENetPeer* toHost = enet_host_connect(g.host(), &g.relayAddress(), 2, 0);
    ASSERT_NE(toHost, nullptr);
    auto hostConnect = pumpUntil(h, ENET_EVENT_TYPE_CONNECT);
    ASSERT_TRUE(hostConnect);
    ASSERT_TRUE(pumpUntil(g, ENET_EVENT_TYPE_CONNECT));
    // The host never dials out; its handle for sending back is the peer that came with its connect
    // event.
    ENetPeer* toGuest = hostConnect->peer;

    const char hello[] = "hello through the relay";
    // The send only queues the packet; it leaves when g is serviced, which pumpUntil(h) does
    // first. sizeof counts the terminating zero, and the std::string built from the received data
    // below depends on it.
    enet_peer_send(toHost, 0, enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
    auto got = pumpUntil(h, ENET_EVENT_TYPE_RECEIVE);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->channelID, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got->packet->data)), hello);
    // A received packet belongs to the application, so it is destroyed here once its contents have
    // been compared.
    enet_packet_destroy(got->packet);

    const char back[] = "and back, unsequenced";
    enet_peer_send(toGuest, 1, enet_packet_create(back, sizeof back, ENET_PACKET_FLAG_UNSEQUENCED));
    got = pumpUntil(g, ENET_EVENT_TYPE_RECEIVE);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->channelID, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got->packet->data)), back);
    enet_packet_destroy(got->packet);
    // The count is kept per sending side, so the two checks together show that traffic was
    // forwarded in both directions.
    EXPECT_GT(AdminAllocation()["host"]["forwarded"], 0);
    EXPECT_GT(AdminAllocation()["joiner"]["forwarded"], 0);

    // When the host's side ends, the guest's transport hears it from the relay.
    ASSERT_EQ(http->Call("POST", "/admin/relay/" + allocationId + "/expire").status, 200);
    auto gone = g.WaitControl(MessageType::PeerGone);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->gone, relay::GoneReason::AllocationClosed);
}

// Losing the host closes the whole allocation, unlike losing the joiner: the guest is told
// AllocationClosed although its own binding was kept alive, and afterwards neither the id nor the
// join code is known over HTTP.
TEST_F(RelayTest, SilentHostEndsTheAllocationAndTheJoinerIsTold) {
    MakeBoundPair();
    AdvanceKeeping(*guestPeer, 16000);
    auto gone = guestPeer->WaitControl(MessageType::PeerGone);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->gone, relay::GoneReason::AllocationClosed);
    // A keep-alive now learns why its binding is gone.
    guestPeer->Send(relay::MakePing(99).view());
    auto err = guestPeer->WaitControl(MessageType::Error);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->reason, kRelayAllocationNotFound);
    EXPECT_EQ(JoinCode(host, allocationId).reason(), kRelayAllocationNotFound);
    EXPECT_EQ(JoinRelay(guest, code).reason(), kRelayAllocationNotFound);
}

TEST_F(RelayTest, SilentJoinerExpiresAndTheHostIsTold) {
    MakeBoundPair();
    AdvanceKeeping(*hostPeer, 16000);
    auto gone = hostPeer->WaitControl(MessageType::PeerGone);
    ASSERT_TRUE(gone);
    // The reason is PeerExpired and not AllocationClosed: the allocation outlives its joiner,
    // stays in the admin listing, and can be bound again.
    EXPECT_EQ(gone->gone, relay::GoneReason::PeerExpired);
    EXPECT_FALSE(AdminAllocation()["joiner"]["bound"]);
    // The joiner comes back with a keep-alive: its binding has expired.
    guestPeer->Send(relay::MakePing(5).view());
    auto err = guestPeer->WaitControl(MessageType::Error);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->reason, kRelayBindingExpired);
    // It rebinds with a fresh nonce and the host hears of it.
    guestPeer->Bind(guestData);
    // The same server data still works after an expiry, so no new join is needed. The nonce comes
    // from the system clock, not the test's clock, and is therefore later than the one in the
    // first bind.
    ASSERT_TRUE(guestPeer->WaitControl(MessageType::BindOk));
    ASSERT_TRUE(hostPeer->WaitControl(MessageType::PeerBound));
}

TEST_F(RelayTest, BlackholedBindingExpiresLikeASilentOne) {
    MakeBoundPair();
    ASSERT_EQ(http->Call("POST", "/admin/relay/" + allocationId + "/blackhole", "", json{{"role", "host"}, {"on", true}})
                  .status,
              200);
    // The host keeps sending, but nothing of it counts.
    for (int i = 0; i < 4; ++i) {
        // Sent without waiting for a pong, as this side is blackholed. AdvanceKeeping does not fit
        // because both sides must send in each step; four steps of 4000 ms give the same 16000 ms
        // as in the silent-host test.
        hostPeer->Send(relay::MakePing(uint32_t(i)).view());
        clock->Advance(4000);
        ASSERT_TRUE(guestPeer->PingPong());
    }
    auto gone = guestPeer->WaitControl(MessageType::PeerGone);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->gone, relay::GoneReason::AllocationClosed);
}

TEST_F(RelayTest, NeverBoundAllocationIsReclaimed) {
    host = NewPlayer("host");
    json grant = Allocate(host);
    allocationId = grant["allocationId"];
    clock->Advance(61000);
    // Moving the clock does not remove anything by itself, so the listing is polled in real time
    // until the server has acted. Nobody ever bound here, so there is no peer to receive a notice.
    ASSERT_TRUE(Eventually([&] { return AdminRelay()["allocations"].empty(); }));
    EXPECT_EQ(JoinCode(host, allocationId).reason(), kRelayAllocationNotFound);
}

TEST_F(RelayTest, RejoinBySamePlayerReplacesTheOldBinding) {
    MakeBoundPair();
    // The second join itself drops the old binding: the host hears PeerReplaced before any new
    // socket has bound. The reply carries a new key, and guestData still holds the old one, which
    // the refused bind below uses.
    Reply again = JoinRelay(guest, code);
    ASSERT_EQ(again.status, 200);
    auto replaced = hostPeer->WaitControl(MessageType::PeerGone);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->gone, relay::GoneReason::PeerReplaced);
    // The old key no longer binds; the new one does, from a new socket.
    guestPeer->Bind(guestData);
    auto refused = guestPeer->WaitControl(MessageType::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, kRelayUnauthorized);
    RawPeer fresh(srv->relayPort());
    fresh.Bind(ParseServerData(again.body));
    ASSERT_TRUE(fresh.WaitControl(MessageType::BindOk));
    EXPECT_EQ(AdminAllocation()["joiner"]["address"], "127.0.0.1:" + std::to_string(fresh.port()));
    // Data from the old socket goes nowhere; from the new one it reaches the host.
    const uint8_t oldData[] = {0x01, 0x01}, newData[] = {0x02, 0x02};
    guestPeer->Send(oldData);
    fresh.Send(newData);
    // The ping follows both datagrams, so its pong means they have been handled and whatever was
    // forwarded is in others(). The host's PeerBound notice for the new socket can be there as
    // well, hence the filter on control datagrams.
    ASSERT_TRUE(hostPeer->PingPong());
    std::vector<std::vector<uint8_t>> data;
    for (const auto& d : hostPeer->others())
        if (!relay::IsControl(d)) data.push_back(d);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0], std::vector<uint8_t>(newData, newData + 2));
}

TEST_F(RelayTest, AnotherPlayerCannotTakeALiveJoinerSlot) {
    MakeBoundPair();
    Player third = NewPlayer("third");
    Reply r = JoinRelay(third, code);
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.reason(), kRelayAllocationFull);
    // Once the joiner's binding has expired the slot is free for someone else.
    AdvanceKeeping(*hostPeer, 16000);
    // Waiting for the notice proves that the relay has processed the expiry; joining earlier could
    // still meet a full allocation. The join code itself stays valid for the new player.
    ASSERT_TRUE(hostPeer->WaitControl(MessageType::PeerGone));
    EXPECT_EQ(JoinRelay(third, code).status, 200);
}

TEST_F(RelayTest, GarbageAndForeignDatagramsAreDropped) {
    MakeBoundPair();
    RawPeer stranger(srv->relayPort());
    // Taken after the pair is bound, so the differences below count just the datagrams sent in
    // this test.
    json countersBefore = AdminRelay()["counters"];

    // Unbound data, unbound garbage with the control magic, an oversize datagram from a bound
    // address, a bind with a bad proof, a replayed bind, a relay-only type from a peer.
    const uint8_t data[] = {0x10, 0x20, 0x30};
    stranger.Send(data);
    const uint8_t badControl[] = {0xFF, 0x53, 0x56, 0x01, 0x63, 0x00};
    stranger.Send(badControl);
    // The same bytes go out from an unbound and from a bound socket, and both count as malformed,
    // which makes the 2 below; the unbound sender does not add to droppedUnbound.
    hostPeer->Send(badControl);
    std::vector<uint8_t> huge(1600, 0x11);
    hostPeer->Send(huge);

    // One flipped bit is enough to make the proof fail while the allocation id and role stay
    // right.
    relay::Key wrongKey = hostData.key;
    wrongKey[0] ^= 1;
    stranger.Send(relay::MakeBind(wrongKey, hostData.allocation, relay::Role::Host, NowMicros()).view());
    auto refused = stranger.WaitControl(MessageType::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, kRelayUnauthorized);
    relay::Datagram replay = relay::MakeBind(hostData.key, hostData.allocation, relay::Role::Host, 1);
    stranger.Send(replay.view());  // a nonce older than the host's own bind
    refused = stranger.WaitControl(MessageType::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, kRelayUnauthorized);
    relay::AllocationId unknown{};
    stranger.Send(relay::MakeBind(hostData.key, unknown, relay::Role::Host, NowMicros()).view());
    refused = stranger.WaitControl(MessageType::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, kRelayAllocationNotFound);

    // These pings make the relay finish everything sent before the counters are read, and they
    // collect into others() anything that was wrongly forwarded to the guest. Pings and pongs do
    // not add to the forwarded count.
    ASSERT_TRUE(hostPeer->PingPong());
    ASSERT_TRUE(guestPeer->PingPong());
    json c = AdminRelay()["counters"];
    EXPECT_EQ(c["forwarded"], countersBefore["forwarded"]);
    auto delta = [&](const char* k) { return c[k].get<int>() - countersBefore[k].get<int>(); };
    EXPECT_EQ(delta("droppedUnbound"), 1);
    EXPECT_EQ(delta("droppedOversize"), 1);
    EXPECT_EQ(delta("droppedMalformed"), 2);
    EXPECT_EQ(delta("bindsRefused"), 3);
    // Nothing reached the guest, and the host is still bound where it was.
    EXPECT_TRUE(guestPeer->others().empty());
    EXPECT_EQ(AdminAllocation()["host"]["address"], "127.0.0.1:" + std::to_string(hostPeer->port()));
}

TEST_F(RelayTest, DataGoesOnlyToTheOtherSideOfTheSameAllocation) {
    MakeBoundPair();
    // A second, unrelated pair on the same relay.
    Player h2 = NewPlayer("h2"), g2 = NewPlayer("g2");
    json grant2 = Allocate(h2);
    Reply j2 = JoinRelay(g2, JoinCode(h2, grant2["allocationId"]).body["joinCode"]);
    ASSERT_EQ(j2.status, 200);
    RawPeer otherHost(srv->relayPort()), otherGuest(srv->relayPort());
    otherHost.Bind(ParseServerData(grant2));
    ASSERT_TRUE(otherHost.WaitControl(MessageType::BindOk));
    otherGuest.Bind(ParseServerData(j2.body));
    ASSERT_TRUE(otherGuest.WaitControl(MessageType::BindOk));

    const std::vector<uint8_t> fromHost = {0x01, 0xAA, 0xBB}, fromGuest = {0x02, 0xCC};
    hostPeer->Send(fromHost);
    guestPeer->Send(fromGuest);
    // Receive takes the next datagram of any kind. That works because BindBoth has already read
    // the bind replies and the PeerBound notice, so the data is first in line.
    auto atGuest = guestPeer->Receive();
    auto atHost = hostPeer->Receive();
    ASSERT_TRUE(atGuest && atHost);
    EXPECT_EQ(*atGuest, fromHost);  // byte for byte
    EXPECT_EQ(*atHost, fromGuest);
    // The pings gather whatever has reached the second pair. Its host still has an unread
    // PeerBound notice, so the check allows control datagrams and rejects data.
    ASSERT_TRUE(otherHost.PingPong());
    ASSERT_TRUE(otherGuest.PingPong());
    for (RawPeer* p : {&otherHost, &otherGuest})
        for (const auto& d : p->others()) EXPECT_TRUE(relay::IsControl(d)) << "foreign data leaked";
}

TEST_F(RelayTest, PerBindingRateLimitDropsTheExcess) {
    MakeBoundPair();
    // With a burst of 5 and no refill, 12 datagrams split into 5 forwarded and 7 dropped, however
    // long the loop takes. The new limits also apply to bindings that already exist, as the pair
    // was bound before this call.
    http->Call("POST", "/admin/settings", "", json{{"relayBurst", 5}, {"relayPerSecond", 0}});
    json before = AdminRelay()["counters"];
    const std::vector<uint8_t> msg = {0x01, 0x02};
    for (int i = 0; i < 12; ++i) hostPeer->Send(msg);
    // Loopback keeps the order of arrival: once the guest's ping is answered, the flood is handled.
    ASSERT_TRUE(guestPeer->PingPong());
    json c = AdminRelay()["counters"];
    // An absolute count, unlike the drop counter: this allocation is new and has carried no data
    // before the flood.
    EXPECT_EQ(AdminAllocation()["host"]["forwarded"], 5);
    EXPECT_EQ(c["droppedRateLimited"].get<int>() - before["droppedRateLimited"].get<int>(), 7);
    EXPECT_EQ(guestPeer->others().size(), 5u);
}

TEST_F(RelayTest, AdminExpiryTellsBothSides) {
    MakeBoundPair();
    ASSERT_EQ(http->Call("POST", "/admin/relay/" + allocationId + "/expire").status, 200);
    // Raw pointers, because the elements of an initializer list are copied and a unique_ptr cannot
    // be.
    for (RawPeer* p : {hostPeer.get(), guestPeer.get()}) {
        auto gone = p->WaitControl(MessageType::PeerGone);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->gone, relay::GoneReason::AllocationClosed);
    }
}

}  // namespace
}  // namespace servertest
