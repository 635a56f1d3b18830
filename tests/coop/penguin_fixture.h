// Peers for the networked penguin tests: engines in one process over the in-memory transport,
// each with the penguin template, a small skin catalogue, a camera at the origin and one ice floe
// whose surface spans x -1.5..10.5 at y 0. The water line is the tuning's -1.5 (water below -1.75).
// Each frame steps every peer in order, then the network's virtual clock; frames are 0.02 s, so
// every frame runs exactly one physics step.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerRopeController.h"
#include "coop/PenguinSpawner.h"
#include "coop/PlayerMove.h"
#include "coop/penguin_template.h"
#include "coop/session_objects.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "world/PenguinBody.h"

namespace penguintest {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

inline constexpr int kSkins = 4;
// Root height of a penguin standing on the test floe (its soles 0.45 below the root).
inline constexpr float kStandY = 0.45f;
inline constexpr float kFloeCentreX = 4.5f, kFloeWidth = 12;
// A spot in the water, clear of the floe.
inline constexpr Vector3 kInWater{-6, -3, 0};

struct SceneOptions {
    int spawners = 0;     // in-scene PenguinSpawner objects "Spawner0", "Spawner1", ...
    bool roster = false;  // the boot scene's roster object (needed by the spawners)
    bool rope = false;    // a rope object "MultiplayerRope"
};

struct Peer {
    explicit Peer(std::string name) : label(std::move(name)) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error)
                errors.push_back(m);
            else if (level == engine::LogLevel::Warning)
                warnings.push_back(m);
            else
                infos.push_back(m);
        });
    }
    std::string label;
    // Declared before the engine, which still logs while it is taken down.
    std::vector<std::string> errors, warnings, infos;
    engine::Engine engine;
    net::NetworkManager& nm = engine.Service<net::NetworkManager>();
    net::MemoryTransport* transport = nullptr;

    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    bool Logged(const std::string& line) const {
        for (auto& l : infos)
            if (l == line) return true;
        return false;
    }
    // Whether an error containing `part` was logged; matching errors are taken off the list.
    bool TakeError(const std::string& part) {
        size_t before = errors.size();
        std::erase_if(errors,
                      [&](const std::string& e) { return e.find(part) != std::string::npos; });
        return errors.size() != before;
    }
    bool Warned(const std::string& part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    GameObject* Object(uint64_t id) const {
        net::NetworkObject* o = nm.GetSpawnedObject(id);
        return o ? o->gameObject() : nullptr;
    }
    PlayerMove* Move(uint64_t id) const {
        GameObject* go = Object(id);
        return go ? go->GetComponent<PlayerMove>() : nullptr;
    }
    ClimberPlayer* Climber(uint64_t id) const {
        GameObject* go = Object(id);
        return go ? go->GetComponent<ClimberPlayer>() : nullptr;
    }
    physics::Rigidbody2D* Body(uint64_t id) const {
        GameObject* go = Object(id);
        return go ? go->GetComponent<physics::Rigidbody2D>() : nullptr;
    }
    Vector3 Position(uint64_t id) const {
        GameObject* go = Object(id);
        return go ? go->transform().position() : Vector3{};
    }
    MultiplayerRopeController* Rope() {
        return In([] { return MultiplayerRopeController::instance.get(); });
    }
    std::vector<PenguinSpawner*> Spawners() {
        return In([] { return engine::FindObjectsOfType<PenguinSpawner>(); });
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

inline std::shared_ptr<render::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}

// Skins 1..kSkins, sheets "Skin/k_Skink" of sprites "k/0".."k/4" (entry i shows "<i+1>/0" in slot
// 0).
inline void RegisterSkins(engine::Engine& eng) {
    auto& res = eng.resources();
    auto sheet = [](const std::string& tag) {
        auto s = std::make_shared<render::SpriteSheet>();
        s->name = tag;
        for (int i = 0; i < 5; ++i)
            s->sprites.push_back(NamedSprite(tag + "/" + std::to_string(i)));
        return s;
    };
    auto skin = [](std::string id, std::string sheetName) {
        auto s = std::make_shared<SkinSO>();
        s->skinID = std::move(id);
        s->skinName = "Skin" + s->skinID;
        s->spritePath = std::move(sheetName);
        return s;
    };
    res.Register<SkinSO>("SkinSO/00_Log", skin("0", "0_Log"));
    res.Register<render::SpriteSheet>("Skin/0_Log", sheet("log"));
    for (int k = 1; k <= kSkins; ++k) {
        std::string id = std::to_string(k);
        res.Register<SkinSO>("SkinSO/0" + id + "_Skin" + id, skin(id, id + "_Skin" + id));
        res.Register<render::SpriteSheet>("Skin/" + id + "_Skin" + id, sheet(id));
    }
    res.Register<render::Sprite>("Sprites/BeltBlue", NamedSprite("BeltBlue"));
    res.Register<render::Sprite>("Sprites/BeltRed", NamedSprite("BeltRed"));
}

// The skin index a penguin shows: the sheet of its slot 0 ("<id>/0", entry id - 1), -2 for none.
inline int ShownSkin(GameObject* penguin) {
    LoadSkin* skin = penguin ? penguin->GetComponentInChildren<LoadSkin>(true) : nullptr;
    if (!skin || skin->spriter.empty() || !skin->spriter[0] || !skin->spriter[0]->sprite())
        return -2;
    const std::string& n = skin->spriter[0]->sprite()->name;
    size_t slash = n.find('/');
    if (slash == std::string::npos || n.substr(0, slash) == "log") return -1;
    return std::stoi(n.substr(0, slash)) - 1;
}

class PenguinNetTest : public ::testing::Test {
  protected:
    Peer& AddPeer(const std::string& label, SceneOptions options = {}) {
        peers_.push_back(std::make_unique<Peer>(label));
        Peer& p = *peers_.back();
        auto t = std::make_unique<net::MemoryTransport>(hub_, "room");
        p.transport = t.get();
        p.nm.SetTransport(std::move(t));
        RegisterSkins(p.engine);
        RegisterNetworkPenguin(p.engine);
        p.engine.RegisterScene("Run", [options] {
            GameObject::Create("CharDB")->AddComponent<CharDB>();
            GameObject* cam = GameObject::Create("Main Camera");
            cam->setTag("MainCamera");
            cam->AddComponent<render::Camera>();
            BuildStaticFloe("Floe", {kFloeCentreX, 0, 0}, kFloeWidth);
            if (options.roster) BuildSessionRoster();
            for (int i = 0; i < options.spawners; ++i)
                MakePenguinSpawner("Spawner" + std::to_string(i));
            if (options.rope)
                GameObject::Create("MultiplayerRope")->AddComponent<MultiplayerRopeController>();
        });
        p.engine.LoadSceneNow("Run");
        return p;
    }
    Peer& host() { return *peers_[0]; }
    Peer& guest() { return *peers_[1]; }

    void TearDown() override {
        for (auto& p : peers_)
            for (auto& e : p->errors)
                ADD_FAILURE() << p->label << " logged an unexpected error: " << e;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& p : peers_) p->engine.Step(kDt);
            hub_->Advance(kDt);
        }
    }
    void StepSeconds(double s) { Step(static_cast<int>(s / kDt + 0.5)); }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Hosts on the first peer and connects the others.
    bool Connect() {
        if (!host().nm.StartHost()) return false;
        for (size_t i = 1; i < peers_.size(); ++i)
            if (!peers_[i]->nm.StartClient()) return false;
        return StepUntil([&] {
            for (size_t i = 1; i < peers_.size(); ++i)
                if (!peers_[i]->nm.IsConnectedClient()) return false;
            return true;
        });
    }
    // The host spawns a penguin owned by `owner`; waits until every peer has it.
    uint64_t Spawn(uint64_t owner, Vector3 at) {
        net::NetworkObject* o = host().In(
            [&] { return host().nm.InstantiateAndSpawn(kNetworkPenguinTemplate, owner, at); });
        EXPECT_NE(o, nullptr);
        if (!o) return 0;
        uint64_t id = o->NetworkObjectId();
        EXPECT_TRUE(StepUntil([&] {
            for (auto& p : peers_)
                if (!p->Object(id)) return false;
            return true;
        }));
        return id;
    }
    uint64_t GuestId() const { return peers_.size() > 1 ? peers_[1]->nm.LocalClientId() : 0; }

    static constexpr double kDt = 0.02;
    std::shared_ptr<net::MemoryNetwork> hub_ = std::make_shared<net::MemoryNetwork>(7);
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace penguintest
