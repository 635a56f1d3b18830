/*
 * Compares and serializes one roster record; the same routine writes and reads, so its field order
 * is the wire format that peers share.
 */
#include "coop/PenguinData.h"

bool PenguinData::Equals(const PenguinData& other) const {
    return clientId == other.clientId && skinId == other.skinId && playerName == other.playerName &&
           playerId == other.playerId;
}

void PenguinData::NetworkSerialize(net::BufferSerializer& serializer) {
    serializer.SerializeValue(clientId);
    serializer.SerializeValue(skinId);
    serializer.SerializeValue(playerName);
    serializer.SerializeValue(playerId);
}
