// The relay datagram format against hand-made bytes, and the relay's decisions driven directly
// (no sockets), including seeded fuzzing of both.
#include <gtest/gtest.h>

#include <random>

#include "platform/online/reasons.h"
#include "platform/online/relay_wire.h"
#include "server/relay_state.h"

namespace servertest {
namespace {

namespace relay = online::relay;
using relay::Control;
using relay::MessageType;
using relay::Role;

std::vector<uint8_t> Bytes(const relay::Datagram& d) { return {d.bytes.begin(), d.bytes.begin() + long(d.size)}; }

TEST(RelayWire, BindLayoutIsAsDocumented) {
    relay::Key key{};
    relay::AllocationId id{};
    for (int i = 0; i < 16; ++i) id[i] = uint8_t(0xA0 + i);
    auto d = Bytes(relay::MakeBind(key, id, Role::Joiner, 0x0102030405060708ULL));
    ASSERT_EQ(d.size(), 5u + 16 + 1 + 8 + 32);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 5), (std::vector<uint8_t>{0xFF, 0x53, 0x56, 0x01, 0x01}));
    EXPECT_EQ(d[5], 0xA0);
    EXPECT_EQ(d[20], 0xAF);
    EXPECT_EQ(d[21], 1);  // role joiner
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + 22, d.begin() + 30), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    auto mac = relay::BindMac(key, id, Role::Joiner, 0x0102030405060708ULL);
    EXPECT_TRUE(std::equal(mac.begin(), mac.end(), d.begin() + 30));
}

TEST(RelayWire, EveryTypeRoundTrips) {
    std::vector<Control> cases;
    Control c;
    c.type = MessageType::Bind; c.allocation[3] = 9; c.role = Role::Joiner; c.nonce = 77; c.mac[31] = 5; cases.push_back(c);
    c = {}; c.type = MessageType::BindOk; c.allocation[0] = 1; c.role = Role::Host; c.peerBound = true; cases.push_back(c);
    c = {}; c.type = MessageType::Ping; c.sequence = 0xDEADBEEF; cases.push_back(c);
    c = {}; c.type = MessageType::Pong; c.sequence = 12; c.peerBound = true; cases.push_back(c);
    c = {}; c.type = MessageType::PeerBound; c.role = Role::Joiner; cases.push_back(c);
    c = {}; c.type = MessageType::PeerGone; c.gone = relay::GoneReason::PeerReplaced; cases.push_back(c);
    c = {}; c.type = MessageType::Close; cases.push_back(c);
    c = {}; c.type = MessageType::Error; c.reason = 15008; c.refused = MessageType::Ping; cases.push_back(c);
    for (const Control& in : cases) {
        auto d = relay::Encode(in);
        auto out = relay::ParseControl(d.view());
        ASSERT_TRUE(out) << int(in.type);
        EXPECT_EQ(Bytes(relay::Encode(*out)), Bytes(d)) << int(in.type);
        // One byte more or less is not that type.
        auto longer = Bytes(d);
        longer.push_back(0);
        EXPECT_FALSE(relay::ParseControl(longer)) << int(in.type);
        auto shorter = Bytes(d);
        shorter.pop_back();
        EXPECT_FALSE(relay::ParseControl(shorter)) << int(in.type);
    }
    auto err = relay::ParseControl(relay::Encode(cases.back()).view());
    EXPECT_EQ(err->reason, 15008);
}

TEST(RelayWire, OutOfRangeFieldsAndOtherVersionsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"version 2", {0xFF, 0x53, 0x56, 0x02, 0x03, 0, 0, 0, 1}},
        {"type 0", {0xFF, 0x53, 0x56, 0x01, 0x00}},
        {"type 9", {0xFF, 0x53, 0x56, 0x01, 0x09}},
        {"peer bound role 2", {0xFF, 0x53, 0x56, 0x01, 0x05, 0x02}},
        {"peer gone reason 0", {0xFF, 0x53, 0x56, 0x01, 0x06, 0x00}},
        {"peer gone reason 5", {0xFF, 0x53, 0x56, 0x01, 0x06, 0x05}},
        {"pong bool 2", {0xFF, 0x53, 0x56, 0x01, 0x04, 0, 0, 0, 1, 0x02}},
        {"error refusing type 0", {0xFF, 0x53, 0x56, 0x01, 0x08, 0x3A, 0xB0, 0x00}},
        {"header only", {0xFF, 0x53, 0x56, 0x01}},
    };
    for (const Case& c : cases) EXPECT_FALSE(relay::ParseControl(c.bytes)) << c.what;
}

TEST(RelayWire, EnetHeadersAreNeverControl) {
    // ENet's first byte: bit 7 sent-time, bit 6 compressed (never set without a compressor),
    // bits 5-4 session, bits 3-0 the high bits of the peer id.
    for (int first = 0; first < 256; ++first) {
        if (first & 0x40) continue;
        uint8_t d[8] = {uint8_t(first), 0x53, 0x56, 0x01, 1, 2, 3, 4};
        EXPECT_FALSE(relay::IsControl(d)) << first;
    }
}

