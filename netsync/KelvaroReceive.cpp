// KelvaroNetcode, the receiving side: the message handler on server and clients, the state
// buffer and its ordering rule.
#include <algorithm>
#include <string>

#include "netsync/KelvaroNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/net/buffer.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

// Turns an incoming sync message into a state in the buffer. HandleSync has DecodeSync read and
// check the whole body before any component changes, then tests the sender, builds the state,
// validates and relays it on the server, and hands it to addState. The buffer runs newest first,
// and just the first stateCount slots count, whatever the others still hold.
void KelvaroNetcode::registerHandlers() {
    net::NetworkManager* nm = Manager();
    if (!nm) return;
    // One handler serves every component of this peer; registering again installs the same one.
    nm->MessagingManager().RegisterNamedMessageHandler(
        netsync::kSyncMessageName,
        [nm](uint64_t sender, net::Reader& payload) { KelvaroNetcode::HandleSync(*nm, sender, payload); });
}

void KelvaroNetcode::HandleSync(uint64_t conn, net::Reader& payload) {
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) HandleSync(*nm, conn, payload);
}

// Reads the body in two steps, because the layout of the fields depends on the target's settings
// and the target is known only from the header. It changes no component, so a refused body leaves
// their state as it was.
std::optional<KelvaroNetcode::DecodedSync> KelvaroNetcode::DecodeSync(net::NetworkManager& manager,
                                                                        net::Reader& payload) {
    DecodedSync d;
    if (!netsync::ReadSyncHeader(payload, d.header)) {
        engine::LogError(std::string(netsync::kSyncMessageName) + ": a body too short for its header was dropped");
        return std::nullopt;
    }
    d.object = manager.GetSpawnedObject(d.header.objectId);
    KelvaroNetcode* first = d.object ? d.object->gameObject()->GetComponent<KelvaroNetcode>() : nullptr;
    if (!first) {
        engine::LogWarning("Could not find target for network StateNetcode message.");
        return std::nullopt;
    }
    // The first component is the target unless a child in its list carries the index from the
    // header; a ref there may be empty.
    d.target = first;
    for (const auto& ref : first->childObjectKelvaros) {
        if (KelvaroNetcode* k = ref.get(); k && k->syncIndex == d.header.syncIndex) {
            d.target = k;
            break;
        }
    }
    if (!d.target->woken_) return std::nullopt;
    d.readerIsServer = manager.IsServer();
    d.format = netsync::SyncWireFormat::ForReader(*d.target, d.readerIsServer);
    // Bytes left over are refused like missing ones: both mean the sender used another layout, so
    // even the fields that could be read may hold wrong values.
    if (!netsync::ReadSyncFields(payload, d.header.flags, d.format, d.fields) || !payload.AtEnd()) {
        engine::LogError(std::string(netsync::kSyncMessageName) + ": a body of " +
                         std::to_string(payload.position() + payload.remaining()) +
                         " bytes does not match the settings of object " + std::to_string(d.header.objectId) +
                         "; dropped");
        return std::nullopt;
    }
    if (!netsync::IsPlausibleSync(d.header, d.fields, d.target->automaticallyResetTime)) {
        engine::LogError(std::string(netsync::kSyncMessageName) + ": a state with a non-finite value or an owner time "
                         "out of range for object " + std::to_string(d.header.objectId) + " was dropped");
        return std::nullopt;
    }
    return d;
}

// Builds the state and fills each field that was not sent. It also counts the message and updates
// the latest velocities and the owner-change indicator, so call it once per message, after the
// sender check.
std::shared_ptr<StateNetcode> KelvaroNetcode::stateFromSync(const DecodedSync& d) {
    auto state = std::make_shared<StateNetcode>();
    StateNetcode& s = *state;
    const uint8_t flags = d.header.flags;
    s.kelvaro = this;
    s.receivedPosition = StateNetcode::shouldSyncPosition(flags);
    s.receivedRotation = StateNetcode::shouldSyncRotation(flags);
    s.receivedScale = StateNetcode::shouldSyncScale(flags);
    s.receivedVelocity = StateNetcode::shouldSyncVelocity(flags);
    s.receivedAngularVelocity = StateNetcode::shouldSyncAngularVelocity(flags);
    s.atPositionalRest = StateNetcode::shouldBeAtPositionalRest(flags);
    s.atRotationalRest = StateNetcode::shouldBeAtRotationalRest(flags);
    s.ownerTimestamp = d.header.ownerTimestamp;
    s.receivedTimestamp = localTime;
    s.arrivedWithClockStopped = engine::Time::timeScale() == 0;
    if (d.readerIsServer && !hasControl()) {
        s.serverShouldRelayPosition = s.receivedPosition;
        s.serverShouldRelayRotation = s.receivedRotation;
        s.serverShouldRelayScale = s.receivedScale;
        s.serverShouldRelayVelocity = s.receivedVelocity;
        s.serverShouldRelayAngularVelocity = s.receivedAngularVelocity;
    }
    // Marks the start-up phase of the owner clock: at a sendRate of 30 the count stops at 30, and
    // from then on adjustOwnerTime corrects in small steps.
    if (receivedStatesCounter < sendRate) ++receivedStatesCounter;

    // A field that was not sent takes the newest buffered value, or this object's own pose while
    // the buffer is empty. stateCount decides, since slot 0 keeps its old pointer after
    // clearBuffer.
    const StateNetcode* newest = stateCount > 0 ? stateBuffer[0].get() : nullptr;
    s.position = s.receivedPosition ? d.fields.position : newest ? newest->position : getPosition();
    if (s.receivedRotation) {
        s.reusableRotationVector = d.fields.rotationEuler;
        s.rotation = engine::Quaternion::Euler(s.reusableRotationVector);
    } else {
        s.rotation = newest ? newest->rotation : getRotation();
    }
    s.scale = s.receivedScale ? d.fields.scale : newest ? newest->scale : getScale();
    if (s.receivedVelocity) latestReceivedVelocity = d.fields.velocity;
    s.velocity = latestReceivedVelocity;
    if (s.receivedAngularVelocity) latestReceivedAngularVelocity = d.fields.angularVelocity;
    s.angularVelocity = latestReceivedAngularVelocity;

    if (d.format.ownerChangeByte) ownerChangeIndicator = d.fields.ownerChangeIndicator;
    if (d.format.timeResetByte) s.localTimeResetIndicator = d.fields.localTimeResetIndicator;
    return state;
}

