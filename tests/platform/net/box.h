// A tiny networked behaviour that writes everything it hears into its peer's journal.
#pragma once
#include <functional>
#include <string>

#include "peers.h"

// The fixed int32_t base sets the range on the wire, and Angry makes sure that a negative value is
// covered.
enum class Mood : int32_t { Calm = 0, Happy = 1, Angry = -1 };

// Laid out like the game's roster record.
struct Entry {
    uint64_t clientId = 0;
    int32_t skinId = 0;
    net::FixedString64Bytes playerName;
    net::FixedString64Bytes playerId;
    // Compares all four fields, so two entries are equal only if every one of them matches.
    bool operator==(const Entry&) const = default;
    // The order of these calls is the order on the wire, so every peer must use the same one.
    void NetworkSerialize(net::BufferSerializer& s) {
        s.SerializeValue(clientId);
        s.SerializeValue(skinId);
        s.SerializeValue(playerName);
        s.SerializeValue(playerId);
    }
};

// The constructor registers each variable, list and call handler, and every event ends in Add as
// one text line. Tests compare those lines to see what happened and in which order, and may set
// the hooks to act at that moment.
class Box : public net::NetworkBehaviour {
public:
    // Each id is used twice, once to register the handler and once to send the call, and both uses
    // must agree.
    static constexpr uint32_t kHelloServerRpc = 1794055960;
    static constexpr uint32_t kBumpServerRpc = 3259229951;
    static constexpr uint32_t kShoutClientRpc = 1175613587;
    static constexpr uint32_t kQuitClientRpc = 4204271058;

    // The journal is borrowed and used without a null check, so it must outlive the box.
    explicit Box(Journal* j, std::string tag = "box") : j_(j), tag_(std::move(tag)) {
        RegisterVariable(score, "score");
        RegisterVariable(flag, "flag");
        RegisterVariable(speed, "speed");
        RegisterVariable(when, "when");
        RegisterVariable(mood, "mood");
        RegisterVariable(secret, "secret");
        RegisterList(roster, "roster");
        // The template argument has to match what Hello sends. The journal line is written before
        // the hook runs, so anything the hook adds comes after it.
        OnServerRpc<std::string>(kHelloServerRpc, [this](const net::RpcParams& p, const std::string& s) {
            Add("hello " + s + " from " + std::to_string(p.Receive.SenderClientId));
            if (onHello) onHello(p, s);
        });
        // The handler runs on the server, which therefore makes the change even when a client
        // called Bump. From 0, one call sets 1, and the score handler journals "score 0->1".
        OnServerRpc<>(kBumpServerRpc, [this](const net::RpcParams& p) {
            Add("bump from " + std::to_string(p.Receive.SenderClientId));
            score.SetValue(score.Value() + 1);
        });
        OnClientRpc<int32_t>(kShoutClientRpc, [this](const net::RpcParams&, int32_t n) {
            Add("shout " + std::to_string(n));
            if (onShout) onShout(n);
        });
        OnClientRpc<>(kQuitClientRpc, [this](const net::RpcParams&) {
            Add("quit");
            if (onQuit) onQuit();
        });
        score.OnValueChanged.Add([this](const int32_t& a, const int32_t& b) {
            Add("score " + std::to_string(a) + "->" + std::to_string(b));
        });
        flag.OnValueChanged.Add([this](const bool& a, const bool& b) {
            Add(std::string("flag ") + (a ? "true" : "false") + "->" + (b ? "true" : "false"));
        });
        // Writes the event type as its number, then the index, then the player's name.
        roster.OnListChanged.Add([this](const net::NetworkListEvent<Entry>& e) {
            Add("roster " + std::to_string(static_cast<int>(e.Type)) + " " + std::to_string(e.Index) + " " +
                e.Value.playerName.ToString());
        });
    }

    bool Hello(const std::string& s) { return CallServerRpc(kHelloServerRpc, s); }
    bool Bump() { return CallServerRpc(kBumpServerRpc); }
    bool Shout(int32_t n) { return CallClientRpc(kShoutClientRpc, n); }
    // Reaches only the listed clients, where Shout names no targets.
    bool ShoutTo(std::vector<uint64_t> ids, int32_t n) {
        net::ClientRpcParams p;
        p.Send.TargetClientIds = std::move(ids);
        return CallClientRpcTo(kShoutClientRpc, p, n);
    }
    bool Quit() { return CallClientRpc(kQuitClientRpc); }
    // Sends bytes the caller has written, without the typed packing, so a test can send arguments
    // that do not fit the handler.
    bool RawServerRpc(uint32_t id, const net::Writer& w) { return SendServerRpc(id, w); }

    void Start() override { Add("start"); }
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnNetworkSpawn() override {
        Add("spawn");
        if (onSpawn) onSpawn();
    }
    void OnNetworkDespawn() override { Add("despawn"); }
    void OnGainedOwnership() override { Add("gained"); }
    void OnLostOwnership() override { Add("lost"); }
    void OnOwnershipChanged(uint64_t a, uint64_t b) override {
        Add("owner " + std::to_string(a) + "->" + std::to_string(b));
    }

    net::NetworkVariable<int32_t> score{0};
    // Readable by everyone but writable by the owner, unlike score, which keeps the default
    // permissions.
    net::NetworkVariable<bool> flag{false, net::NetworkVariableReadPermission::Everyone,
                                    net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<float> speed{1.5f};
    net::NetworkVariable<double> when{0.0};
    net::NetworkVariable<Mood> mood{Mood::Calm, net::NetworkVariableReadPermission::Everyone,
                                    net::NetworkVariableWritePermission::Owner};
    // The reverse split: the server writes and only the owner may read, so other clients should
    // not see its changes.
    net::NetworkVariable<int32_t> secret{0, net::NetworkVariableReadPermission::Owner,
                                         net::NetworkVariableWritePermission::Server};
    net::NetworkList<Entry> roster;

    // Empty unless a test sets them. Each is tested before the call, since calling an empty
    // std::function throws.
    std::function<void(const net::RpcParams&, const std::string&)> onHello;
    std::function<void(int32_t)> onShout;
    std::function<void()> onQuit, onUpdate, onSpawn;

private:
    // The tag in front tells apart several boxes that write to the same journal.
    void Add(const std::string& s) { j_->add(tag_ + ": " + s); }
    Journal* j_;
    std::string tag_;
};

// Makes a scene object with a NetworkObject and a Box.
inline Box* MakeBox(Peer& p, const std::string& name, const std::string& tag, engine::Transform* parent = nullptr) {
    // The box keeps a pointer to the peer's journal, so the peer must outlive the object.
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<net::NetworkObject>();
    return go->AddComponent<Box>(&p.j, tag);
}

// A two-peer fixture with the scene "Arena" (one box) loaded on both peers.
struct Arena : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        // The builder gets the peer it runs for, so each copy of the box writes to its own peer's
        // journal.
        RegisterScene("Arena", [](Peer& p) { MakeBox(p, "Box", "box"); });
        LoadBoth("Arena");
    }
    Box* HostBox() { return host.Find<Box>("Box"); }
    Box* GuestBox() { return guest.Find<Box>("Box"); }
};
