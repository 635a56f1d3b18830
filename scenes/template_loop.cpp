// "Game" and "GameMenu": the simple tap game the penguin game grew from. A tap copies a platform
// in (one per 1.5 s at most); the game-over plane slides in once the game is over; the menu's
// buttons start the game or quit. Nothing else in the game opens these scenes.
#include <string>

#include "assets/backdrop_art.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"
#include "world/BackGround.h"
#include "world/GameController.h"
#include "world/GameoverManager.h"
#include "world/MenuManager.h"
#include "world/ScrollBG.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vector3;

std::shared_ptr<render::Sprite> Sprite(const std::string& path) { return engine::Resources::Load<render::Sprite>(path); }

GameObject* Drawn(const std::string& name, const std::string& sprite, Vector3 at, Vector3 scale, int order,
                  engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().setPosition(at);
    go->transform().setLocalScale(scale);
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(Sprite(sprite));
    r->setSortingLayerName("Default");
    r->setSortingOrder(order);
    return go;
}

// A tap target: the screens' rays hit objects with a 3D body.
void Button(GameObject* go) { go->AddComponent<physics::Rigidbody>()->setIsKinematic(true); }

render::TextMesh* Label(const std::string& name, const std::string& text, Vector3 at,
                        engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().setPosition(at);
    auto* t = go->AddComponent<render::TextMesh>();
    t->setText(text);
    t->setFontSize(64);
    t->setCharacterSize(0.08f);
    t->setAnchor(render::TextAnchor::MiddleCenter);
    t->setColor({0.10f, 0.22f, 0.40f, 1});
    t->setSortingLayerName("UI");
    return t;
}

std::shared_ptr<audio::AudioClip> TapClip() {
    return engine::Resources::Load<audio::AudioClip>("Audio/sfx/09");
}

// The template's player script: every tap asks the controller for the next platform.
class TemplatePlayer : public engine::Component {
public:
    engine::Ref<GameController> controller;
    void Update() override {
        GameController* gc = controller.get();
        if (!gc || GameController::gameover.get()) return;
        if (input::Input::GetMouseButtonDown(0)) gc->StartCoroutine(gc->clonePlatform());
    }
};

void RegisterTemplatePlatforms(engine::Engine& eng) {
    if (eng.GetTemplate("TemplatePlatform")) return;
    eng.RegisterTemplate("TemplatePlatform", [] {
        return Drawn("Platform", "Sprites/IceFloe0", {0, 0, 0}, {1, 1, 1}, 2);
    });
    eng.RegisterTemplate("TemplatePlatformGem", [] {
        GameObject* root = Drawn("Platform", "Sprites/IceFloe1", {0, 0, 0}, {1, 1, 1}, 2);
        Drawn("Gem", "Sprites/Gem", {0, 0.4f, 0}, {1, 1, 1}, 3, &root->transform());
        return root;
    });
}

void BuildGame() {
    engine::Engine& eng = engine::Engine::Current();
    RegisterTemplatePlatforms(eng);
    GameObject* cam = MakeCamera(palette::kSky, 5);
    cam->transform().setPosition({0, 0, -10});

    // The backdrop keeper: sky and sea after the camera, icebergs recycled ahead of it.
    GameObject* sky = Drawn("Sky", "Sprites/Sky", {0, 0, 0}, {6.5f, 1.6f, 1}, -10);
    GameObject* ground = Drawn("Ground", "Sprites/Water", {0, -3.5f, 0}, {4, 1, 1}, -5);
    auto* keeper = GameObject::Create("BackGround")->AddComponent<BackGround>();
    keeper->sky = sky;
    keeper->ground = ground;
    for (int i = 0; i < 3; ++i) {
        GameObject* bergs = Drawn("Icebergs" + std::to_string(i), "Scenery/Icebergs", {i * 8.f - 8, -2, 0}, {1, 1, 1}, -8);
        keeper->BackGroundObjects.push_back(bergs);
    }
    GameObject* backdrop = Drawn("Backdrop", "Scenery/Backdrop0", {0, 1.5f, 0}, {1, 1, 1}, -9);
    auto* pick = backdrop->AddComponent<ScrollBG>();
    for (int i = 0; i < assets::kBackdropCount; ++i)
        pick->sprites.push_back(Sprite("Scenery/Backdrop" + std::to_string(i)));

    // The game-over plane and its buttons, hidden until the game is over.
    GameObject* plane = Drawn("GameoverPlane", "Sprites/Panel", {0, 0, -7}, {2.5f, 3, 1}, 10);
    engine::Transform* p = &plane->transform();
    auto* over = plane->AddComponent<GameoverManager>();
    plane->AddComponent<audio::AudioSource>();
    over->menuTap = TapClip();
    over->scoreText = Label("Score", "0", {-1, 1.2f, -7}, p);
    over->bestScoreText = Label("BestScore", "0", {1, 1.2f, -7}, p);
    const char* buttons[] = {"retryButton", "menuButton", "likeButton", "highscoreButton"};
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2) ? 1.1f : -1.1f, y = (i < 2) ? -0.2f : -1.6f;
        Button(Drawn(buttons[i], "Sprites/Button", {x, y, -7}, {1, 1, 1}, 11, p));
    }

    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->gameoverPlane = plane;
    gc->platform = eng.GetTemplate("TemplatePlatform");
    gc->platformGem = eng.GetTemplate("TemplatePlatformGem");
    gc->scoreText = Label("ScoreText", "0", {0, 3.8f, 0});
    gc->gemText = Label("GemText", "0", {2, 3.8f, 0});
    // The controller woke while the plane was not yet its own: hide it now.
    plane->SetActive(false);

    GameObject::Create("Player")->AddComponent<TemplatePlayer>()->controller = gc;
}

void BuildGameMenu() {
    GameObject* cam = MakeCamera(palette::kSky, 5);
    cam->transform().setPosition({0, 0, -10});
    Drawn("Sky", "Sprites/Sky", {0, 0, 0}, {6.5f, 1.6f, 1}, -10);
    GameObject* go = GameObject::Create("MenuManager");
    go->AddComponent<audio::AudioSource>();
    auto* menu = go->AddComponent<MenuManager>();
    menu->tapSfx = TapClip();
    // The best score is shown when the manager wakes: the text exists first.
    render::TextMesh* best = Label("BestScore", "0", {0, 2, 0});
    Button(Drawn("btnPlay", "Sprites/Button", {0, 0, 0}, {1.4f, 1.4f, 1}, 5));
    Button(Drawn("btnExit", "Sprites/Button", {0, -1.5f, 0}, {1.2f, 1.2f, 1}, 5));
    menu->bestScore = best;
}

}  // namespace

void RegisterTemplateLoop(engine::Engine& engine) {
    engine.RegisterScene("Game", [] { BuildGame(); });
    engine.RegisterScene("GameMenu", [] { BuildGameMenu(); });
}

}  // namespace scenes