void KelvaroNetcode::HandleSync(net::NetworkManager& manager, uint64_t conn, net::Reader& payload) {
    engine::Engine::Scope scope(manager.engine());
    auto decoded = DecodeSync(manager, payload);
    if (!decoded) return;
    KelvaroNetcode& target = *decoded->target;

    // Sender and role come before anything changes: on the server only the owner's states
    // count, and a peer never takes states for an object it controls itself.
    if (decoded->readerIsServer) {
        if (conn != decoded->object->OwnerClientId()) return;
    } else if (conn != net::NetworkManager::ServerClientId) {
        return;
    }
    if (target.hasControl()) return;

    std::shared_ptr<StateNetcode> state = target.stateFromSync(*decoded);
    if (decoded->readerIsServer) {
        // The first state has nothing to be compared with and is accepted. Later ones are compared
        // with the last accepted state, so a refused state never becomes the reference.
        if (target.latestValidatedState) {
            const validateStateDelegate& validate = target.validateStateMethod;
            bool ok = validate ? validate(*state, *target.latestValidatedState)
                               : validateState(*state, *target.latestValidatedState);
            if (!ok) return;
        }
        target.latestValidatedState = state;
        state->receivedOnServerTimestamp = target.localTime;
        // The relay comes before the order test in addState: a late state is still passed on, and
        // each receiver sorts it out itself.
        if (target.SendStateToNonOwners(state) == SyncSendStatus::Failed) {
            engine::LogWarning(std::string(netsync::kSyncMessageName) + ": relaying a state of object " +
                               std::to_string(decoded->header.objectId) + " failed for some observers");
        }
    }
    target.addState(state);
    target.checkIfOwnerHasChanged(state);
}

// ---------------------------------------------------------------- the buffer

const std::shared_ptr<StateNetcode>& KelvaroNetcode::newestState() const {
    static const std::shared_ptr<StateNetcode> none;
    return stateCount > 0 ? stateBuffer[0] : none;
}

// Copies from the end down so that no slot is overwritten before it was moved; when the buffer is
// full the oldest state drops out. With capacity 3, inserting D at slot 0 turns C, B, A into D, C,
// B and the count stays 3.
void KelvaroNetcode::shiftInto(int slot, const std::shared_ptr<StateNetcode>& state) {
    int capacity = bufferCapacity();
    for (int i = capacity - 1; i > slot; --i) stateBuffer[i] = stateBuffer[i - 1];
    stateBuffer[slot] = state;
    stateCount = std::min(stateCount + 1, capacity);
}

void KelvaroNetcode::addState(const std::shared_ptr<StateNetcode>& state) {
    if (!state || stateBuffer.empty()) return;
    if (stateCount > 1) {
        const StateNetcode& newest = *stateBuffer[0];
        // Stamps compare only within one owner clock. With the newest at 5.0, a state stamped 4.9
        // is dropped, but one stamped 0.1 with another reset indicator is taken, because the
        // owner's clock started again.
        if (state->localTimeResetIndicator == newest.localTimeResetIndicator) {
            if (state->ownerTimestamp <= newest.ownerTimestamp) return;  // late, duplicate or reordered
        } else {
            OnRemoteTimeReset();
        }
    }
    shiftInto(0, state);
}

void KelvaroNetcode::clearBuffer() {
    // Only the count is reset; adjustOwnerTime relies on slot 0 keeping its pointer.
    stateCount = 0;
    jumpPending_.reset();
    restStatePosition = RestState::MOVING;
    restStateRotation = RestState::MOVING;
}
