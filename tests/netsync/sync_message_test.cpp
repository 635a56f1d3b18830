// The sync message body byte for byte: hand-made vectors for several flag combinations,
// compressed and not, with and without the indicator bytes; packed integers; short bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "netsync/KelvaroSettings.h"
#include "netsync/StateNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/net/buffer.h"

namespace {

using netsync::SyncBody;
using netsync::SyncWireFormat;
using Bytes = std::vector<uint8_t>;

// Pins the layout of a sync body: a flags byte, a packed object id, a packed index, a four-byte
// little-endian time, then the fields that flags and format select, then the indicator bytes. A
// table of hand-made bodies is used twice, once for exact encoding and decoding and once cut short
// or lengthened. Further tests cover the packed integers, size bounds, angle wrapping and the
// plausibility check that follows decoding. Since the body does not describe its own format,
// writer and reader must be built from matching settings.
Bytes Encode(const SyncBody& body, const SyncWireFormat& format) {
    net::Writer w(netsync::kSyncWriterBytes);
    netsync::WriteSyncBody(w, body, format);
    // These are EXPECT checks because ASSERT can only be used in a function that returns void.
    // They hold the size calculation to what the writer really produced, for the bodies encoded
    // through this helper.
    EXPECT_FALSE(w.overflowed());
    EXPECT_EQ(w.size(), netsync::SyncBodySize(body.header, format));
    return Bytes(w.data(), w.data() + w.size());
}

// Compares exactly, without tolerance, so expected values must be the rounded ones that come off
// the wire. Negative zero passes as zero here.
void ExpectVectorEq(const engine::Vector3& a, const engine::Vector3& b, const char* what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

// The expected bytes are typed by hand and not taken from the writer, so an error made alike in
// writer and reader still shows. The body and decoded members differ where an axis is not synced
// or compression loses precision.
struct VectorCase {
    const char* what;
    SyncWireFormat format;
    SyncBody body;
    Bytes bytes;
    SyncBody decoded;  // what a reader with the same format gets back
};

// Default settings as seen by a writer that is not the server: three full floats each for position
// and rotation, a time-reset byte and no owner-change byte.
SyncWireFormat Defaults() { return SyncWireFormat::ForWriter(KelvaroSettings{}, false); }

std::vector<VectorCase> Cases() {
    std::vector<VectorCase> cases;
    {
        // Default settings, position and rotation only, owner-sent, id 5, index 0.
        VectorCase c{"defaults, position and rotation", Defaults(), {}, {}, {}};
        c.body.header = {StateNetcode::positionMask | StateNetcode::rotationMask, 5, 0, 1.5f};
        c.body.fields.position = {1, 2, -3};
        c.body.fields.rotationEuler = {0, 0, 90};
        c.body.fields.localTimeResetIndicator = 3;
        // The id byte 0x51 holds the value 5 in its high nibble and the length, 1 byte, in its low
        // one. Index 0 is 0x01, and 1.5 is 0x3FC00000 with its low byte first.
        c.bytes = {0x03, 0x51, 0x01, 0x00, 0x00, 0xC0, 0x3F,                   // header
                   0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0xC0,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0x42,
                   0x03};
        c.decoded = c.body;
        cases.push_back(c);
    }
    {
        // A server's relay with the owner-change byte: compressed XY position and Z rotation,
        // plain XY velocity and Z angular velocity, both rest bits.
        KelvaroSettings s;
        s.syncPosition = SyncMode::XY;
        s.syncRotation = SyncMode::Z;
        s.syncVelocity = SyncMode::XY;
        s.syncAngularVelocity = SyncMode::Z;
        s.isPositionCompressed = true;
        s.isRotationCompressed = true;
        s.isSmoothingAuthorityChanges = true;
        VectorCase c{"server relay, compressed, indicators", SyncWireFormat::ForWriter(s, true), {}, {}, {}};
        // 0xDB is 0x01 + 0x02 + 0x08 + 0x10 + 0x40 + 0x80: the data bits except scale, plus both
        // rest bits. The rest bits add no bytes to the body.
        c.body.header = {0xDB, 300, -1, 0.25f};
        c.body.fields.position = {1.0f, -2.5f, 9.0f};  // z is not synced
        c.body.fields.rotationEuler = {0, 0, 180};
        c.body.fields.velocity = {0.5f, 0, 0};
        c.body.fields.angularVelocity = {0, 0, -90};
        c.body.fields.ownerChangeIndicator = 7;
        c.body.fields.localTimeResetIndicator = 0;
        // Id 300 is packed as 300 * 16 + 2 = 0x12C2, low byte first. Index -1 is 0x09. The
        // owner-change byte comes before the time-reset byte at the end.
        c.bytes = {0xDB, 0xC2, 0x12, 0x09, 0x00, 0x00, 0x80, 0x3E,   // header
                   0x00, 0x3C, 0x00, 0xC1,                           // position x, y as halves
                   0x48, 0x42,                                       // rotation z: pi as a half
                   0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,   // velocity x, y
                   0x00, 0x00, 0xB4, 0xC2,                           // angular velocity z
                   0x07, 0x00};
        c.decoded = c.body;
        // The 9 given for z is not sent, so the reader must come back with 0 and not with a
        // leftover.
        c.decoded.fields.position.z = 0;
        // The nearest half to pi is 3.140625, so 180 degrees returns as about 179.945. The
        // expectation repeats the reader's multiplication because the comparison is exact.
        c.decoded.fields.rotationEuler.z = 3.140625f * 57.29578f;  // 179.9 degrees
        cases.push_back(c);
    }
    {
        // Scale only on XZ, no indicator bytes, a 9-byte id and a 5-byte index.
        KelvaroSettings s;
        s.syncScale = SyncMode::XZ;
        s.automaticallyResetTime = false;
        VectorCase c{"scale only, wide integers, no indicators", SyncWireFormat::ForWriter(s, false), {}, {}, {}};
        c.body.header = {StateNetcode::scaleMask, 1ull << 60, 1 << 28, 0.0f};
        c.body.fields.scale = {2.0f, 7.0f, 0.5f};
        // Id 2^60 no longer fits beside a length nibble, so a lone length byte 9 is followed by
        // the value in eight bytes. Index 2^28 likewise takes a length byte 5 and four more.
        c.bytes = {0x04, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
                   0x05, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F};
        c.decoded = c.body;
        // The y scale of 7 is left out by XZ, and the reader puts 0 in its place.
        c.decoded.fields.scale.y = 0;
        cases.push_back(c);
    }
    {
        // Header only: the smallest body.
        KelvaroSettings s;
        s.automaticallyResetTime = false;
        VectorCase c{"header only", SyncWireFormat::ForWriter(s, false), {}, {}, {}};
        c.body.header = {0, 1, 0, 2.0f};
        // With no flags set, the format's axis choices do not matter: 1 + 1 + 1 + 4 = 7 bytes.
        c.bytes = {0x00, 0x11, 0x01, 0x00, 0x00, 0x00, 0x40};
        c.decoded = c.body;
        cases.push_back(c);
    }
    {
        // Compressed angular velocity travels in radians per second; scale compressed too.
        KelvaroSettings s;
        s.syncScale = SyncMode::X;
        s.syncAngularVelocity = SyncMode::Z;
        s.isScaleCompressed = true;
        s.isAngularVelocityCompressed = true;
        VectorCase c{"compressed scale and angular velocity", SyncWireFormat::ForWriter(s, false), {}, {}, {}};
        // The three masks add up to 0x54: 0x04, 0x10 and 0x40. Position and rotation are absent
        // although the format would allow them.
        c.body.header = {StateNetcode::scaleMask | StateNetcode::angularVelocityMask |
                             StateNetcode::atPositionalRestMask,
                         16, 1, 4096.0f};
        c.body.fields.scale = {1.5f, 0, 0};
        c.body.fields.angularVelocity = {0, 0, 180.0f};
        c.body.fields.localTimeResetIndicator = 127;
        c.bytes = {0x54, 0x02, 0x01, 0x11, 0x00, 0x00, 0x80, 0x45,
                   0x00, 0x3E,   // 1.5 as a half
                   0x48, 0x42,   // pi rad/s as a half
                   0x7F};
        c.decoded = c.body;
        // 180 degrees per second becomes pi radians per second and suffers the same half-precision
        // rounding as a compressed rotation.
        c.decoded.fields.angularVelocity.z = 3.140625f * 57.29578f;
        cases.push_back(c);
    }
    return cases;
}

TEST(SyncMessageTest, HandMadeVectors) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Encode(c.body, c.format), c.bytes);

