// The run coordinator's side of the transfer rescue: the map of each penguin's owner at spawn,
// the server procedures that lend a fallen penguin to its partner's peer and give it back, and
// the state procedures that the holder of a penguin applies.
#include "coop/MultiplayerEndlessManager.h"
#include "coop/PlayerStates.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace {

// The spawned object with this id and its PlayerStates, when this peer owns it now.
PlayerStates* OwnedStatesOf(net::NetworkManager* nm, uint64_t id) {
    net::NetworkObject* o = nm ? nm->GetSpawnedObject(id) : nullptr;
    if (!o) return nullptr;
    PlayerStates* s = o->gameObject()->GetComponent<PlayerStates>();
    // The ownership test is what lets the state procedures below be broadcast to every peer: the
    // one holding the penguin writes, and the others get null and do nothing.
    return s && s->IsOwner() ? s : nullptr;
}

}  // namespace

// Must be given the owner at spawn, before any loan. A second call for the same id replaces the
// entry, so registering a borrower would make DoEndRescue hand the penguin to that borrower
// instead of its own player.
void MultiplayerEndlessManager::RegisterPlayerOwnership(uint64_t networkObjectId, uint64_t originalClientId) {
    originalOwnershipMap[networkObjectId] = originalClientId;
    engine::LogInfo(engine::Format("Manager: Registered original owner of {0}: client {1}", networkObjectId,
                                   originalClientId));
}

// An unregistered object gives kNoOwner. DoEndRescue and DoForceRestore search the map themselves,
// because they must stop on a missing entry and need the stored id as the target of the transfer.
uint64_t MultiplayerEndlessManager::GetOriginalOwner(uint64_t networkObjectId) const {
    auto it = originalOwnershipMap.find(networkObjectId);
    return it == originalOwnershipMap.end() ? kNoOwner : it->second;
}

// Both the global switch and the penguin's own switch must be on. A null player asks about the
// global switch alone.
bool MultiplayerEndlessManager::IsDistributedAuthorityEnabled(const PlayerStates* player) const {
    return globalDistributedAuthority && (!player || player->enableDistributedAuthority);
}

void MultiplayerEndlessManager::DebugOwnershipMap() const {
    engine::LogInfo("=== Ownership Map ===");
    net::NetworkManager* nm = Manager();
    // An entry can outlive its network object, so a failed lookup is reported as a line of its
    // own.
    for (const auto& [id, owner] : originalOwnershipMap) {
        net::NetworkObject* o = nm ? nm->GetSpawnedObject(id) : nullptr;
        if (o)
            engine::LogInfo(engine::Format("{0}: original owner {1}, current owner {2}", o->name(), owner,
                                           o->OwnerClientId()));
        else
            engine::LogInfo(engine::Format("Object {0}: original owner {1}, object no longer exists", id, owner));
    }
}

// ------------------------------------------------------------------ server: lend and give back

bool MultiplayerEndlessManager::MayAskForRescue(uint64_t sender, uint64_t networkObjectId, bool holderMay) const {
    // The server may ask for anything, and a penguin's original player may ask even while it is
    // lent out. The current holder counts only with holderMay. For a penguin registered to client
    // 1 and held by client 2, client 2 is refused a start but may end the rescue.
    if (sender == net::NetworkManager::ServerClientId) return true;
    if (GetOriginalOwner(networkObjectId) == sender) return true;
    if (!holderMay) return false;
    net::NetworkManager* nm = Manager();
    net::NetworkObject* o = nm ? nm->GetSpawnedObject(networkObjectId) : nullptr;
    return o && o->OwnerClientId() == sender;
}

