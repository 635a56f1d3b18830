// libFuzzer target: frames into a real host and a real client after the packet framing, as a
// hostile peer would send them: spawns (from the scene and from a template), variable and list
// deltas, the animator's parameters, procedure arguments of every codec and named messages.
// The first byte picks the peer (bit 0: the host, else the client), the channel (bit 1:
// unreliable) and whether the rest is one whole packet (bit 2) or one frame's body whose kind is
// the second byte. Every bad frame must be dropped with a log: no crash, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/net_session.h"
#include "platform/net/network_animator.h"

namespace {

struct Tag {
    int32_t id = 0;
    net::FixedString64Bytes name;
    bool operator==(const Tag&) const = default;
    void NetworkSerialize(net::BufferSerializer& s) {
        s.SerializeValue(id);
        s.SerializeValue(name);
    }
};

enum class Phase : int32_t { Idle = 0, Run = 1, Fall = 2 };

// One replicated value of each codec, a list and a procedure per argument shape.
class Crate : public net::NetworkBehaviour {
public:
    Crate() {
        RegisterVariable(count, "count");
        RegisterVariable(open, "open");
        RegisterVariable(speed, "speed");
        RegisterVariable(when, "when");
        RegisterVariable(phase, "phase");
        RegisterVariable(label, "label");
        RegisterVariable(mine, "mine");
        RegisterVariable(big, "big");
        RegisterList(tags, "tags");
        OnServerRpc<std::string, int32_t>(11, [this](const net::RpcParams&, const std::string& s, int32_t n) {
            heard += s.size() + size_t(n & 1);
        });
        OnServerRpc<float, double, bool>(12, [this](const net::RpcParams&, float f, double d, bool b) {
            count.SetValue(count.Value() + (f < d) + b);  // the values are the peer's: compare, never convert
        });
        OnServerRpc<Tag, Phase, uint64_t>(13, [this](const net::RpcParams&, const Tag& t, Phase p, uint64_t) {
            if (tags.Count() < 8) tags.Add(t);
            phase.SetValue(p);
        });
        OnServerRpc<>(14, [this](const net::RpcParams&) { speed.SetValue(speed.Value() + 1); });
        OnClientRpc<std::optional<std::string>, int64_t, uint32_t>(
            21, [this](const net::RpcParams&, const std::optional<std::string>& s, int64_t, uint32_t) {
                heard += s ? s->size() : 0;
            });
        OnClientRpc<net::FixedString64Bytes>(22, [this](const net::RpcParams&, const net::FixedString64Bytes& f) {
            heard += f.ToString().size();
        });
        OnClientRpc<>(23, [this](const net::RpcParams&) { ++heard; });
    }

    // Live traffic of both kinds, so the inputs land between real messages.
    void Update() override {
        if (!IsSpawned() || ++frame_ % 7) return;
        if (IsServer()) {
            count.SetValue(count.Value() + 1);
            when.SetValue(frame_ / 60.0);
            label.SetValue(net::FixedString64Bytes("crate " + std::to_string(frame_ % 100)));
            if (tags.Count() < 4) tags.Add(Tag{frame_, net::FixedString64Bytes("t")});
            else tags.RemoveAt(0);
            CallClientRpc(21, std::optional<std::string>("hi"), int64_t(-frame_), uint32_t(frame_));
            CallClientRpc(22, net::FixedString64Bytes("fixed"));
            if (auto* a = gameObject()->GetComponent<net::NetworkAnimator>(); a && frame_ % 21 == 0) a->SetTrigger("Jump");
        } else {
            CallServerRpc(11, std::string("note"), int32_t(frame_));
            CallServerRpc(12, 1.5f, 2.5, true);
            CallServerRpc(13, Tag{3, net::FixedString64Bytes("x")}, Phase::Run, uint64_t(9));
            CallServerRpc(14);
        }
    }

    net::NetworkVariable<int32_t> count{0};
    net::NetworkVariable<bool> open{false, net::NetworkVariableReadPermission::Everyone,
                                    net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<float> speed{1.5f};
    net::NetworkVariable<double> when{0.0};
    net::NetworkVariable<Phase> phase{Phase::Idle, net::NetworkVariableReadPermission::Everyone,
                                      net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<net::FixedString64Bytes> label{};
    net::NetworkVariable<int32_t> mine{0, net::NetworkVariableReadPermission::Owner,
                                       net::NetworkVariableWritePermission::Server};
    net::NetworkVariable<uint64_t> big{0};
    net::NetworkList<Tag> tags;
    size_t heard = 0;

private:
    int frame_ = 0;
};

struct Pose {
    bool ground = false;
    int32_t lane = 0;
    float lean = 0;
    int jumps = 0;
};

engine::GameObject* MakeCrate(const std::string& name, Pose* pose) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<net::NetworkObject>();
    go->AddComponent<Crate>();
    auto* anim = go->AddComponent<net::NetworkAnimator>();
    anim->BindBool("Ground", [pose] { return pose->ground; }, [pose](bool v) { pose->ground = v; });
    anim->BindInt("Lane", [pose] { return pose->lane; }, [pose](int32_t v) { pose->lane = v; });
    anim->BindFloat("Lean", [pose] { return pose->lean; }, [pose](float v) { pose->lean = v; });
    anim->BindTrigger("Jump", [pose] { ++pose->jumps; });
    return go;
}

void Build(engine::Engine& e, net::NetworkManager& nm) {
    static Pose poses[3];
    e.RegisterScene("Arena", [] {
        MakeCrate("Crate", &poses[0]);
        MakeCrate("Shelf", &poses[1]);
    });
    e.RegisterTemplate("Crate", [] { return MakeCrate("Crate", &poses[2]); });
    nm.AddNetworkTemplate("Crate");
    nm.MessagingManager().RegisterNamedMessageHandler("Fuzz.Note", [](uint64_t, net::Reader& r) {
        int32_t n = 0;
        std::optional<std::string> t;
        if (net::ReadPackedI32(r, n)) net::ReadText(r, t);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<fuzz::NetSession> session;
    static int uses = 0;
    if (size < 2) return 0;
    fuzz::NetSession& s = fuzz::SessionFor(session, uses, Build, [](bool toHost, const net::TransportEvent& ev) {
        std::vector<uint8_t> input{uint8_t((toHost ? 1 : 0) | (ev.channel == net::Channel::Unreliable ? 2 : 0) | 4)};
        input.insert(input.end(), ev.data.begin(), ev.data.end());
        return input;
    });
    const bool toHost = data[0] & 1;
    const net::Channel channel = (data[0] & 2) ? net::Channel::Unreliable : net::Channel::Reliable;
    std::vector<uint8_t> packet;
    if (data[0] & 4) {
        packet.assign(data + 1, data + size);
    } else {
        net::Writer w;
        net::AppendFrame(w, static_cast<net::MessageKind>(1 + data[1] % 16), std::span<const uint8_t>(data + 2, size - 2));
        packet.assign(w.data(), w.data() + w.size());
    }
    s.Inject(toHost, channel, packet);
    s.Step();  // delivered, and what it causes sent on
    return 0;
}