        SyncWireFormat reader = c.format;
        auto decoded = netsync::DecodeSyncBody(c.bytes, reader);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->header.flags, c.decoded.header.flags);
        EXPECT_EQ(decoded->header.objectId, c.decoded.header.objectId);
        EXPECT_EQ(decoded->header.syncIndex, c.decoded.header.syncIndex);
        EXPECT_EQ(decoded->header.ownerTimestamp, c.decoded.header.ownerTimestamp);
        const auto& f = decoded->fields;
        const auto& want = c.decoded.fields;
        // A field whose flag is clear must be left at zero, whatever the test body held in it.
        ExpectVectorEq(f.position, StateNetcode::shouldSyncPosition(c.body.header.flags) ? want.position : engine::Vector3{}, "position");
        ExpectVectorEq(f.rotationEuler, StateNetcode::shouldSyncRotation(c.body.header.flags) ? want.rotationEuler : engine::Vector3{}, "rotation");
        ExpectVectorEq(f.scale, StateNetcode::shouldSyncScale(c.body.header.flags) ? want.scale : engine::Vector3{}, "scale");
        ExpectVectorEq(f.velocity, StateNetcode::shouldSyncVelocity(c.body.header.flags) ? want.velocity : engine::Vector3{}, "velocity");
        ExpectVectorEq(f.angularVelocity, StateNetcode::shouldSyncAngularVelocity(c.body.header.flags) ? want.angularVelocity : engine::Vector3{}, "angular velocity");
        // The indicator bytes depend on the format and not on the header flags, so a reader cannot
        // learn from the body whether they are there.
        EXPECT_EQ(f.ownerChangeIndicator, c.format.ownerChangeByte ? want.ownerChangeIndicator : 0);
        EXPECT_EQ(f.localTimeResetIndicator, c.format.timeResetByte ? want.localTimeResetIndicator : 0);
    }
}

