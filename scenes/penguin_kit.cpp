/*
 * Builds drawn penguins and their helper pieces in code: a physics body is made first, sprite
 * renderers are hung on it as children, and LoadSkin fills the skin slots later.
 * MakeSkinnedPenguin runs body and dressing in that order and can hand back the looks, so that a
 * caller can wire the hat and glasses slots to other components. Draw order within the layer
 * "Player" is a base per penguin plus an offset per part. The templates are registered separately,
 * before code asks the engine for them by name.
 */
#include "scenes/penguin_kit.h"

#include "assets/accessory_art.h"
#include "assets/penguin_art.h"
#include "frontend/LoadSkin.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "world/PenguinAnimator.h"
#include "world/PenguinBody.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// The position is relative to the parent, so the part moves with the penguin. The renderer comes
// back without a sprite; whoever holds the returned pointer supplies the picture.
render::SpriteRenderer* Part(engine::Transform* parent, const std::string& name, Vector2 at, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().setLocalPosition({at.x, at.y, 0});
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->setSortingLayerName("Player");
    sr->setSortingOrder(order);
    return sr;
}

// A small downward triangle over the head: which penguin a two-player button moves.
std::shared_ptr<render::Sprite> TriangleSprite(engine::Color c) {
    constexpr int kW = 24, kH = 18;
    auto img = render::Image::Create(kW, kH);
    for (int y = 0; y < kH; ++y) {
        // Half the painted width shrinks row by row: row 0 gives 18 * 12 / 18 = 12, the full 24
        // pixels, and row 17 gives about 0.67, which leaves the two middle pixels, 11 and 12.
        // Measuring from pixel centres (x + 0.5) keeps both sides equal.
        float half = (kH - y) * (kW / 2.f) / kH;
        for (int x = 0; x < kW; ++x)
            if (std::abs(x + 0.5f - kW / 2.f) <= half)
                img->SetPixel(x, y, {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                                     static_cast<uint8_t>(c.b * 255), 255});
    }
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, 64, "Triangle");
}

}  // namespace

PenguinLooks DressPenguinSkin(GameObject* penguin, int sortingBase) {
    PenguinLooks out;
    engine::Transform* root = &penguin->transform();
    GameObject* skinObject = GameObject::Create("Skin", root);
    auto* skin = skinObject->AddComponent<LoadSkin>();
    std::vector<engine::Ref<GameObject>> flippers;
    // Slots are appended in index order, so spriter[i] is the renderer of slot i; the offset,
    // sorting order and mirroring of a part are looked up by the same index.
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) {
        render::SpriteRenderer* sr = Part(&skinObject->transform(), "Slot" + std::to_string(slot),
                                          assets::PenguinPartOffset(slot),
                                          sortingBase + assets::PenguinPartSortingOrder(slot));
        sr->setFlipX(assets::PenguinPartFlipX(slot));
        skin->spriter.emplace_back(sr);
        // Slots from 4 up are the flippers. They are also collected for the animator, which must
        // already be on the penguin when this function runs, or it gets no list.
        if (slot >= 4) flippers.emplace_back(sr->gameObject());
    }
    skin->blueBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltBlue");
    skin->redBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltRed");
    if (auto* anim = penguin->GetComponent<PenguinAnimator>()) anim->flippers = flippers;

    out.skin = skin;
    out.hat = Part(root, "Hat", assets::PenguinHatOffset(), sortingBase + assets::kHatSortingOrder);
    out.glasses = Part(root, "Glasses", assets::PenguinGlassesOffset(), sortingBase + assets::kGlassesSortingOrder);
    bool red = penguin->name() == "R";
    // The marker sorts 7 above the base: with bases 20 and 10 the markers land at 27 and 17, so
    // the rear penguin's marker stays below the front penguin's base.
    render::SpriteRenderer* tri = Part(root, "Triangle", {0, 0.75f}, sortingBase + 7);
    tri->setSprite(TriangleSprite(red ? engine::Color(0.95f, 0.25f, 0.25f) : engine::Color(0.2f, 0.5f, 1.f)));
    return out;
}

