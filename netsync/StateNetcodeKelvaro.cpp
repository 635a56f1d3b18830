// The parts of StateNetcode that read its component: snapshots and the message body.
#include "netsync/KelvaroNetcode.h"
#include "netsync/StateNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/net/buffer.h"
#include "platform/net/network_manager.h"

// Takes a snapshot of the component's pose, velocities and clock, and keeps its address: Serialize
// later reads the send flags, settings and owner-change value through that pointer, so the
// component must still exist when the state is written.
void StateNetcode::copyFromKelvaro(KelvaroNetcode& kelvaroScript) {
    kelvaro = &kelvaroScript;
    ownerTimestamp = kelvaroScript.localTime;
    position = kelvaroScript.getPosition();
    rotation = kelvaroScript.getRotation();
    scale = kelvaroScript.getScale();
    velocity = kelvaroScript.bodyVelocity();
    angularVelocity = kelvaroScript.bodyAngularVelocity();
    localTimeResetIndicator = kelvaroScript.localTimeResetIndicator;
}

void StateNetcode::Serialize(net::Writer& writer) {
    KelvaroNetcode* k = kelvaro;
    if (!k) {
        engine::LogError("StateNetcode.Serialize: the state has no component; nothing written");
        return;
    }
    net::NetworkManager* nm = k->Manager();
    bool isServer = nm && nm->IsServer();
    uint8_t flags;
    // A client, or a server that has control itself, sends what the component has decided to send.
    // A server passing on a state it does not control uses the relay and rest values stored in the
    // state instead.
    if (!isServer || k->hasControl()) {
        flags = encodeSyncInformation(k->sendPosition, k->sendRotation, k->sendScale, k->sendVelocity,
                                      k->sendAngularVelocity, k->sendAtPositionalRestMessage,
                                      k->sendAtRotationalRestMessage);
    } else {
        flags = encodeSyncInformation(serverShouldRelayPosition, serverShouldRelayRotation, serverShouldRelayScale,
                                      serverShouldRelayVelocity, serverShouldRelayAngularVelocity, atPositionalRest,
                                      atRotationalRest);
    }
    // Only flagged fields are recorded, so a field left out of this message keeps the value that
    // last went out, not the current one.
    if (!isServer) {
        // The server stores its last sent values itself, after relaying.
        if (shouldSyncPosition(flags)) k->lastPositionWhenStateWasSent = position;
        if (shouldSyncRotation(flags)) k->lastRotationWhenStateWasSent = rotation;
        if (shouldSyncScale(flags)) k->lastScaleWhenStateWasSent = scale;
        if (shouldSyncVelocity(flags)) k->lastVelocityWhenStateWasSent = velocity;
        if (shouldSyncAngularVelocity(flags)) k->lastAngularVelocityWhenStateWasSent = angularVelocity;
    }
    netsync::SyncBody body;
    body.header = {flags, k->NetworkObjectId(), k->syncIndex, ownerTimestamp};
    // All five vectors are filled in whatever the flags say; WriteSyncBody drops those whose bit
    // is clear.
    body.fields.position = position;
    body.fields.rotationEuler = netsync::EulerOnWire(rotation);
    body.fields.scale = scale;
    body.fields.velocity = velocity;
    body.fields.angularVelocity = angularVelocity;
    // Travels as one byte, so 256 goes out as 0. It is read from the component at this moment,
    // while the time-reset value comes from the snapshot.
    body.fields.ownerChangeIndicator = static_cast<uint8_t>(k->ownerChangeIndicator);
    body.fields.localTimeResetIndicator = static_cast<uint8_t>(localTimeResetIndicator);
    netsync::WriteSyncBody(writer, body, netsync::SyncWireFormat::ForWriter(*k, isServer));
}

// Yields null without a network manager or when decoding fails; otherwise the component that
// decoding found builds the state.
std::shared_ptr<StateNetcode> StateNetcode::Deserialize(net::Reader& reader) {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm) return nullptr;
    auto decoded = KelvaroNetcode::DecodeSync(*nm, reader);
    if (!decoded) return nullptr;
    return decoded->target->stateFromSync(*decoded);
}
