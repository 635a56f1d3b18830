// Bounded fuzzing of the sync message reader: seeded mutations of valid bodies (bit flips,
// cuts, extensions, random bytes, splices) through the pure decoder and through a live server.
// The budget is a fixed number of cases, so a CI run takes well under a second per test.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net_fixture.h"
#include "netsync/SyncMessage.h"

namespace kelvaro_net_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Generates sync bodies from a fixed seed, damages most of them and feeds them to the reader. The
// generator drives a body builder and a mutator, and both tests share these. The first test calls
// the decoder directly and checks size limits and a write-read-write round trip; the second sends
// the bytes from a connected peer and then inspects the states the server has buffered. Random
// draws happen in a fixed order, so adding, removing or moving one changes the cases that follow.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    // A xorshift step: the state is also the output. The seed must not be 0, because shifting and
    // xoring 0 gives 0 forever.
    uint64_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    // Gives 0..n-1. For n = 0 it returns 0 without drawing, which avoids a division by zero.
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
    float Float() {
        // Mostly ordinary values, sometimes any bit pattern (NaN, infinities, denormals).
        if (Below(8) == 0) {
            uint32_t bits = static_cast<uint32_t>(Next());
            float f;
            // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
            // pointer cast would.
            std::memcpy(&f, &bits, 4);
            return f;
        }
        // The draw is made signed before the subtraction, since size_t would wrap below zero. The
        // result runs from -1000 to 999.99 in steps of 0.01; a draw of 150000 gives 500.
        return static_cast<float>(static_cast<int64_t>(Below(200000)) - 100000) / 100.0f;
    }

private:
    uint64_t s_;
};

std::vector<netsync::SyncWireFormat> Formats() {
    std::vector<netsync::SyncWireFormat> out;
    // One settings object is changed step by step, so a later format inherits what earlier steps
    // switched on. The order of these blocks is therefore part of the result.
    KelvaroSettings s;
    out.push_back(netsync::SyncWireFormat::ForWriter(s, false));
    s.syncVelocity = SyncMode::XY;
    s.syncAngularVelocity = SyncMode::Z;
    out.push_back(netsync::SyncWireFormat::ForWriter(s, false));
    s.isSmoothingAuthorityChanges = true;
    out.push_back(netsync::SyncWireFormat::ForWriter(s, true));
    s.isPositionCompressed = s.isScaleCompressed = s.isVelocityCompressed = true;
    s.automaticallyResetTime = false;
    // Smoothing is still on here, but a writer that is not the server sends no owner-change byte;
    // with the time reset off too, this format has neither indicator byte.
    out.push_back(netsync::SyncWireFormat::ForWriter(s, false));
    s.syncPosition = SyncMode::XZ;
    s.syncRotation = SyncMode::Y;
    s.isRotationCompressed = s.isAngularVelocityCompressed = true;
    out.push_back(netsync::SyncWireFormat::ForWriter(s, true));
    return out;
}

Bytes RandomValidBody(Rng& rng, const netsync::SyncWireFormat& format, uint64_t objectId) {
    netsync::SyncBody b;
    // The mask clears 0x20, the flag bit that is never written.
    b.header.flags = static_cast<uint8_t>(rng.Next() & 0xDF);
    b.header.objectId = objectId;
    b.header.syncIndex = static_cast<int32_t>(rng.Below(3));
    // Gives 0 to 4095.999, inside the range the plausibility check accepts, so a body is not
    // turned down for its time before mutation.
    b.header.ownerTimestamp = static_cast<float>(rng.Below(4096000)) / 1000.0f;
    // Values inside braces are evaluated left to right, so the draws for x, y and z keep their
    // order. As plain function arguments they would have no fixed order.
    b.fields.position = {rng.Float(), rng.Float(), rng.Float()};
    b.fields.rotationEuler = {static_cast<float>(rng.Below(360)), static_cast<float>(rng.Below(360)),
                              static_cast<float>(rng.Below(360))};
    b.fields.scale = {rng.Float(), rng.Float(), rng.Float()};
    b.fields.velocity = {rng.Float(), rng.Float(), rng.Float()};
    b.fields.angularVelocity = {rng.Float(), rng.Float(), rng.Float()};
    b.fields.ownerChangeIndicator = static_cast<uint8_t>(1 + rng.Below(127));
    b.fields.localTimeResetIndicator = static_cast<uint8_t>(rng.Below(128));
    net::Writer w(netsync::kSyncWriterBytes);
    netsync::WriteSyncBody(w, b, format);
    return Bytes(w.data(), w.data() + w.size());
}

Bytes Mutate(Rng& rng, Bytes bytes, const Bytes& other) {
    // One to four edits are stacked, each working on the result of the one before. A cut may leave
    // nothing, which is why the flip and overwrite cases test for empty.
    int edits = 1 + static_cast<int>(rng.Below(4));
    for (int e = 0; e < edits; ++e) {
        switch (rng.Below(6)) {
            case 0:  // flip a bit
                if (!bytes.empty()) bytes[rng.Below(bytes.size())] ^= static_cast<uint8_t>(1u << rng.Below(8));
                break;
            case 1:  // cut
                // The size is drawn from 0 to the current length inclusive, so this can empty the
                // body or leave it whole, but never grow it.
                bytes.resize(rng.Below(bytes.size() + 1));
                break;
            case 2:  // extend
                for (size_t n = 1 + rng.Below(8); n > 0; --n) bytes.push_back(static_cast<uint8_t>(rng.Next()));
                break;
            case 3:  // overwrite a byte
                if (!bytes.empty()) bytes[rng.Below(bytes.size())] = static_cast<uint8_t>(rng.Next());
                break;
            case 4: {  // splice the tail of another body
                // Both cut points may fall at the very end. Keeping 10 bytes and taking a 20-byte
                // body from offset 4 gives 10 + 16 = 26 bytes.
                size_t at = rng.Below(bytes.size() + 1), from = rng.Below(other.size() + 1);
                bytes.resize(at);
                bytes.insert(bytes.end(), other.begin() + static_cast<long>(from), other.end());
                break;
            }
            default:  // all random
                bytes.assign(rng.Below(90), 0);
                for (auto& b : bytes) b = static_cast<uint8_t>(rng.Next());
        }
    }
    return bytes;
}

