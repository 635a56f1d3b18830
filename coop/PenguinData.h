// PenguinData: the roster record of one online player. Client id, skin index, display name and
// sign-in id; the texts hold at most 61 bytes of UTF-8 (cut after the last whole character).
// The all-zero record stands for a missing one: callers test it with Equals(PenguinData{}).
#pragma once
#include <cstdint>

#include "platform/net/codec.h"

struct PenguinData {
    uint64_t clientId = 0;
    int32_t skinId = 0;
    net::FixedString64Bytes playerName;
    net::FixedString64Bytes playerId;

    // All four fields equal, the texts byte for byte.
    bool Equals(const PenguinData& other) const;
    // Writes or reads the four fields in wire order (8-byte id, 4-byte skin, two length-prefixed texts).
    void NetworkSerialize(net::BufferSerializer& serializer);

    bool operator==(const PenguinData& other) const { return Equals(other); }
};