// Checks everything before it changes anything: both objects exist, both are penguins, and the
// request is allowed. Then it moves ownership, and the penguins' states follow one frame later.
// Each early return leaves ownership and states as they were.
void MultiplayerEndlessManager::DoStartRescue(uint64_t sender, uint64_t fallenObjectId, uint64_t rescuerObjectId) {
    engine::LogInfo(engine::Format("Manager: Starting rescue - Fallen: {0}, Rescuer: {1}", fallenObjectId,
                                   rescuerObjectId));
    net::NetworkManager* nm = Manager();
    net::NetworkObject* fallen = nm ? nm->GetSpawnedObject(fallenObjectId) : nullptr;
    net::NetworkObject* rescuer = nm ? nm->GetSpawnedObject(rescuerObjectId) : nullptr;
    if (!fallen) {
        engine::LogError(engine::Format("Manager: Fallen object {0} not found", fallenObjectId));
        return;
    }
    if (!rescuer) {
        engine::LogError(engine::Format("Manager: Rescuer object {0} not found", rescuerObjectId));
        return;
    }
    // Any peer may ask: only the two penguins may be lent, never another network object.
    for (net::NetworkObject* o : {fallen, rescuer})
        if (!o->gameObject()->GetComponent<PlayerStates>()) {
            engine::LogError(engine::Format("Manager: Object {0} is not a penguin; no rescue", o->NetworkObjectId()));
            return;
        }
    // A loan hands a penguin to the other peer: only for a penguin in the water that is not lent
    // yet, to its partner, asked for by the penguin's own player.
    const PlayerStates* fallenStates = fallen->gameObject()->GetComponent<PlayerStates>();
    // Stays null when the loan is granted; otherwise it holds the first reason that applies. The
    // last test wants a penguin that is swimming, in the Normal state, not flagged as transferred
    // and still held by its original owner, so a second request during a running rescue is
    // refused.
    const char* refusal = nullptr;
    if (fallen == rescuer)
        refusal = "a penguin cannot rescue itself";
    else if (!MayAskForRescue(sender, fallenObjectId, false))
        refusal = "only the fallen penguin's own player may ask";
    else if (!fallenStates->isSwimming.Value() || fallenStates->currentState.Value() != PlayerState::Normal ||
             fallenStates->isOwnershipTransferred.Value() || fallen->OwnerClientId() != GetOriginalOwner(fallenObjectId))
        refusal = "the penguin is not in the water or is already being rescued";
    if (refusal) {
        engine::LogWarning(engine::Format("Manager: Rescue of {0} asked by client {1} refused: {2}", fallenObjectId,
                                          sender, refusal));
        return;
    }
    // The borrower is whichever peer holds the rescuing penguin now, so both penguins end up on
    // the same peer.
    uint64_t holder = rescuer->OwnerClientId();
    engine::LogInfo(engine::Format("Manager: Transferring ownership of {0} from original owner {1} to rescuer {2}",
                                   fallenObjectId, GetOriginalOwner(fallenObjectId), holder));
    std::string error;
    if (!fallen->ChangeOwnership(holder, &error)) {
        engine::LogError("Manager: Failed to transfer ownership: " + error);
        return;
    }
    engine::LogInfo("Manager: Successfully transferred ownership");
    StartCoroutine(StateProceduresNextFrame(fallenObjectId, rescuerObjectId));
}

// The states are broadcast after the ownership change because only a penguin's holder applies
// them. If penguin 7 goes from client 1 to client 2, client 2 then sets 7 to Fallen and its own
// penguin to Rescuing, while client 1 owns neither and ignores both calls.
engine::Routine MultiplayerEndlessManager::StateProceduresNextFrame(uint64_t fallenObjectId, uint64_t rescuerObjectId) {
    co_await engine::NextFrame();
    SetFallenStateClientRpc(fallenObjectId);
    SetRescuingStateClientRpc(rescuerObjectId);
    engine::LogInfo("Manager: Rescue coordination complete");
}