GameObject* MakeSkinnedPenguin(const std::string& name, float x, float feetY, std::shared_ptr<Conf> conf, int sortingBase,
                        PenguinLooks* looks) {
    // The body is placed by its centre, so half the penguin's height is added to put the soles at
    // feetY.
    GameObject* p = BuildPenguinBody(name, {x, feetY + assets::kPenguinHeight / 2, 0}, std::move(conf));
    PenguinLooks l = DressPenguinSkin(p, sortingBase);
    if (looks) *looks = l;
    return p;
}

GameObject* MakeTestFloe(const std::string& name, engine::Vector3 surfaceCentre, int variant) {
    GameObject* floe = BuildStaticFloe(name, surfaceCentre, 3, 0.8f);
    auto* sr = floe->AddComponent<render::SpriteRenderer>();
    // The remainder wraps larger variants onto the four pictures: variant 5 shows IceFloe1.
    sr->setSprite(engine::Resources::Load<render::Sprite>("Sprites/IceFloe" + std::to_string(variant % 4)));
    sr->setSortingLayerName("Platform");
    return floe;
}

void RegisterPenguinKitTemplates(engine::Engine& engine) {
    // The first template stands for the whole set: the three are registered together below, so
    // finding this one means there is nothing left to do.
    if (engine.GetTemplate("PenguinKit/Smoke")) return;
    engine.RegisterTemplate("PenguinKit/Smoke", [] {
        GameObject* go = GameObject::Create("Smoke");
        auto* ps = go->AddComponent<render::ParticleSystem>();
        ps->settings.sprite = engine::Resources::Load<render::Sprite>("Sprites/Smoke");
        ps->settings.startColor = {1, 1, 1, 0.8f};
        ps->settings.endColor = {1, 1, 1, 0};
        ps->settings.startSize = 0.2f;
        ps->settings.endSize = 0.55f;
        ps->settings.lifetime = 0.5f;
        ps->settings.speedMin = 0.3f;
        ps->settings.speedMax = 0.9f;
        ps->settings.directionDeg = 90;
        ps->settings.spreadDeg = 150;
        ps->settings.burst = 6;
        ps->settings.duration = 0.1f;
        ps->setSortingLayerName("Foreground");
        return go;
    });
    engine.RegisterTemplate("PenguinKit/AimMarker", [] {
        GameObject* go = GameObject::Create("AimMarker");
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        sr->setSprite(engine::Resources::Load<render::Sprite>("Sprites/AimMarker"));
        sr->setSortingLayerName("Foreground");
        return go;
    });
    engine.RegisterTemplate("PenguinKit/TrajectoryDot", [] {
        // The preview scales the root to 0.1..0.15; the child makes the sprite one unit across at scale 1.
        GameObject* go = GameObject::Create("TrajectoryDot");
        GameObject* dot = GameObject::Create("Dot", &go->transform());
        auto sprite = engine::Resources::Load<render::Sprite>("Sprites/TrajectoryDot");
        float across = sprite ? sprite->worldSize().x : 0;
        // Dividing by the sprite's width makes it one unit across: a sprite 0.5 wide gets scale 2,
        // and a root at 0.1 then shows a dot 0.1 across. A missing sprite counts as width 0 and
        // keeps scale 1, which avoids dividing by zero.
        if (across > 0) dot->transform().setLocalScale({1 / across, 1 / across, 1});
        auto* sr = dot->AddComponent<render::SpriteRenderer>();
        sr->setSprite(sprite);
        sr->setColor({0.10f, 0.22f, 0.45f, 0.85f});  // dark enough to read against sky and ice
        sr->setSortingLayerName("Foreground");
        sr->setSortingOrder(5);
        return go;
    });
}

}  // namespace scenes