TEST(SyncFuzz, TheDecoderTakesOnlyExactBodiesAndReadsBackWhatItWrites) {
    Rng rng(0x5EED5EEDull);
    std::vector<netsync::SyncWireFormat> formats = Formats();
    int decoded = 0;
    for (int i = 0; i < 100000; ++i) {
        const auto& writer = formats[rng.Below(formats.size())];
        // A quarter of the cases draw the reader's format afresh, which may pick the writer's
        // again, so about a fifth are read with settings other than those they were written with.
        const auto& reader = rng.Below(4) == 0 ? formats[rng.Below(formats.size())] : writer;
        Bytes seed = RandomValidBody(rng, writer, rng.Below(2) ? rng.Next() : rng.Below(300));
        Bytes other = RandomValidBody(rng, writer, 7);
        Bytes input = rng.Below(5) == 0 ? seed : Mutate(rng, seed, other);
        auto body = netsync::DecodeSyncBody(input, reader);
        if (!body) continue;
        ++decoded;
        // The fields take exactly the rest; only the packed integers may be longer than minimal.
        size_t minimal = netsync::SyncBodySize(body->header, reader);
        ASSERT_LE(minimal, input.size()) << "case " << i;
        ASSERT_LE(input.size(), minimal + 7 + 3) << "case " << i;
        // Written back and read again it is the same body (bit for bit: NaN payloads too). The
        // bytes themselves may differ: the packed integers also read non-minimal forms.
        if (!reader.rotationCompressed && !reader.angularVelocityCompressed) {
            net::Writer once(netsync::kSyncWriterBytes);
            netsync::WriteSyncBody(once, *body, reader);
            auto again = netsync::DecodeSyncBody(once.bytes(), reader);
            ASSERT_TRUE(again.has_value()) << "case " << i;
            net::Writer twice(netsync::kSyncWriterBytes);
            netsync::WriteSyncBody(twice, *again, reader);
            // Bytes are compared instead of fields because a NaN never equals itself.
            ASSERT_EQ(Bytes(once.data(), once.data() + once.size()), Bytes(twice.data(), twice.data() + twice.size()))
                << "case " << i;
        }
    }
    // About 16,000 bodies arrive whole and are read with their own format, so passing 20,000 also
    // needs damaged or differently read ones to decode.
    EXPECT_GT(decoded, 20000) << "the fuzzer must reach the field readers";
}

TEST_F(NetSyncTest, AServerFedMutatedBodiesKeepsOnlyPlausibleStates) {
    AddPeer("host");
    AddPeer("owner");
    ASSERT_TRUE(Connect());
    uint64_t id = Spawn(1);
    Step(30);
    KelvaroNetcode* server = host().Kelvaro(id);
    // Built from the server component's own settings but as a non-server writer, so the undamaged
    // bodies have the layout a client would send.
    netsync::SyncWireFormat format = netsync::SyncWireFormat::ForWriter(*server, false);
    Rng rng(42);
    int sent = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < 50; ++i) {
            Bytes seed = RandomValidBody(rng, format, id);
            Bytes other = RandomValidBody(rng, format, id);
            Bytes input = rng.Below(3) == 0 ? seed : Mutate(rng, seed, other);
            if (input.empty()) continue;
            sent += SendRaw(peer(1), 0, input);
        }
        // Each batch of up to 50 bodies gets one step, so many messages for the same object arrive
        // close together.
        Step(1);
    }
    EXPECT_GT(sent, 1500);
    // Guards against a pass in which nothing got through to the state buffer.
    EXPECT_GT(server->receivedStatesCounter, 0);
    // This must stop the test on failure, because the loop below indexes the buffer by stateCount.
    ASSERT_LE(server->stateCount, server->bufferCapacity());
    for (int i = 0; i < server->stateCount; ++i) {
        const StateNetcode& s = *server->stateBuffer[i];
        for (const Vector3& v : {s.position, s.scale, s.velocity, s.angularVelocity})
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_TRUE(std::isfinite(s.rotation.x) && std::isfinite(s.rotation.w));
        EXPECT_TRUE(std::isfinite(s.ownerTimestamp)) << "(rebased by remote clock resets, so it may be negative)";
    }
    // The position on show is checked as well as the buffer, as a bad value could also have been
    // applied on an earlier frame.
    Vector3 shown = host().Position(id);
    EXPECT_TRUE(std::isfinite(shown.x) && std::isfinite(shown.y) && std::isfinite(shown.z));
    host().TakeError(netsync::kSyncMessageName);
    // Mutated bodies may also trip the engine's own refusals (a body at NaN is never written).
    host().TakeError("Rigidbody2D");
}

}  // namespace
}  // namespace kelvaro_net_test