void MultiplayerEndlessManager::DoEndRescue(uint64_t sender, uint64_t fallenObjectId) {
    engine::LogInfo(engine::Format("Manager: Ending rescue for {0}", fallenObjectId));
    net::NetworkManager* nm = Manager();
    net::NetworkObject* fallen = nm ? nm->GetSpawnedObject(fallenObjectId) : nullptr;
    if (!fallen) {
        engine::LogError(engine::Format("Manager: Fallen object {0} not found", fallenObjectId));
        return;
    }
    // The iterator is kept because its value, the original owner, is used below both to judge the
    // request and as the target of the transfer.
    auto it = originalOwnershipMap.find(fallenObjectId);
    if (it == originalOwnershipMap.end()) {
        engine::LogError(engine::Format("Manager: No original owner found for object {0}", fallenObjectId));
        return;
    }
    // Ending resets both penguins' states: only for a penguin in a rescue, asked by its player or
    // by the peer holding it.
    const PlayerStates* states = fallen->gameObject()->GetComponent<PlayerStates>();
    // One sign of a rescue is enough to let it end: the Fallen state, the transferred flag, or a
    // holder other than the original owner. A rescue whose ownership has moved but whose states
    // are not yet applied therefore passes on the third sign. The request is refused only when all
    // three are absent, or the object has no PlayerStates.
    const char* refusal = nullptr;
    if (!MayAskForRescue(sender, fallenObjectId, true))
        refusal = "only the penguin's own player or its holder may ask";
    else if (!states || (states->currentState.Value() != PlayerState::Fallen && !states->isOwnershipTransferred.Value() &&
                         fallen->OwnerClientId() == it->second))
        refusal = "the penguin is not being rescued";
    if (refusal) {
        engine::LogWarning(engine::Format("Manager: Rescue end of {0} asked by client {1} refused: {2}",
                                          fallenObjectId, sender, refusal));
        return;
    }
    // Read before ChangeOwnership, since afterwards the object reports its original owner and the
    // search for the rescuer below would look for the wrong client.
    uint64_t holder = fallen->OwnerClientId();
    engine::LogInfo(engine::Format("Manager: Restoring ownership of {0} from rescuer {1} to original owner {2}",
                                   fallenObjectId, holder, it->second));
    std::string error;
    if (!fallen->ChangeOwnership(it->second, &error)) {
        engine::LogError("Manager: Failed to restore ownership: " + error);
        return;
    }
    engine::LogInfo("Manager: Successfully restored ownership");
    uint64_t rescuerId = 0;
    // A separate flag marks success, so the starting value 0 of rescuerId is never taken for a
    // found object.
    bool found = false;
    // The rescuer's id is not part of the request, so it is found as the first other penguin owned
    // by the former holder. The manager needs no null test here, because the fallen object was
    // found through it. With no match only the fallen penguin is reset.
    for (const auto& [id, o] : nm->SpawnedObjects()) {
        if (id == fallenObjectId || !o || o->OwnerClientId() != holder) continue;
        if (!o->gameObject()->GetComponent<PlayerStates>()) continue;
        rescuerId = id;
        found = true;
        break;
    }
    SetNormalStateClientRpc(fallenObjectId);
    if (found) {
        SetNormalStateClientRpc(rescuerId);
        engine::LogInfo(engine::Format("Manager: Reset rescuer {0} to normal state", rescuerId));
    }
    engine::LogInfo("Manager: Rescue end coordination complete");
}

// Passes the sender on, so the permission and state checks of DoEndRescue apply to this entry
// point as well.
void MultiplayerEndlessManager::DoRestoreOriginalOwnership(uint64_t sender, uint64_t networkObjectId) {
    engine::LogInfo("Manager: Legacy restore method called - redirecting to coordinated rescue end");
    DoEndRescue(sender, networkObjectId);
}