TEST(RelayWire, BindProofFailsForAnyChangedField) {
    relay::Key key{};
    key[0] = 42;
    relay::AllocationId id{};
    id[5] = 7;
    auto good = relay::ParseControl(relay::MakeBind(key, id, Role::Host, 1000).view());
    ASSERT_TRUE(good);
    EXPECT_TRUE(relay::VerifyBind(key, *good));
    Control c = *good; c.nonce++; EXPECT_FALSE(relay::VerifyBind(key, c));
    c = *good; c.role = Role::Joiner; EXPECT_FALSE(relay::VerifyBind(key, c));
    c = *good; c.allocation[0] ^= 1; EXPECT_FALSE(relay::VerifyBind(key, c));
    c = *good; c.mac[10] ^= 1; EXPECT_FALSE(relay::VerifyBind(key, c));
    relay::Key other = key;
    other[31] ^= 1;
    EXPECT_FALSE(relay::VerifyBind(other, *good));
}

// Seeded mutations of valid datagrams: parsing never misreads. Whatever parses re-encodes to the
// exact same bytes, so there is one reading of every accepted datagram.
TEST(RelayWire, FuzzedDatagramsParseCanonicallyOrNotAtAll) {
    std::mt19937 rng(20240611);
    std::vector<std::vector<uint8_t>> seeds;
    relay::Key key{};
    relay::AllocationId id{};
    seeds.push_back(Bytes(relay::MakeBind(key, id, Role::Host, 5)));
    seeds.push_back(Bytes(relay::MakePing(3)));
    seeds.push_back(Bytes(relay::MakeClose()));
    Control e;
    e.type = MessageType::Error;
    e.reason = 15401;
    e.refused = MessageType::Bind;
    seeds.push_back(Bytes(relay::Encode(e)));
    int parsed = 0;
    for (int i = 0; i < 200000; ++i) {
        std::vector<uint8_t> d = seeds[rng() % seeds.size()];
        int edits = 1 + int(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            switch (rng() % 4) {
            case 0: if (!d.empty()) d[rng() % d.size()] = uint8_t(rng()); break;
            case 1: d.push_back(uint8_t(rng())); break;
            case 2: if (!d.empty()) d.pop_back(); break;
            case 3: if (d.size() > 4) d[4] = uint8_t(1 + rng() % 8); break;
            }
        }
        auto c = relay::ParseControl(d);
        if (!c) continue;
        ++parsed;
        ASSERT_EQ(Bytes(relay::Encode(*c)), d);
    }
    EXPECT_GT(parsed, 1000);  // the mutations do reach the accepting paths
}

// The relay's decisions without sockets: a manual clock and endpoints made up by the test.
class RelayStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<server::ManualClock>();
        settings = std::make_shared<server::SettingsHub>();
        state = std::make_unique<server::RelayState>(clock, settings,
                                                     std::make_shared<server::Logger>(server::LogLevel::Off),
                                                     "127.0.0.1", 9999);
        auto g = state->CreateAllocation("hostPlayer", 1, "");
        ASSERT_TRUE(g.ok());
        hostData = g.value().serverData;
        auto code = state->JoinCode("hostPlayer", g.value().allocationId);
        ASSERT_TRUE(code.ok());
        auto j = state->Join("guestPlayer", code.value());
        ASSERT_TRUE(j.ok());
        guestData = j.value().serverData;
        ASSERT_TRUE(Bind(hostAt, hostData));
        ASSERT_TRUE(Bind(guestAt, guestData));
    }
    bool Bind(const server::Endpoint& at, const server::RelayServerData& d) {
        std::vector<server::RelayOut> out;
        auto bind = relay::MakeBind(d.key, d.allocationBytes, d.role, ++nonce);
        state->OnDatagram(at, bind.view(), out);
        for (const auto& o : out)
            if (o.to == at && relay::ParseControl(o.datagram.view())->type == MessageType::BindOk) return true;
        return false;
    }
    std::optional<server::Endpoint> Send(const server::Endpoint& from, std::vector<uint8_t> d) {
        std::vector<server::RelayOut> out;
        return state->OnDatagram(from, d, out);
    }

    std::shared_ptr<server::ManualClock> clock;
    std::shared_ptr<server::SettingsHub> settings;
    std::unique_ptr<server::RelayState> state;
    server::RelayServerData hostData, guestData;
    server::Endpoint hostAt{0x0100007F, 5000}, guestAt{0x0100007F, 5001}, strangerAt{0x0100007F, 5002};
    uint64_t nonce = 100;
};

