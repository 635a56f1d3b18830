// Replicated state of the network manager: spawn state, end-of-frame changes and their arrival.
#include <algorithm>

#include "platform/net/codec.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;
using engine::LogWarning;

// Moves the values of network variables and lists between server and clients: whole state for a
// spawn, changed parts afterwards. SendDeltas walks the spawned objects and sends a header and
// indexed values for each changed behaviour, from the server to observers or from an owning client
// to the server. The two handlers decode these messages, find the behaviour through Target and
// apply them. Only indexes travel, so both ends must hold behaviours, variables and lists in the
// same order. Variable values are staged while a message is read and committed once it has parsed
// to its end.
void NetworkManager::WriteBehaviourState(Writer& w, NetworkBehaviour& b, uint64_t forClient) const {
    const auto& vars = b.Variables();
    uint64_t readable = 0;
    // A separate pass, because the count goes ahead of the entries and must match the filter in
    // the loop below. With variables 0, 1 and 2, and 1 hidden from this client, the output is the
    // count 2, then index 0 with its value and index 2 with its value.
    for (auto* v : vars) readable += v->CanClientRead(forClient);
    WritePackedU64(w, readable);
    for (size_t i = 0; i < vars.size(); ++i) {
        if (!vars[i]->CanClientRead(forClient)) continue;
        WritePackedU64(w, i);
        vars[i]->WriteValue(w);
    }
    const auto& lists = b.Lists();
    WritePackedU64(w, lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        WritePackedU64(w, i);
        lists[i]->WriteSnapshot(w);
    }
}

// Reads what WriteBehaviourState wrote. The reader must hold the state of this one behaviour and
// nothing more, since leftover bytes count as a failure. When it returns false, no variable has
// been committed.
bool NetworkManager::ApplyBehaviourState(NetworkBehaviour& b, Reader& r) {
    const auto& vars = b.Variables();
    const auto& lists = b.Lists();
    uint64_t n;
    // An entry is taken to need at least 2 bytes, one for the index and one for the value. With 20
    // bytes left the count can be 10 at most, so an absurd count fails before the loop starts.
    if (!ReadBoundedCount(r, n, 2)) return false;
    std::vector<NetworkVariableBase*> staged;
    for (uint64_t k = 0; k < n; ++k) {
        uint32_t index;
        if (!ReadPackedU32(r, index) || index >= vars.size() || !vars[index]->ReadStaged(r)) return false;
        staged.push_back(vars[index]);
    }
    uint64_t m;
    if (!ReadBoundedCount(r, m, 2)) return false;
    for (uint64_t k = 0; k < m; ++k) {
        uint32_t index;
        if (!ReadPackedU32(r, index) || index >= lists.size() || !lists[index]->ApplySnapshot(r)) return false;
    }
    if (!r.AtEnd() || r.failed()) return false;
    for (auto* v : staged) v->CommitStaged(false);  // spawn state arrives silently
    return true;
}

void NetworkManager::SendDeltas() {
    // Returning here leaves dirty flags and pending list changes in place for a later call.
    if (!listening_) return;
    std::vector<uint64_t> remote = RemoteClients();
    for (auto& [id, o] : spawned_) {
        for (size_t bi = 0; bi < o->behaviours_.size(); ++bi) {
            NetworkBehaviour* b = o->behaviours_[bi].get();
            // An empty slot is skipped but still counted in bi, so the indexes of later behaviours
            // do not shift.
            if (!b) continue;
            const auto& vars = b->Variables();
            const auto& lists = b->Lists();
            DeltaHeader h{o->id_, static_cast<uint32_t>(bi)};
            bool anyDirty = std::any_of(vars.begin(), vars.end(), [](auto* v) { return v->IsDirty(); });
            if (anyDirty && server_) {
                // Each client gets its own message, because read permission and relay origin can
                // give each a different set. If variables 0, 1 and 2 are dirty and readable and 1
                // came from client 3, client 3 gets indexes 0 and 2 and client 4 gets all three.
                for (uint64_t c : remote) {
                    if (!o->IsObserver(c)) continue;
                    std::vector<size_t> send;
                    for (size_t i = 0; i < vars.size(); ++i) {
                        NetworkVariableBase* v = vars[i];
                        if (!v->IsDirty() || !v->CanClientRead(c)) continue;
                        if (v->HasRelayOrigin() && v->RelayOrigin() == c) continue;  // it came from there
                        send.push_back(i);
                    }
                    if (send.empty()) continue;
                    Writer w;
                    h.Encode(w);
                    WritePackedU64(w, send.size());
                    for (size_t i : send) {
                        WritePackedU64(w, i);
                        vars[i]->WriteValue(w);
                    }
                    SendReliable(c, MessageKind::VariableDelta, w);
                }
            } else if (anyDirty && o->IsOwner()) {
                // Variables without Owner write permission are left out, because the server's
                // HandleVariableDelta would drop the whole message over a single one of them.
                std::vector<size_t> send;
                for (size_t i = 0; i < vars.size(); ++i)
                    if (vars[i]->IsDirty() && vars[i]->WritePermission() == NetworkVariableWritePermission::Owner)
                        send.push_back(i);
                if (!send.empty()) {
                    Writer w;
                    h.Encode(w);
                    WritePackedU64(w, send.size());
                    for (size_t i : send) {
                        WritePackedU64(w, i);
                        vars[i]->WriteValue(w);
                    }
                    SendReliable(ServerClientId, MessageKind::VariableDelta, w);
                }
            }
            // Cleared only after the client loop, as each recipient tests the same flags. It also
            // runs when nothing was sent, so a client's change to a variable it does not send is
            // forgotten, not kept for later.
            for (auto* v : vars) v->ClearDirty();
            if (server_) {
                for (uint64_t c : remote) {
                    if (!o->IsObserver(c)) continue;
                    Peer* p = PeerByClient(c);
                    if (!p) continue;
                    // Changes already inside the client's snapshot are not sent again.
                    uint64_t after = std::max(p->syncSeq, o->spawnSeq_);
                    // The later of the two marks counts. For a client with syncSeq 40, an object
                    // spawned at 55 gives 55 and one spawned at 10 gives 40.
                    for (size_t li = 0; li < lists.size(); ++li) {
                        if (!lists[li]->HasPending(after)) continue;
                        Writer w;
                        h.Encode(w);
                        WritePackedU64(w, li);
                        lists[li]->WritePending(w, after);
                        SendReliable(c, MessageKind::ListDelta, w);
                    }
                }
            }
            // Has to follow the client loop, since each client may start from a different point in
            // the same pending changes. Clients clear theirs too, without sending them.
            for (auto* l : lists) l->ClearPending();
        }
    }
}