TEST(SyncMessageTest, EveryShortPrefixAndAnyTrailingByteIsRefused) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Starts at 0 bytes and stops one short of the full body, so the cuts fall inside packed
        // integers, floats and indicator bytes alike.
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n));
            EXPECT_FALSE(netsync::DecodeSyncBody(prefix, c.format).has_value()) << n << " bytes";
        }
        Bytes longer = c.bytes;
        // The decoder has to use up the input exactly; a single spare zero byte is enough to
        // refuse the body.
        longer.push_back(0);
        EXPECT_FALSE(netsync::DecodeSyncBody(longer, c.format).has_value());
    }
}

TEST(SyncMessageTest, ReaderWithOtherSettingsMisreads) {
    // An XZ writer sends two position values, x then z; an XYZ reader wants a third.
    KelvaroSettings s;
    s.syncPosition = SyncMode::XZ;
    SyncBody body;
    body.header = {StateNetcode::positionMask, 5, 0, 1.0f};
    body.fields.position = {1, 2, 3};
    Bytes bytes = Encode(body, SyncWireFormat::ForWriter(s, false));
    // Header 7, two floats 8, time-reset byte 1: 16 bytes. The XYZ reader needs 7 + 12 + 1 = 20
    // and refuses.
    ASSERT_EQ(bytes.size(), 7u + 8u + 1u);
    EXPECT_EQ(Bytes(bytes.begin() + 7, bytes.begin() + 15),
              (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x40, 0x40}));
    EXPECT_FALSE(netsync::DecodeSyncBody(bytes, Defaults()).has_value());
}