TEST_F(RelayStateTest, ForwardsOnlyBetweenTheTwoBindings) {
    EXPECT_EQ(Send(hostAt, {1, 2, 3}), guestAt);
    EXPECT_EQ(Send(guestAt, {4}), hostAt);
    EXPECT_FALSE(Send(strangerAt, {1, 2, 3}));
    EXPECT_FALSE(Send(hostAt, {0xFF, 0x53, 0x56, 0x01, 0x03, 0, 0, 0, 1}));  // a ping is answered, not forwarded
    EXPECT_FALSE(Send(hostAt, std::vector<uint8_t>(relay::kMaxDatagram + 1, 7)));
    EXPECT_EQ(Send(hostAt, std::vector<uint8_t>(relay::kMaxDatagram, 7)), guestAt);
}

TEST_F(RelayStateTest, OneSocketIsOneBinding) {
    // The guest's socket binds the host side of another allocation: it leaves the first one.
    auto g2 = state->CreateAllocation("guestPlayer", 1, "");
    ASSERT_TRUE(g2.ok());
    ASSERT_TRUE(Bind(guestAt, g2.value().serverData));
    EXPECT_FALSE(Send(hostAt, {1}));  // the first allocation's joiner is unbound now
    EXPECT_EQ(state->AdminSnapshot()["bindings"], 2);
}

// Random datagrams from bound and unbound addresses: nothing ever goes anywhere but between the
// two bound sides, and no control datagram is ever forwarded.
TEST_F(RelayStateTest, FuzzedTrafficNeverLeaksOrForwardsControl) {
    settings->Update([](server::Settings& s) { s.relayBurst = 0; });  // the manual clock never refills
    std::mt19937 rng(77);
    const server::Endpoint from[] = {hostAt, guestAt, strangerAt, {0x0200007F, 5000}};
    auto validBind = relay::MakeBind(hostData.key, hostData.allocationBytes, Role::Host, 1);
    for (int i = 0; i < 100000; ++i) {
        const server::Endpoint& src = from[rng() % 4];
        std::vector<uint8_t> d;
        switch (rng() % 3) {
        case 0: d.resize(rng() % 40); for (auto& b : d) b = uint8_t(rng()); break;
        case 1: {
            uint8_t type = uint8_t(rng() % 10);
            if (type == uint8_t(MessageType::Close)) type = uint8_t(MessageType::Ping);  // a close would end the pair
            d = {0xFF, 0x53, 0x56, 0x01, type};
            d.resize(5 + rng() % 60, uint8_t(rng()));
            break;
        }
        case 2: d = Bytes(validBind); d[5 + rng() % (d.size() - 5)] ^= uint8_t(1 + rng() % 255); break;
        }
        auto to = Send(src, d);
        if (!to) continue;
        ASSERT_FALSE(relay::IsControl(d));
        ASSERT_TRUE((src == hostAt && *to == guestAt) || (src == guestAt && *to == hostAt));
    }
    EXPECT_EQ(Send(hostAt, {9}), guestAt);  // the fuzz broke no binding
}

TEST_F(RelayStateTest, JoinerCloseTellsTheHostAndHostCloseEndsAll) {
    std::vector<server::RelayOut> out;
    state->OnDatagram(guestAt, relay::MakeClose().view(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, hostAt);
    EXPECT_EQ(relay::ParseControl(out[0].datagram.view())->gone, relay::GoneReason::PeerClosed);
    EXPECT_FALSE(Send(hostAt, {1}));
    ASSERT_TRUE(Bind(guestAt, guestData));
    out.clear();
    state->OnDatagram(hostAt, relay::MakeClose().view(), out);
    ASSERT_EQ(out.size(), 1u);  // the host closed: only the guest is told
    EXPECT_EQ(out[0].to, guestAt);
    EXPECT_EQ(relay::ParseControl(out[0].datagram.view())->gone, relay::GoneReason::AllocationClosed);
    EXPECT_EQ(state->LiveCount(), 0u);
}

// An allocation ended from the API while its sides still ping: the side that pings before the
// relay's loop sends the news learns that the allocation is over before it is refused.
TEST_F(RelayStateTest, AnAllocationEndedElsewhereIsToldBeforeAPingIsRefused) {
    ASSERT_TRUE(state->AdminExpire(hostData.allocationId) == std::nullopt);
    std::vector<server::RelayOut> out;
    state->OnDatagram(guestAt, relay::MakePing(1).view(), out);
    std::vector<std::pair<server::Endpoint, relay::Control>> sent;
    for (const auto& o : out) sent.emplace_back(o.to, *relay::ParseControl(o.datagram.view()));
    ASSERT_EQ(sent.size(), 3u);  // the end to both sides, then the answer to the ping
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].second.type, MessageType::PeerGone);
        EXPECT_EQ(sent[i].second.gone, relay::GoneReason::AllocationClosed);
    }
    EXPECT_TRUE(sent[0].first == guestAt || sent[1].first == guestAt);
    EXPECT_EQ(sent[2].first, guestAt);
    EXPECT_EQ(sent[2].second.type, MessageType::Error);
    out.clear();
    state->DrainOutbox(out);
    EXPECT_TRUE(out.empty());  // told once
}

}  // namespace
}  // namespace servertest
