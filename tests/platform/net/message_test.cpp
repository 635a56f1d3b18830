// Named messages: addressing, senders, delivery modes, packed payloads.
#include "box.h"

namespace {

struct Messages : Arena {
    std::vector<std::string> heard[2];
    void SetUp() override {
        Arena::SetUp();
        int i = 0;
        for (Peer* p : {&host, &guest}) {
            auto* log = &heard[i++];
            p->nm.MessagingManager().RegisterNamedMessageHandler("Test.Sync", [log](uint64_t sender, net::Reader& r) {
                uint64_t id = 0;
                int32_t index = 0;
                if (!net::ReadPackedU64(r, id) || !net::ReadPackedI32(r, index) || !r.AtEnd()) {
                    log->push_back("bad");
                    return;
                }
                log->push_back(std::to_string(sender) + ":" + std::to_string(id) + ":" + std::to_string(index));
            });
        }
    }
    static net::Writer Payload(uint64_t id, int32_t index) {
        net::Writer w(1500);
        net::WritePackedU64(w, id);
        net::WritePackedI32(w, index);
        return w;
    }
    bool Send(Peer& p, uint64_t to, net::Writer w, net::NetworkDelivery d = net::NetworkDelivery::Reliable) {
        return p.nm.MessagingManager().SendNamedMessage("Test.Sync", to, w, d);
    }
};

TEST_F(Messages, TheyTravelBothWaysWithTheTransportsSender) {
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Send(guest, 0, Payload(5, -1)));
    EXPECT_TRUE(Send(host, 1, Payload(1ull << 40, 1)));
    Step(3);
    EXPECT_EQ(heard[0], std::vector<std::string>{"1:5:-1"});
    EXPECT_EQ(heard[1], std::vector<std::string>{"0:1099511627776:1"});
}

TEST_F(Messages, UnreliableMessagesArriveUnlessTheLinkLosesThem) {
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Send(guest, 0, Payload(1, 1), net::NetworkDelivery::Unreliable));
    Step(3);
    EXPECT_EQ(heard[0].size(), 1u);
    net::LinkConditions lossy;
    lossy.loss = 1;
    guest.transport->SetConditions(lossy);
    for (int i = 0; i < 10; ++i) Send(guest, 0, Payload(2, i), net::NetworkDelivery::Unreliable);
    EXPECT_TRUE(Send(guest, 0, Payload(3, 3)));  // the reliable channel is not lossy
    Step(3);
    EXPECT_EQ(heard[0], (std::vector<std::string>{"1:1:1", "1:3:3"}));
}

TEST_F(Messages, DuplicatedAndReorderedUnreliableMessagesAreAllHandled) {
    ASSERT_TRUE(Connect());
    net::LinkConditions messy;
    messy.latency = 0.02;
    messy.duplicate = 1;
    messy.reorder = 0.5;
    guest.transport->SetConditions(messy);
    for (int i = 0; i < 20; ++i) Send(guest, 0, Payload(9, i), net::NetworkDelivery::Unreliable);
    Step(10);
    EXPECT_EQ(heard[0].size(), 40u);
    auto indexOf = [](const std::string& s) { return std::stoi(s.substr(s.rfind(':') + 1)); };
    bool inOrder = true;
    for (size_t i = 1; i < heard[0].size(); ++i) inOrder = inOrder && indexOf(heard[0][i - 1]) <= indexOf(heard[0][i]);
    EXPECT_FALSE(inOrder) << "the memory transport reorders the unreliable channel when asked";
}

TEST_F(Messages, AddressingRules) {
    EXPECT_FALSE(Send(host, 0, Payload(1, 1)));
    EXPECT_TRUE(host.TakeError("the network is not running"));
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(Send(guest, 1, Payload(1, 1)));
    EXPECT_TRUE(guest.TakeError("a client can only send to the server"));
    EXPECT_TRUE(Send(host, 0, Payload(4, 4)));  // the host's own client: handled at once
    EXPECT_EQ(heard[0], std::vector<std::string>{"0:4:4"});
    net::Writer tiny(1);
    net::WritePackedU64(tiny, 1ull << 20);
    EXPECT_FALSE(Send(host, 1, tiny));
    EXPECT_TRUE(host.TakeError("overflowed"));
    EXPECT_TRUE(host.nm.MessagingManager().SendNamedMessageToAll("Test.Sync", Payload(6, 6)));
    Step(3);
    EXPECT_EQ(heard[1], std::vector<std::string>{"0:6:6"});
    EXPECT_EQ(heard[0].size(), 1u) << "to all means every client but the host's own";
}

TEST_F(Messages, HandlersStayAcrossRestartsAndAMissingOneIsOnlyAWarning) {
    ASSERT_TRUE(Connect());
    guest.nm.Shutdown();
    host.nm.Shutdown();
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(Send(guest, 0, Payload(2, 2)));
    Step(3);
    EXPECT_EQ(heard[0], std::vector<std::string>{"1:2:2"});
    host.nm.MessagingManager().UnregisterNamedMessageHandler("Test.Sync");
    EXPECT_TRUE(Send(guest, 0, Payload(3, 3)));
    Step(3);
    EXPECT_TRUE(host.Warned("has no handler here"));
    EXPECT_EQ(heard[0].size(), 1u);
}

}  // namespace
