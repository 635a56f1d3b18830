#include "scenes/penguin_pair.h"

#include "assets/penguin_art.h"
#include "assets/skins.h"
#include "frontend/SkinSO.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tweening.h"
#include "world/ControlPointer.h"
#include "world/HookBelt.h"
#include "world/PenguinBody.h"
#include "world/PenguinTuning.h"
#include "world/PlayerControl.h"
#include "world/RopeController.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr float kHalfHeight = assets::kPenguinHeight / 2;

std::shared_ptr<render::SpriteSheet> SheetOf(int skinIndex) {
    std::string asset = assets::SkinAssetName(skinIndex);
    auto skin = engine::Resources::Load<SkinSO>("SkinSO/" + asset);
    if (!skin) return nullptr;
    return engine::Resources::Load<render::SpriteSheet>("Skin/" + skin->spritePath);
}

GameObject* SpriteObject(const std::string& name, std::shared_ptr<render::Sprite> sprite, const std::string& layer,
                         int order) {
    GameObject* go = GameObject::Create(name);
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(std::move(sprite));
    r->setSortingLayerName(layer);
    r->setSortingOrder(order);
    return go;
}

}  // namespace

void RegisterPenguinTemplates(engine::Engine& engine) {
    engine.RegisterTemplate("Smoke", [] {
        GameObject* go = SpriteObject("Smoke", engine::Resources::Load<render::Sprite>("Sprites/Smoke"), "Player", 20);
        go->transform().setLocalScale({0.5f, 0.5f, 1});
        auto* r = go->GetComponent<render::SpriteRenderer>();
        r->setColor({1, 1, 1, 0.7f});
        tween::DOScale(go->transform(), 0.9f, 0.5f);
        return go;
    });
    engine.RegisterTemplate("AimMarker", [] {
        return SpriteObject("AimMarker", engine::Resources::Load<render::Sprite>("Sprites/AimMarker"), "Player", 30);
    });
    engine.RegisterTemplate("TrajectoryDot", [] {
        return SpriteObject("TrajectoryDot", engine::Resources::Load<render::Sprite>("Sprites/TrajectoryDot"), "Player",
                            29);
    });
}

void DressPenguin(GameObject* penguin, int skinIndex, bool red) {
    if (!penguin) return;
    auto sheet = SheetOf(skinIndex);
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) {
        std::shared_ptr<render::Sprite> sprite;
        if (slot == 3) {
            sprite = engine::Resources::Load<render::Sprite>(red ? "Sprites/BeltRed" : "Sprites/BeltBlue");
        } else if (sheet) {
            int part = slot == 5 ? 4 : slot;
            if (part < static_cast<int>(sheet->sprites.size())) sprite = sheet->sprites[static_cast<size_t>(part)];
        }
        GameObject* go = SpriteObject("Part" + std::to_string(slot), sprite, "Player",
                                      assets::PenguinPartSortingOrder(slot) + (red ? 0 : 10));
        go->transform().SetParent(&penguin->transform(), false);
        engine::Vector2 at = assets::PenguinPartOffset(slot);
        go->transform().setLocalPosition({at.x, at.y, 0});
        go->GetComponent<render::SpriteRenderer>()->setFlipX(assets::PenguinPartFlipX(slot));
    }
}

PenguinPair BuildPenguinPair(engine::Vector2 blueFeet, engine::Vector2 redFeet, int blueSkin, int redSkin) {
    PenguinPair pair;
    std::shared_ptr<Conf> conf = TunedConf();
    pair.blue = BuildPenguinBody("B", {blueFeet.x, blueFeet.y + kHalfHeight, 0}, conf);
    pair.red = BuildPenguinBody("R", {redFeet.x, redFeet.y + kHalfHeight, 0}, conf);
    for (GameObject* p : {pair.blue, pair.red}) {
        if (engine::Transform* belt = p->transform().Find("HookBelt"))
            if (!belt->gameObject()->GetComponent<HookBelt>()) belt->gameObject()->AddComponent<HookBelt>();
    }
    DressPenguin(pair.blue, blueSkin, false);
    DressPenguin(pair.red, redSkin, true);

    GameObject* control = GameObject::Create("PlayerControl");
    auto* pointer = control->AddComponent<ControlPointer>();
    pointer->pointerPrefab = engine::Engine::Current().GetTemplate("AimMarker");
    pointer->trajectoryDotPrefab = engine::Engine::Current().GetTemplate("TrajectoryDot");
    pair.control = control->AddComponent<PlayerControl>();
    pair.control->config = conf;
    pair.control->b = pair.blue;
    pair.control->r = pair.red;
    pair.control->jump_x = Tuning().jump_x;
    pair.control->jump_y = Tuning().jump_y;
    pair.control->smoke = engine::Engine::Current().GetTemplate("Smoke");

    GameObject* ropeObject = GameObject::Create("Rope");
    pair.rope = ropeObject->AddComponent<RopeController>();
    pair.rope->player1Rigidbody = pair.blue->GetComponent<physics::Rigidbody2D>();
    pair.rope->player2Rigidbody = pair.red->GetComponent<physics::Rigidbody2D>();
    pair.rope->ropeColor = {0.45f, 0.33f, 0.22f, 1};
    pair.rope->ropeWidth = 0.07f;
    return pair;
}

}  // namespace scenes