TEST(SyncMessageTest, OwnerChangeByteOnlyWhenTheServerWritesAndAClientReads) {
    KelvaroSettings s;
    s.isSmoothingAuthorityChanges = true;
    // The second argument tells whether this side is the server. A server's writer pairs with a
    // client's reader and a client's writer with the server's reader, and the two must agree on
    // this byte or the sizes will not match.
    EXPECT_TRUE(SyncWireFormat::ForWriter(s, true).ownerChangeByte);
    EXPECT_FALSE(SyncWireFormat::ForWriter(s, false).ownerChangeByte);
    EXPECT_TRUE(SyncWireFormat::ForReader(s, false).ownerChangeByte);
    EXPECT_FALSE(SyncWireFormat::ForReader(s, true).ownerChangeByte);
    s.isSmoothingAuthorityChanges = false;
    EXPECT_FALSE(SyncWireFormat::ForWriter(s, true).ownerChangeByte);
    EXPECT_FALSE(SyncWireFormat::ForReader(s, false).ownerChangeByte);
}

TEST(SyncMessageTest, PackedIntegerTable) {
    struct IdCase {
        uint64_t id;
        Bytes bytes;
    };
    // Up to 2^60 - 1 an id is stored as id * 16 + total length, low byte first, in 1 to 8 bytes.
    // 16 becomes 0x102, so 02 01. From 2^60 on, the length byte 9 stands alone before eight value
    // bytes.
    const IdCase ids[] = {
        {0, {0x01}},
        {5, {0x51}},
        {15, {0xF1}},
        {16, {0x02, 0x01}},
        {300, {0xC2, 0x12}},
        {(1ull << 60) - 1, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1ull << 60, {0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}},
        {~0ull, {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    struct IndexCase {
        int32_t index;
        Bytes bytes;
    };
    // Signed values are first folded so that small negatives stay short: 0, -1, 1, -2 become 0, 1,
    // 2, 3. The result is stored as folded * 8 + length. For 16 that is 32 * 8 + 2 = 0x102, and
    // for -16 it is 31 * 8 + 1 = 0xF9, still one byte. From 2^28 on, a length byte 5 is followed
    // by four bytes.
    const IndexCase indexes[] = {
        {0, {0x01}},
        {-1, {0x09}},
        {1, {0x11}},
        {15, {0xF1}},
        {-16, {0xF9}},
        {16, {0x02, 0x01}},
        {300, {0xC2, 0x12}},
        {(1 << 28) - 1, {0xF4, 0xFF, 0xFF, 0xFF}},
        {1 << 28, {0x05, 0x00, 0x00, 0x00, 0x20}},
        {std::numeric_limits<int32_t>::min(), {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    KelvaroSettings s;
    // Without the time-reset byte and with zero flags, the body is header only, so the expected
    // bytes can be put together from the two packed integers and a zero time.
    s.automaticallyResetTime = false;
    SyncWireFormat f = SyncWireFormat::ForWriter(s, false);
    auto check = [&](uint64_t id, int32_t index, const Bytes& idBytes, const Bytes& indexBytes) {
        SyncBody body;
        body.header = {0, id, index, 0.0f};
        Bytes want = {0x00};
        want.insert(want.end(), idBytes.begin(), idBytes.end());
        want.insert(want.end(), indexBytes.begin(), indexBytes.end());
        want.insert(want.end(), {0, 0, 0, 0});
        EXPECT_EQ(Encode(body, f), want) << id << " " << index;
        auto back = netsync::DecodeSyncBody(want, f);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->header.objectId, id);
        EXPECT_EQ(back->header.syncIndex, index);
    };
    // One integer varies while the other keeps a known one-byte form, so a mismatch points at the
    // one under test.
    for (const auto& c : ids) check(c.id, 0, c.bytes, {0x01});
    for (const auto& c : indexes) check(5, c.index, {0x51}, c.bytes);
}

TEST(SyncMessageTest, MalformedPackedLengthIsRefused) {
    KelvaroSettings s;
    s.automaticallyResetTime = false;
    SyncWireFormat f = SyncWireFormat::ForWriter(s, false);
    // Length nibble 0 and 10 are not valid for the object id; 0 and 6 not for the index.
    EXPECT_FALSE(netsync::DecodeSyncBody(Bytes{0x00, 0x50, 0x01, 0, 0, 0, 0}, f).has_value());
    EXPECT_FALSE(netsync::DecodeSyncBody(Bytes{0x00, 0x5A, 0x01, 0, 0, 0, 0}, f).has_value());
    EXPECT_FALSE(netsync::DecodeSyncBody(Bytes{0x00, 0x51, 0x00, 0, 0, 0, 0}, f).has_value());
    EXPECT_FALSE(netsync::DecodeSyncBody(Bytes{0x00, 0x51, 0x06, 0, 0, 0, 0}, f).has_value());
}

TEST(SyncMessageTest, BodySizeBounds) {
    KelvaroSettings s;
    s.isSmoothingAuthorityChanges = true;
    SyncWireFormat widest = SyncWireFormat::ForWriter(s, true);
    // 0x1F sets the five data flags; the rest bits would add nothing. The largest unsigned id
    // takes 9 bytes and the smallest signed index takes 5, the longest packed forms.
    netsync::SyncHeader h{0x1F, ~0ull, std::numeric_limits<int32_t>::min(), 0};
    EXPECT_EQ(netsync::SyncBodySize(h, widest), netsync::kMaxSyncBodyBytes);
    s.automaticallyResetTime = false;
    // Smoothing is still on, but a non-server writer adds no byte for it, which leaves the 7-byte
    // header.
    netsync::SyncHeader small{0, 1, 0, 0};
    EXPECT_EQ(netsync::SyncBodySize(small, SyncWireFormat::ForWriter(s, false)),
              netsync::kMinSyncBodyBytes);
}

TEST(SyncMessageTest, BitFiveIsNeverWritten) {
    SyncBody body;
    // The caller sets all eight bits, and the writer must drop 0x20 itself: 0xFF becomes 0xDF.
    body.header = {0xFF, 1, 0, 0};
    Bytes bytes = Encode(body, Defaults());
    EXPECT_EQ(bytes[0], 0xDF);
}

TEST(SyncMessageTest, EulerOnWire) {
    struct Case {
        engine::Quaternion q;
        engine::Vector3 euler;
    };
    const Case cases[] = {
        {engine::Quaternion::identity(), {0, 0, 0}},
        {engine::Quaternion::Euler(0, 0, 90), {0, 0, 90}},
        {engine::Quaternion::Euler(0, 0, -90), {0, 0, 270}},
        {engine::Quaternion::Euler(0, 0, 359), {0, 0, 359}},
    };
    for (const auto& c : cases) {
        engine::Vector3 e = netsync::EulerOnWire(c.q);
        EXPECT_EQ(e.x, 0.0f);
        // Negative zero equals zero in the check above, yet its bytes differ, so the sign needs a
        // check of its own.
        EXPECT_FALSE(std::signbit(e.x));
        EXPECT_EQ(e.y, 0.0f);
        EXPECT_FALSE(std::signbit(e.y));
        EXPECT_NEAR(e.z, c.euler.z, 1e-3f);
        // The range is half open: 0 may appear but 360 may not, so that one angle does not have
        // two forms. The -90 case must come out as 270.
        EXPECT_GE(e.z, 0.0f);
        EXPECT_LT(e.z, 360.0f);
    }
    EXPECT_EQ(netsync::WrapDegrees(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(netsync::WrapDegrees(-0.0f)));
    EXPECT_EQ(netsync::WrapDegrees(360.0f), 0.0f);
    // Floats just below 360 lie about 3e-5 apart, so a plain add of 360 for negatives could return
    // 360 itself.
    EXPECT_EQ(netsync::WrapDegrees(-1e-6f), 0.0f);  // 360 - 1e-6 rounds to 360 and wraps
    // More than one turn is removed: 725 - 720 = 5.
    EXPECT_EQ(netsync::WrapDegrees(725.0f), 5.0f);
    EXPECT_EQ(netsync::WrapDegrees(-90.0f), 270.0f);
}

TEST(SyncMessageTest, PlausibilityRefusesNonFiniteValuesAndOwnerTimesOutOfRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    netsync::SyncHeader ok{0, 1, 0, 10.0f};
    netsync::SyncFields fine;
    EXPECT_TRUE(netsync::IsPlausibleSync(ok, fine));

    // NaN needs its own case because it compares false with both limits, so a test for "too small
    // or too large" would let it through. The last value lies just above the upper limit.
    const float times[] = {-0.001f, nan, inf, -inf, 4096.0f + netsync::kOwnerTimeMargin + 0.01f};
    for (float t : times) {
        netsync::SyncHeader h = ok;
        h.ownerTimestamp = t;
        EXPECT_FALSE(netsync::IsPlausibleSync(h, fine)) << t;
    }
    netsync::SyncHeader edge = ok;
    edge.ownerTimestamp = 0.0f;
    EXPECT_TRUE(netsync::IsPlausibleSync(edge, fine));
    // Times a little past 4096 are still accepted, as long as they stay within the margin.
    edge.ownerTimestamp = 4096.5f;
    EXPECT_TRUE(netsync::IsPlausibleSync(edge, fine));

    // Pointers to members let one loop reach the five vectors, giving 5 * 3 * 3 = 45 cases. A
    // vector added to SyncFields has to be added here too.
    engine::Vector3 netsync::SyncFields::*members[] = {
        &netsync::SyncFields::position, &netsync::SyncFields::rotationEuler, &netsync::SyncFields::scale,
        &netsync::SyncFields::velocity, &netsync::SyncFields::angularVelocity};
    for (auto m : members) {
        for (int axis = 0; axis < 3; ++axis) {
            for (float bad : {nan, inf, -inf}) {
                // A fresh set of fields per case keeps a single bad value in play. The header's
                // flags are 0, so the check must look at vectors even when they are not marked as
                // sent.
                netsync::SyncFields f;
                engine::Vector3& v = f.*m;
                (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = bad;
                EXPECT_FALSE(netsync::IsPlausibleSync(ok, f));
            }
        }
    }
}

TEST(SyncMessageTest, CompressedOutOfRangeValueDecodesAsInfinityAndIsImplausible) {
    KelvaroSettings s;
    s.isPositionCompressed = true;
    SyncWireFormat f = SyncWireFormat::ForWriter(s, false);
    SyncBody body;
    body.header = {StateNetcode::positionMask, 1, 0, 1.0f};
    // The largest finite half is 65504, so 70000 is a fine float for the sender but turns into
    // infinity when compressed. Decoding accepts it, which is why plausibility has to be tested on
    // the decoded values and not before sending.
    body.fields.position = {70000.0f, 0, 0};
    auto back = netsync::DecodeSyncBody(Encode(body, f), f);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fields.position.x, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(netsync::IsPlausibleSync(back->header, back->fields));
}

}  // namespace
