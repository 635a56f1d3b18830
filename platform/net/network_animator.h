// NetworkAnimator: keeps an animator's parameters alike on every peer.
//
// The animator is reached through bindings (getter and setter per named parameter), so any
// animator component works:
//   auto* sync = go->AddComponent<net::NetworkAnimator>();
//   sync->BindBool("Ground", [a] { return a->GetBool("Ground"); }, [a](bool v) { a->SetBool("Ground", v); });
// Bind the same parameters in the same order on every peer (the order is the wire index).
//
// Authority: the server, or the owner when OnIsServerAuthoritative answers false (derive and
// override it for an owner-driven animator). Once per frame the authority sends the values that
// changed since it last sent; the server passes an owner's changes on to the other clients and
// sends a joining client the full set. A change from any peer but the authority is dropped with
// an error log. SetTrigger on the authority fires the trigger here at once and on every other
// peer when it arrives. Changes are reliable and ordered with the sender's procedures.
// The two procedure ids below are reserved for this component.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/network_behaviour.h"

namespace net {

class NetworkAnimator : public NetworkBehaviour {
public:
    static constexpr uint32_t kParametersServerRpc = 0x414E4D53;
    static constexpr uint32_t kParametersClientRpc = 0x414E4D43;

    NetworkAnimator();

    // Whether the server drives the parameters (true) or the owner (false).
    virtual bool OnIsServerAuthoritative() const { return true; }
    // This peer drives the parameters now.
    bool HasAuthority() const;

    void BindBool(std::string name, std::function<bool()> get, std::function<void(bool)> set);
    void BindInt(std::string name, std::function<int32_t()> get, std::function<void(int32_t)> set);
    void BindFloat(std::string name, std::function<float()> get, std::function<void(float)> set);
    void BindTrigger(std::string name, std::function<void()> fire);
    // Authority: fires a bound trigger here and on the other peers; false (logged) otherwise.
    bool SetTrigger(const std::string& name);

    void LateUpdate() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;
    void OnGainedOwnership() override { forceFull_ = true; }

private:
    enum class Type : uint8_t { Bool = 0, Int = 1, Float = 2, Trigger = 3 };
    struct Param {
        std::string name;
        Type type = Type::Bool;
        std::function<bool()> getBool;
        std::function<void(bool)> setBool;
        std::function<int32_t()> getInt;
        std::function<void(int32_t)> setInt;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<void()> fire;
        bool sent = false;  // a value has been sent since spawn
        bool lastBool = false;
        int32_t lastInt = 0;
        float lastFloat = 0;
    };
    void Bind(Param p);
    // Appends (index, type, value) for parameter i as it is now.
    void WriteParam(Writer& w, size_t i);
    Writer Collect(bool full);
    // Applies a received set of changes; false when it does not decode against the bindings.
    bool Apply(Reader& r);
    void Send(const Writer& changes, uint64_t exceptClient);
    // The client that drives the animator, which needs no copy of its own changes.
    uint64_t Source() const;
    static constexpr uint64_t kNobody = UINT64_MAX;
    void SendFull(uint64_t clientId);

    std::vector<Param> params_;
    bool forceFull_ = true;
    int connectHandler_ = 0;
};

}  // namespace net
