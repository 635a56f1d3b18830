#include "coop/penguin_template.h"

#include <algorithm>

#include "assets/penguin_art.h"
#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerEndlessManager.h"
#include "coop/MultiplayerTrajectory.h"
#include "coop/OwnerNetworkAnimator.h"
#include "coop/PenguinSpawner.h"
#include "coop/PlayerMove.h"
#include "coop/PlayerStates.h"
#include "frontend/LoadSkin.h"
#include "netsync/KelvaroNetcode.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "world/HookBelt.h"
#include "world/JumpThroughHandler.h"
#include "world/PenguinAnimator.h"
#include "world/PenguinLayers.h"
#include "world/PenguinTuning.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The penguin's parts draw on the layer "Player" from this order up.
constexpr int kSortingBase = 20;
// Linear damping in the air (1/s). Small enough to leave the aim preview's arc alone, and the
// base of the strong brake a standing penguin gets (x 100).
constexpr float kBaseDamping = 0.02f;

GameObject* Child(GameObject* parent, const char* name, Vector2 local) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->transform().setLocalPosition({local.x, local.y, 0});
    return go;
}

render::SpriteRenderer* Part(GameObject* parent, const std::string& name, Vector2 at, int order) {
    GameObject* go = Child(parent, name.c_str(), at);
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->setSortingLayerName("Player");
    sr->setSortingOrder(order);
    return sr;
}

// A small downward triangle over the head: the penguin this device steers.
std::shared_ptr<render::Sprite> TriangleSprite() {
    constexpr int kW = 24, kH = 18;
    auto img = render::Image::Create(kW, kH);
    for (int y = 0; y < kH; ++y) {
        float half = (kH - y) * (kW / 2.f) / kH;
        for (int x = 0; x < kW; ++x)
            if (std::abs(x + 0.5f - kW / 2.f) <= half) img->SetPixel(x, y, {60, 220, 90, 255});
    }
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, 64, "Triangle");
}

// The visual body: the six skin slots under "Skin", the hat and glasses slots and the marker.
GameObject* BuildLooks(GameObject* root, PenguinAnimator* anim, GameObject** triangle) {
    GameObject* body = Child(root, "Body", {0, 0});
    GameObject* skinObject = Child(body, "Skin", {0, 0});
    auto* skin = skinObject->AddComponent<LoadSkin>();
    anim->flippers.clear();
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) {
        render::SpriteRenderer* sr =
            Part(skinObject, "Slot" + std::to_string(slot), assets::PenguinPartOffset(slot),
                 kSortingBase + assets::PenguinPartSortingOrder(slot));
        sr->setFlipX(assets::PenguinPartFlipX(slot));
        skin->spriter.emplace_back(sr);
        if (slot >= 4) anim->flippers.emplace_back(sr->gameObject());
    }
    skin->blueBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltBlue");
    skin->redBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltRed");
    Part(body, "Hat", assets::PenguinHatOffset(), kSortingBase + 5);
    Part(body, "Glasses", assets::PenguinGlassesOffset(), kSortingBase + 6);
    render::SpriteRenderer* tri = Part(body, "Triangle", {0, 0.75f}, kSortingBase + 7);
    tri->setSprite(TriangleSprite());
    tri->gameObject()->SetActive(false);  // shown by PlayerMove on the owner's device
    *triangle = tri->gameObject();
    return body;
}