// Turns a client id into an object id by taking the first penguin that client owns, then leaves
// all checks to DoStartRescue. If the client named is the fallen penguin's own player, the search
// can return the fallen penguin itself, which is refused there as a self rescue.
void MultiplayerEndlessManager::DoTransferOwnershipForRescue(uint64_t sender, uint64_t fallenObjectId,
                                                             uint64_t rescuerClientId) {
    engine::LogInfo("Manager: Legacy transfer method called - redirecting to coordinated rescue");
    net::NetworkManager* nm = Manager();
    if (nm)
        for (const auto& [id, o] : nm->SpawnedObjects()) {
            if (!o || o->OwnerClientId() != rescuerClientId) continue;
            if (!o->gameObject()->GetComponent<PlayerStates>()) continue;
            DoStartRescue(sender, fallenObjectId, id);
            return;
        }
    engine::LogError(engine::Format("Manager: Could not find rescuer with ClientId {0}", rescuerClientId));
}

// Gives a penguin back without asking whether a rescue is running; a registered owner, a permitted
// sender and a live object are enough. It resets this penguin alone and, unlike DoEndRescue, does
// not look for the rescuer.
void MultiplayerEndlessManager::DoForceRestore(uint64_t sender, uint64_t networkObjectId) {
    engine::LogInfo(engine::Format("Manager: Force restoring ownership for {0}", networkObjectId));
    auto it = originalOwnershipMap.find(networkObjectId);
    if (it == originalOwnershipMap.end()) {
        engine::LogError(engine::Format("Manager: No original owner found for object {0}", networkObjectId));
        return;
    }
    if (!MayAskForRescue(sender, networkObjectId, true)) {
        engine::LogWarning(engine::Format("Manager: Force restore of {0} asked by client {1} refused: only the "
                                          "penguin's own player or its holder may ask",
                                          networkObjectId, sender));
        return;
    }
    net::NetworkManager* nm = Manager();
    net::NetworkObject* o = nm ? nm->GetSpawnedObject(networkObjectId) : nullptr;
    if (!o) {
        engine::LogError(engine::Format("Manager: Object {0} not found", networkObjectId));
        return;
    }
    std::string error;
    if (!o->ChangeOwnership(it->second, &error)) {
        engine::LogError("Manager: Force restore failed: " + error);
        return;
    }
    engine::LogInfo(engine::Format("Manager: Successfully force restored ownership to {0}", it->second));
    SetNormalStateClientRpc(networkObjectId);
}

// ------------------------------------------------------------------ every peer: apply the states

void MultiplayerEndlessManager::DoSetFallenState(uint64_t target) {
    // Runs on the borrower once it holds the penguin. The transferred flag set here makes
    // DoStartRescue refuse a second loan and makes DoHandleGameOver restore ownership before
    // ending the run.
    PlayerStates* s = OwnedStatesOf(Manager(), target);
    if (!s) return;
    engine::LogInfo("Client: Setting " + s->name() + " to Fallen state");
    s->currentState.SetValue(PlayerState::Fallen);
    s->isOwnershipTransferred.SetValue(true);
}

// The transferred flag is left alone, since the rescuer's own penguin does not change hands. Being
// in a state other than Normal also keeps it from being lent while it is rescuing.
void MultiplayerEndlessManager::DoSetRescuingState(uint64_t target) {
    PlayerStates* s = OwnedStatesOf(Manager(), target);
    if (!s) return;
    engine::LogInfo("Client: Setting " + s->name() + " to Rescuing state");
    s->currentState.SetValue(PlayerState::Rescuing);
}

// Undoes both of the procedures above, so the same call serves the fallen penguin and the rescuer.
// Clearing the flag is what allows the penguin to be lent again.
void MultiplayerEndlessManager::DoSetNormalState(uint64_t target) {
    PlayerStates* s = OwnedStatesOf(Manager(), target);
    if (!s) return;
    engine::LogInfo("Client: Setting " + s->name() + " to Normal state");
    s->currentState.SetValue(PlayerState::Normal);
    s->isOwnershipTransferred.SetValue(false);
}
