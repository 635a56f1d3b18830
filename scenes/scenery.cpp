#include "scenes/scenery.h"

#include <string>

#include "assets/backdrop_art.h"
#include "platform/render/sprite_renderer.h"
#include "world/Ikan.h"
#include "world/Parallax.h"
#include "world/ScrollBG.h"

namespace scenes {

namespace {

std::shared_ptr<render::Sprite> Scenery(const std::string& name) {
    return engine::Resources::Load<render::Sprite>("Scenery/" + name);
}

render::SpriteRenderer* Drawn(engine::GameObject* go, const std::string& sprite, const std::string& layer, int order,
                              engine::Color tint = engine::Color::white()) {
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(Scenery(sprite));
    r->setSortingLayerName(layer);
    r->setSortingOrder(order);
    r->setColor(tint);
    return r;
}

}  // namespace

void BuildRunScenery(engine::GameObject* camera, const RunScenery& s) {
    using engine::GameObject;
    engine::Vector3 cam = camera->transform().position();

    // The far picture: over the sky (same order, made later), under the far range.
    GameObject* backdrop = GameObject::Create("Backdrop");
    backdrop->transform().setPosition({cam.x, cam.y + 3, 0});
    backdrop->transform().setLocalScale({1.4f, 1.4f, 1});
    bool lava = s.world == RunWorld::Lava;
    Drawn(backdrop, lava ? "Volcano" : "Backdrop0", "Background", 0);
    auto* pick = backdrop->AddComponent<ScrollBG>();
    if (lava) pick->sprites.push_back(Scenery("Volcano"));
    else
        for (int i = 0; i < assets::kBackdropCount; ++i) pick->sprites.push_back(Scenery("Backdrop" + std::to_string(i)));
    backdrop->transform().SetParent(&camera->transform(), true);

    if (s.parallax) {
        // Clouds nearly ride with the camera; the icebergs lag a little more, before the ranges.
        GameObject* clouds = GameObject::Create("CloudBank");
        clouds->transform().setPosition({s.startX, cam.y + 4.5f, 0});
        clouds->transform().setLocalScale({1.6f, 1.2f, 1});
        // Opaque, over the far picture: the sun sinks behind the clouds, not in front of them.
        engine::Color cloudTint = lava ? engine::Color{0.45f, 0.38f, 0.38f, 1} : engine::Color::white();
        Drawn(clouds, "CloudBank", "Background", 1, cloudTint);
        clouds->AddComponent<Parallax>()->damp = 0.05f;

        if (s.world == RunWorld::Forest) {
            // Two rows of pines along the shore, the far one paler.
            GameObject* far = GameObject::Create("ForestFar");
            far->transform().setPosition({s.startX + 1, s.waterY, 0});
            far->transform().setLocalScale({2.6f, 1.2f, 1});
            Drawn(far, "ForestTrees", "Background", 4, {0.70f, 0.82f, 0.90f, 1});
            far->AddComponent<Parallax>()->damp = 0.04f;
            GameObject* near = GameObject::Create("ForestNear");
            near->transform().setPosition({s.startX + 3, s.waterY, 0});
            near->transform().setLocalScale({3.0f, 1.6f, 1});
            Drawn(near, "ForestTrees", "Background", 5);
            near->AddComponent<Parallax>()->damp = 0.06f;
        } else if (!lava) {
            GameObject* bergs = GameObject::Create("Icebergs");
            bergs->transform().setPosition({s.startX + 2, s.waterY, 0});
            bergs->transform().setLocalScale({1.8f, 1.2f, 1});
            Drawn(bergs, "Icebergs", "Background", 1);
            bergs->AddComponent<Parallax>()->damp = 0.12f;
        }
    }

    // Fish under the surface, drawn over the water but faint.
    for (size_t i = 0; i < std::size(kBgFish); ++i) {
        const BgFishSpot& f = kBgFish[i];
        GameObject* fish = GameObject::Create("BgFish" + std::to_string(i));
        fish->transform().setPosition({s.startX + f.x, s.waterY - f.depth, 0});
        // The sprites face right: a fish swimming left is mirrored.
        fish->transform().setLocalScale({f.speed < 0 ? -1.f : 1.f, 1, 1});
        Drawn(fish, "BgFish" + std::to_string(f.look), "Foreground", 5, {1, 1, 1, 0.7f});
        fish->AddComponent<Ikan>()->speed = f.speed;
    }
}

}  // namespace scenes