GameObject* BuildNetworkPenguin(engine::Engine& eng) {
    SetupPenguinLayers();
    const PenguinTuning& t = Tuning();
    std::shared_ptr<Conf> conf = TunedConf();

    GameObject* root = GameObject::Create(kNetworkPenguinTemplate);
    root->setTag("PlayerBody");
    root->setLayer(kPlayerLayer);
    root->AddComponent<net::NetworkObject>();

    auto* rb = root->AddComponent<physics::Rigidbody2D>();
    rb->setMass(t.mass);
    rb->setGravityScale(t.gravityScale);
    rb->setDrag(std::max(t.linearDrag, kBaseDamping));
    rb->setAngularDrag(t.angularDrag);
    // Kept upright: the rope ties on below the centre, so a pull would spin a free body, and a
    // penguin come to rest on its side or back has its "GroundCheck" beside or above it, out of
    // the probe's reach of the ice: it could never stand, jump or leave the water again.
    rb->setFreezeRotation(true);
    auto* box = root->AddComponent<physics::BoxCollider2D>();
    box->setSize(t.colliderSize);
    box->setOffset(t.colliderOffset);
    box->setFriction(t.bodyFriction);

    Child(root, "GroundCheck", t.groundCheckOffset);
    Child(root, "CeillingCheck", {0, 0.45f});
    GameObject* belt = Child(root, "HookBelt", {0, -0.2f});
    belt->AddComponent<HookBelt>();

    auto* anim = root->AddComponent<PenguinAnimator>();
    GameObject* triangle = nullptr;
    GameObject* body = BuildLooks(root, anim, &triangle);
    GameObject* label = Child(root, "Name", {0, 0.95f});
    auto* text = label->AddComponent<render::TextMesh>();
    text->setAnchor(render::TextAnchor::LowerCenter);
    text->setAlignment(render::TextLineAlign::Center);
    // Over the head, 0.4 m a line: about 19 px on the 540x960 screen, legible on a phone.
    text->setFontSize(64);
    text->setCharacterSize(0.0625f);
    text->setBold(true);
    // Dark, to read against the sky and the snow behind the penguins.
    text->setColor({0.08f, 0.14f, 0.3f, 1});
    text->setSortingLayerName("Player");
    text->setSortingOrder(kSortingBase + 8);

    ApplyPenguinSmoothing(*root->AddComponent<KelvaroNetcode>());

    auto* climber = root->AddComponent<ClimberPlayer>();
    climber->config = conf;
    climber->m_WhatIsGround = physics::LayerMask(1 << kGroundLayer);
    climber->m_WhatIsPlayer = physics::LayerMask(1 << kPlayerLayer);
    climber->m_Anim = anim;

    auto* jump = root->AddComponent<JumpThroughHandler>();
    engine::Ref<ClimberPlayer> cref(climber);
    jump->climberPlayer = climber;
    jump->climberPlayerInWater = [cref] { return cref && cref->inWater; };
    jump->climberPlayerInAir = [cref] { return cref && cref->inAir; };

    root->AddComponent<PlayerStates>();

    auto* animSync = root->AddComponent<OwnerNetworkAnimator>();
    engine::Ref<PenguinAnimator> aref(anim);
    for (const char* param : {"Ground", "Swimming"}) {
        std::string p = param;
        animSync->BindBool(
            p, [aref, p] { return aref && aref->GetBool(p); },
            [aref, p](bool v) {
                if (aref) aref->SetBool(p, v);
            });
    }

    auto* trajectory = root->AddComponent<MultiplayerTrajectory>();
    trajectory->trajectoryDotPrefab = eng.GetTemplate("PenguinKit/TrajectoryDot");

    auto* move = root->AddComponent<PlayerMove>();
    move->config = conf;
    move->b = body;
    move->trianglePlayer = triangle;
    move->txtName = text;
    move->jump_x = t.jump_x;
    move->jump_y = t.jump_y;
    move->beltAnchor = belt;
    trajectory->playerMove = move;
    return root;
}

}  // namespace

void ApplyPenguinSmoothing(KelvaroSettings& s) {
    s.ownerClockEstimate = OwnerClockEstimate::LeastDelayed;
    s.stampWithPhysicsStepTime = true;
    s.precisePoseTiming = true;
    s.interpolateAlongVelocities = true;
    // The default back time covers about the link's jitter; one send interval more rides out a
    // lost state without extrapolating past a landing and stepping back when the next one comes.
    if (s.sendRate > 0) s.interpolationBackTime = 0.1f + 1.0f / s.sendRate;
    // A penguin covers at most about 1.5 units between two states that arrive (a jump at full
    // speed across a lost state): neighbours farther apart straddle a teleport whose procedure
    // has not arrived yet, and are never glided across.
    s.snapPositionThreshold = 5;
}

void InstallOnlineSkinSeams() {
    LoadSkin::serverSkin.get() = []() -> std::optional<int> {
        MultiplayerEndlessManager* m = MultiplayerEndlessManager::multiplayerEndlessManager.get();
        PlayerMove* p = m ? m->playerServer.get() : nullptr;
        if (!p) return std::nullopt;
        return p->currentSkin.Value();
    };
    LoadSkin::clientSkin.get() = []() -> std::optional<int> {
        MultiplayerEndlessManager* m = MultiplayerEndlessManager::multiplayerEndlessManager.get();
        PlayerMove* p = m ? m->playerClient.get() : nullptr;
        if (!p) return std::nullopt;
        return p->currentSkin.Value();
    };
}

void RegisterNetworkPenguin(engine::Engine& engine) {
    engine::Engine::Scope scope(engine);
    InstallOnlineSkinSeams();
    if (!engine.GetTemplate(kNetworkPenguinTemplate))
        engine.RegisterTemplate(kNetworkPenguinTemplate,
                                [&engine] { return BuildNetworkPenguin(engine); });
    engine.Service<net::NetworkManager>().AddNetworkTemplate(kNetworkPenguinTemplate);
}

PenguinSpawner* MakePenguinSpawner(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<net::NetworkObject>();
    auto* spawner = go->AddComponent<PenguinSpawner>();
    spawner->penguin = kNetworkPenguinTemplate;
    spawner->objName = name;
    return spawner;
}
