// Replicated variables: a value of a NetworkBehaviour that every peer reads and one side writes.
//
// Declare them as members in a fixed order and register each in the behaviour's constructor
// (RegisterVariable); the registration order is the variable's index on the wire.
//   net::NetworkVariable<bool> isGamePaused{false};                       // server writes
//   net::NetworkVariable<int32_t> skin{1, net::NetworkVariableReadPermission::Everyone,
//                                      net::NetworkVariableWritePermission::Owner};
//
// Rules:
// - Before the object is spawned a write just sets the value (it becomes the spawn state).
// - Once spawned, a Server variable is written only on the server and an Owner variable only
//   on the peer that owns the object at the time of the write; any other write is refused with
//   an error log and SetValue answers false.
// - OnValueChanged(previous, current) runs only on a real change: on the writer at once, inside
//   SetValue, and on every other peer when the change arrives. Spawn state arrives silently.
// - Changes go out at the end of the frame (after that frame's procedures); several writes in
//   one frame send the last value.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/net/codec.h"
#include "platform/net/event.h"

namespace net {

class NetworkBehaviour;

enum class NetworkVariableReadPermission { Everyone, Owner };
enum class NetworkVariableWritePermission { Server, Owner };

class NetworkVariableBase {
public:
    NetworkVariableBase(NetworkVariableReadPermission read, NetworkVariableWritePermission write)
        : read_(read), write_(write) {}
    virtual ~NetworkVariableBase() = default;
    NetworkVariableBase(const NetworkVariableBase&) = delete;
    NetworkVariableBase& operator=(const NetworkVariableBase&) = delete;

    const std::string& Name() const { return name_; }
    NetworkVariableReadPermission ReadPermission() const { return read_; }
    NetworkVariableWritePermission WritePermission() const { return write_; }
    NetworkBehaviour* Behaviour() const { return behaviour_; }
    // Position among the behaviour's variables; -1 before registration.
    int Index() const { return index_; }
    // Whether this peer may write the variable now (always true while not spawned).
    bool CanWriteNow() const;
    // Whether a peer with this client id may read it (everyone, or only the owner and the server).
    bool CanClientRead(uint64_t clientId) const;
    bool IsDirty() const { return dirty_; }

    // ---- used by the library ----
    virtual void WriteValue(Writer& w) const = 0;
    // Decodes a value into the staging slot; the current value stays.
    virtual bool ReadStaged(Reader& r) = 0;
    // Adopts the staged value; answers whether it changed (and then raises OnValueChanged when asked).
    virtual bool CommitStaged(bool raiseChanged) = 0;
    void ClearDirty() { dirty_ = false; hasRelayOrigin_ = false; }
    // A change received from `clientId` that the server passes on to the others.
    void MarkRelayed(uint64_t clientId);
    bool HasRelayOrigin() const { return hasRelayOrigin_; }
    uint64_t RelayOrigin() const { return relayOrigin_; }

protected:
    // Checks the write permission; logs and answers false when refused.
    bool CheckWrite() const;
    // Records a local change to send at the end of the frame (only while spawned).
    void MarkDirty();

private:
    friend class NetworkBehaviour;
    NetworkVariableReadPermission read_;
    NetworkVariableWritePermission write_;
    NetworkBehaviour* behaviour_ = nullptr;
    int index_ = -1;
    std::string name_;
    bool dirty_ = false;
    bool hasRelayOrigin_ = false;
    uint64_t relayOrigin_ = 0;
};

// Equality used to tell a real change (NaN equals NaN, like the engine's value comparison).
template <class T>
bool NetworkValueEquals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
    else return a == b;
}

template <class T>
class NetworkVariable : public NetworkVariableBase {
public:
    explicit NetworkVariable(T value = T{},
                             NetworkVariableReadPermission read = NetworkVariableReadPermission::Everyone,
                             NetworkVariableWritePermission write = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(read, write), value_(value), staged_(value) {}

    const T& Value() const { return value_; }
    // Writes the value; false (with an error log) when this peer may not write it now.
    bool SetValue(const T& v) {
        if (!CheckWrite()) return false;
        if (NetworkValueEquals(value_, v)) return true;
        T previous = value_;
        value_ = v;
        MarkDirty();
        OnValueChanged.Invoke(previous, value_);
        return true;
    }

    // (previous, current), on a real change only.
    Event<const T&, const T&> OnValueChanged;

    void WriteValue(Writer& w) const override { net::Write(w, value_); }
    bool ReadStaged(Reader& r) override {
        T t{};
        if (!net::Read(r, t)) return false;
        staged_ = t;
        return true;
    }
    bool CommitStaged(bool raiseChanged) override {
        if (NetworkValueEquals(value_, staged_)) return false;
        T previous = value_;
        value_ = staged_;
        if (raiseChanged) OnValueChanged.Invoke(previous, value_);
        return true;
    }

private:
    T value_;
    T staged_;
};

}  // namespace net
