// The state record's pure operations: copies, interpolation, reset and the flags byte.
#include <gtest/gtest.h>

#include <cmath>

#include "netsync/StateNetcode.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Checks the value operations of StateNetcode on records built in place. One helper fills nearly
// the whole record with non-default values, so a field that an operation drops, or wrongly keeps,
// shows up against a fresh or reset record. The copy and Lerp tests also check that the returned
// reference is the target itself, and the flags test runs the encoder against its seven readers.
StateNetcode Filled(float time, Vector3 p, float zDegrees) {
    StateNetcode s;
    s.ownerTimestamp = time;
    s.position = p;
    s.rotation = Quaternion::Euler(0, 0, zDegrees);
    s.scale = {1, 2, 3};
    s.velocity = {4, 5, 6};
    s.angularVelocity = {0, 0, 7};
    s.receivedTimestamp = 8;
    s.localTimeResetIndicator = 9;
    s.teleport = true;
    s.atPositionalRest = true;
    s.atRotationalRest = true;
    s.receivedPosition = true;
    return s;
}

TEST(StateNetcodeTest, CopyFromStateCopiesTheSnapshotButNotTheMarks) {
    StateNetcode src = Filled(1.5f, {1, 2, 3}, 30);
    KelvaroNetcode* owner = reinterpret_cast<KelvaroNetcode*>(&src);  // only compared, never used
    StateNetcode dst;
    // Filled does not set kelvaro in src, so finding owner still in dst afterwards shows that the
    // copy left this pointer alone.
    dst.kelvaro = owner;
    StateNetcode& back = dst.copyFromState(src);
    EXPECT_EQ(&back, &dst);
    EXPECT_EQ(dst.ownerTimestamp, 1.5f);
    EXPECT_EQ(dst.position, src.position);
    EXPECT_EQ(dst.rotation, src.rotation);
    EXPECT_EQ(dst.scale, src.scale);
    EXPECT_EQ(dst.velocity, src.velocity);
    EXPECT_EQ(dst.angularVelocity, src.angularVelocity);
    EXPECT_EQ(dst.receivedTimestamp, 8);
    EXPECT_EQ(dst.localTimeResetIndicator, 9);
    EXPECT_EQ(dst.kelvaro, owner);
    // These four are true in src, so false here means they did not come across with the snapshot.
    EXPECT_FALSE(dst.teleport);
    EXPECT_FALSE(dst.atPositionalRest);
    EXPECT_FALSE(dst.atRotationalRest);
    EXPECT_FALSE(dst.receivedPosition);
}

TEST(StateNetcodeTest, LerpClampsAndTurnsTheShortWay) {
    StateNetcode a = Filled(1, {0, 0, 0}, 350);
    StateNetcode b = Filled(2, {10, -10, 4}, 10);
    b.velocity = {8, 5, 6};
    struct Case {
        float t;
        float c;  // the clamped factor
    };
    // The factor is clamped to 0..1: -1 must give the values of a, and 2 those of b. At 0.25 the
    // time is 1.25, position.x 2.5 and velocity.x 5.
    for (Case k : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{2, 1}, Case{0.5f, 0.5f}}) {
        StateNetcode target;
        // Both ends hold 8 in this field, so 77 survives only if Lerp does not write it.
        target.receivedTimestamp = 77;
        StateNetcode& r = StateNetcode::Lerp(target, a, b, k.t);
        EXPECT_EQ(&r, &target);
        EXPECT_FLOAT_EQ(target.ownerTimestamp, 1 + k.c);
        EXPECT_FLOAT_EQ(target.position.x, 10 * k.c);
        EXPECT_FLOAT_EQ(target.position.y, -10 * k.c);
        EXPECT_FLOAT_EQ(target.velocity.x, 4 + 4 * k.c);
        EXPECT_EQ(target.receivedTimestamp, 77);  // untouched
        // 350 -> 10 goes through 0, not back through 180.
        float z = target.rotation.eulerAngles().z;
        float expected = 350 + 20 * k.c;
        // At 0.5 the sum is 360 and becomes 0; at 1 it is 370 and becomes 10.
        if (expected >= 360) expected -= 360;
        float diff = std::fabs(z - expected);
        // The distance is taken around the circle: 359.9 against 0 differs by 359.9 one way but by
        // 0.1 the other.
        EXPECT_LT(std::min(diff, 360 - diff), 0.6f) << k.t;
    }
}

TEST(StateNetcodeTest, ResetTheVariables) {
    StateNetcode s = Filled(3, {1, 1, 1}, 45);
    s.reusableRotationVector = {1, 2, 3};
    s.resetTheVariables();
    EXPECT_EQ(s.ownerTimestamp, 0);
    EXPECT_EQ(s.position, Vector3{});
    EXPECT_EQ(s.scale, Vector3{});
    EXPECT_EQ(s.velocity, Vector3{});
    EXPECT_EQ(s.angularVelocity, Vector3{});
    // Rotation goes back to identity, not to four zeros, which would not be a rotation.
    EXPECT_EQ(s.rotation, Quaternion::identity());
    EXPECT_FALSE(s.teleport || s.atPositionalRest || s.atRotationalRest);
    EXPECT_EQ(s.receivedTimestamp, 0);
    EXPECT_EQ(s.localTimeResetIndicator, 0);
}

TEST(StateNetcodeTest, FlagsByteRoundTripsEveryCombination) {
    for (int bits = 0; bits < 128; ++bits) {
        bool f[7];
        // Bit i of the counter becomes argument i, but the flags byte skips 0x20, so argument 5
        // lands on 0x40 and argument 6 on 0x80. For bits = 0x20 the encoder returns 0x40.
        for (int i = 0; i < 7; ++i) f[i] = bits & (1 << i);
        uint8_t b = StateNetcode::encodeSyncInformation(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        EXPECT_EQ(b & 0x20, 0);
        EXPECT_EQ(StateNetcode::shouldSyncPosition(b), f[0]);
        EXPECT_EQ(StateNetcode::shouldSyncRotation(b), f[1]);
        EXPECT_EQ(StateNetcode::shouldSyncScale(b), f[2]);
        EXPECT_EQ(StateNetcode::shouldSyncVelocity(b), f[3]);
        EXPECT_EQ(StateNetcode::shouldSyncAngularVelocity(b), f[4]);
        EXPECT_EQ(StateNetcode::shouldBeAtPositionalRest(b), f[5]);
        EXPECT_EQ(StateNetcode::shouldBeAtRotationalRest(b), f[6]);
    }
    EXPECT_EQ(StateNetcode::encodeSyncInformation(true, true, false, false, false, false, false), 0x03);
    EXPECT_EQ(StateNetcode::encodeSyncInformation(false, false, false, false, false, true, true), 0xC0);
}

}  // namespace
