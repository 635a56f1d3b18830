// The roster's wire forms against hand-made bytes: one record as it travels in the list, and the
// four server procedures under their ids with their payloads (a text as presence byte, 4-byte
// count of UTF-16 units and the units; ints bit-packed, signed ones zig-zag encoded).
#include <gtest/gtest.h>

#include <vector>

#include "tests/coop/roster_fixture.h"

namespace rostertest {
namespace {

std::vector<uint8_t> Bytes(const net::Writer& w) {
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

TEST(RosterRecord, TravelsAsFixedFieldsAndLengthPrefixedTexts) {
    PenguinData d = Record(0x0102030405060708ull, -2, "Ab", "\xC3\xA9");
    net::Writer w;
    net::Write(w, d);
    const std::vector<uint8_t> expected{
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // client id, little-endian
        0xFE, 0xFF, 0xFF, 0xFF,                          // skin -2
        0x02, 0x00, 0x00, 0x00, 'A',  'b',               // name: length, UTF-8 bytes
        0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9,              // id
    };
    EXPECT_EQ(Bytes(w), expected);

    net::Reader r(expected);
    PenguinData back;
    ASSERT_TRUE(net::Read(r, back));
    EXPECT_TRUE(back.Equals(d));
    EXPECT_TRUE(r.AtEnd());

    // A length past 61 bytes is refused, never read.
    std::vector<uint8_t> bad = expected;
    bad[12] = 62;
    net::Reader rb(bad);
    EXPECT_FALSE(net::Read(rb, back));
}

TEST(RosterRecord, EqualsComparesAllFourFields) {
    const PenguinData base = Record(1, 2, "name", "id");
    PenguinData other[4] = {base, base, base, base};
    other[0].clientId = 9;
    other[1].skinId = 9;
    other[2].playerName = net::FixedString64Bytes("Name");
    other[3].playerId = net::FixedString64Bytes("id ");
    for (const PenguinData& o : other) EXPECT_FALSE(base.Equals(o));
    EXPECT_TRUE(base.Equals(Record(1, 2, "name", "id")));
    EXPECT_TRUE(PenguinData{}.Equals(Record(0, 0, "", "")));
}

TEST_F(RosterTest, ServerProceduresDecodeTheirPayloadsByteForByte) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    auto send = [&](uint32_t id, std::vector<uint8_t> payload) {
        net::Writer w;
        w.WriteBytes(payload.data(), payload.size());
        guest.In([&] {
            return guest.nm.SendRpc(guest.roster(), net::RpcTarget::Server, id, w, nullptr);
        });
        Step(3);
    };

    // "Zoë": 3 UTF-16 units.
    send(1794055960u, {0x01, 0x03, 0x00, 0x00, 0x00, 'Z', 0x00, 'o', 0x00, 0xEB, 0x00});
    EXPECT_EQ(host.Records()[1].playerName.ToString(), "Zo\xC3\xAB");
    // Skin 5: zig-zag 10, packed in one byte as (10 << 3) | 1.
    send(3405569653u, {0x51});
    EXPECT_EQ(host.Records()[1].skinId, 5);
    // Skin -3: zig-zag 5; no such skin, so the record holds the nearest one, the log (-1).
    send(3405569653u, {0x29});
    EXPECT_EQ(host.Records()[1].skinId, -1);
    // A null id is an empty one.
    send(3259229951u, {0x00});
    EXPECT_TRUE(host.Records()[1].playerId.IsEmpty());
    // Removal of client 1, packed as (1 << 4) | 1: the sender's own record.
    send(1777547153u, {0x11});
    EXPECT_EQ(host.Records().size(), 1u);
    // A sender without a record changes nothing.
    send(1794055960u, {0x01, 0x01, 0x00, 0x00, 0x00, 'X', 0x00});
    EXPECT_EQ(host.Records().size(), 1u);
    EXPECT_EQ(host.Records()[0].playerName.ToString(), "Hosty");
    EXPECT_TRUE(host.Warned("[SetPlayerNameServerRpc] No roster record for clientId: 1; ignored"));

    // A payload with bytes left over is dropped whole.
    send(1794055960u, {0x00, 0x00});
    EXPECT_TRUE(host.TakeError("procedure 1794055960: malformed arguments, dropped"));
}

}  // namespace
}  // namespace rostertest