namespace {
// Finds the behaviour that a header names, or logs and returns null. object is set only when both
// lookups succeed, so callers must test the result before they use it.
NetworkBehaviour* Target(const std::map<uint64_t, NetworkObject*>& spawned, const DeltaHeader& h, const char* what,
                         NetworkObject** object) {
    auto it = spawned.find(h.objectId);
    if (it == spawned.end()) {
        LogWarning(std::string("network: ") + what + " for object " + std::to_string(h.objectId) +
                   ", which is not spawned here; dropped");
        return nullptr;
    }
    auto bs = it->second->Behaviours();
    if (h.behaviourIndex >= bs.size()) {
        LogError(std::string("network: ") + what + " names behaviour " + std::to_string(h.behaviourIndex) +
                 " of object " + std::to_string(h.objectId) + ", which has no such behaviour; dropped");
        return nullptr;
    }
    *object = it->second;
    return bs[h.behaviourIndex];
}
}  // namespace

// One unknown index, forbidden variable, unreadable value or leftover byte drops the whole delta,
// including the entries read before it.
void NetworkManager::HandleVariableDelta(uint64_t sender, Reader& r, bool fromServer) {
    DeltaHeader h;
    if (!h.Decode(r)) {
        LogError("network: malformed variable delta dropped");
        return;
    }
    NetworkObject* o = nullptr;
    NetworkBehaviour* b = Target(spawned_, h, "variable delta", &o);
    if (!b) return;
    const auto& vars = b->Variables();
    uint64_t n;
    if (!ReadBoundedCount(r, n, 2)) {
        LogError("network: malformed variable delta dropped");
        return;
    }
    std::vector<NetworkVariableBase*> staged;
    for (uint64_t k = 0; k < n; ++k) {
        uint32_t index;
        if (!ReadPackedU32(r, index) || index >= vars.size()) {
            LogError("network: variable delta for object " + std::to_string(h.objectId) + " names no variable; dropped");
            return;
        }
        NetworkVariableBase* v = vars[index];
        // Ownership is judged when the message is handled, not when it was sent: if an object
        // passes from client 3 to the server while a delta is on its way, that delta is refused.
        // The test precedes ReadStaged, so a refused value is not even staged.
        if (!fromServer &&
            (v->WritePermission() != NetworkVariableWritePermission::Owner || o->OwnerClientId() != sender)) {
            LogError("network: client " + std::to_string(sender) + " may not write variable " + std::to_string(index) +
                     (v->Name().empty() ? "" : " (" + v->Name() + ")") + " of object " + std::to_string(h.objectId) +
                     "; delta dropped");
            return;
        }
        if (!v->ReadStaged(r)) {
            LogError("network: malformed variable delta for object " + std::to_string(h.objectId) + " dropped");
            return;
        }
        staged.push_back(v);
    }
    if (!r.AtEnd()) {
        LogError("network: malformed variable delta for object " + std::to_string(h.objectId) + " dropped");
        return;
    }
    uint64_t gen = generation_;
    for (auto* v : staged) {
        if (gen != generation_) return;
        bool changed = v->CommitStaged(true);
        // The sender already has this value; recording it as the origin makes SendDeltas leave
        // that client out.
        if (changed && !fromServer) v->MarkRelayed(sender);
    }
}

// There is no sender to check, as SendDeltas sends list changes from the server only. A message
// holds one list index and that list's changes, so no count of lists is read.
void NetworkManager::HandleListDelta(Reader& r) {
    DeltaHeader h;
    uint32_t listIndex;
    if (!h.Decode(r) || !ReadPackedU32(r, listIndex)) {
        LogError("network: malformed list delta dropped");
        return;
    }
    NetworkObject* o = nullptr;
    NetworkBehaviour* b = Target(spawned_, h, "list delta", &o);
    if (!b) return;
    if (listIndex >= b->Lists().size()) {
        LogError("network: list delta for object " + std::to_string(h.objectId) + " names no list; dropped");
        return;
    }
    if (!b->Lists()[listIndex]->ApplyChanges(r)) {
        LogError("network: malformed list delta for object " + std::to_string(h.objectId) + " dropped");
    }
}

}  // namespace net
