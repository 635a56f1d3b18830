#include "scenes/common.h"
#include "scenes/adventure_levels.h"

#include "coop/MultiplayerEndlessManager.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/PanelBlock.h"
#include "platform/net/network_object.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/floe_templates.h"
#include "scenes/run_scene.h"
#include "scenes/ui_kit.h"
#include "world/AdventureGroundLine.h"
#include "world/Crocodile.h"
#include "world/FragilePlatform.h"
#include "world/HazardPrefabs.h"
#include "world/LiftPlatform.h"
#include "world/PenguinLayers.h"
#include "world/PenguinTuning.h"
#include "world/Platform.h"
#include "world/Spider.h"
#include "world/Spike.h"
#include "world/TrapBall.h"

namespace scenes {

// The online run scene's builder (scenes/Multiplayer.cpp): an online level is that run with the
// level's floes in place of the endless ones.
void BuildMultiplayerScene();

namespace {

using engine::GameObject;
using engine::Vector3;

// Hazard heights (m): a crocodile lurks and a trap ball waits under the water line, a spider
// hangs high above the ice and drops 7 m on its thread into the penguins' flight.
constexpr float kLurkY = -2.2f;
constexpr float kSpiderY = 8;
constexpr engine::Color kLavaSky{0.98f, 0.62f, 0.42f, 1};
constexpr float kLiftWidth = 3;
constexpr float kTriggerHeight = 0.6f;
constexpr float kHeadDepth = 1.1f;
// s a level's sinking floe holds and a fragile one shakes after the first touch: the pair needs
// about four seconds to cross a floe (one lands, the other follows, then both jump on), so the
// endless run's short stay would sink one of them whatever the player does.
constexpr float kLevelSinkStay = 6;
constexpr float kLevelShakeTime = 6;

// The lift: a floe-like ice block tagged "platform" (its "Head" is part of the ground line)
// with the penguins' trigger, and the point it rises to.
LiftPlatform* MakeLift(const AdventureLevel& level, Vector3 surface, bool online) {
    SetupPenguinLayers();
    GameObject* root = GameObject::Create("LiftPlatform");
    root->setTag("platform");
    root->transform().setPosition(surface);
    auto* body = root->AddComponent<physics::Rigidbody2D>();
    body->setBodyType(physics::RigidbodyType2D::Kinematic);
    auto* trigger = root->AddComponent<physics::BoxCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setSize({kLiftWidth, kTriggerHeight});
    trigger->setOffset({0, kTriggerHeight / 2});
    if (online) {
        root->AddComponent<net::NetworkObject>();
        root->AddComponent<LiftPlatformNetwork>();
    }
    auto* lift = root->AddComponent<LiftPlatform>();

    GameObject* head = GameObject::Create("Head", &root->transform());
    head->setLayer(kGroundLayer);
    auto* top = head->AddComponent<physics::BoxCollider2D>();
    top->setSize({kLiftWidth, kHeadDepth});
    top->setOffset({0, -kHeadDepth / 2});
    top->setFriction(Tuning().floeFriction);

    GameObject* looks = GameObject::Create("Looks", &root->transform());
    GameObject* ice = GameObject::Create("Ice", &looks->transform());
    ice->transform().setLocalScale({1, 1.5f, 1});
    auto* r = ice->AddComponent<render::SpriteRenderer>();
    r->setSprite(Art("IceFloe0"));
    r->setSortingLayerName("Default");
    // The lift's mark: a gem-coloured tint, so it reads as the way out.
    r->setColor({0.80f, 0.95f, 1, 1});

    GameObject* target = GameObject::Create("LiftTarget", &root->transform());
    target->transform().setLocalPosition({0, kLiftRise, 0});
    lift->targetPos = target;
    lift->NextLevelUnlock = level.number;
    lift->NextScene = NextSceneAfter(level);
    lift->isLavaAdvanture = level.lava;
    lift->panelLevel = false;
    return lift;
}

GameObject* PlaceFloe(const PlacedFloe& f, Vector3 at) {
    engine::Engine& eng = engine::Engine::Current();
    const char* name = "Floe";
    switch (f.floe) {
        case LevelFloe::Fish: name = "FishFloe"; break;
        case LevelFloe::Gem: name = "GemFloe"; break;
        case LevelFloe::Moving: name = "WideMovingFloe"; break;
        case LevelFloe::Sinking: name = "SinkingFloe"; break;
        case LevelFloe::Fragile: name = "WideFragileFloe"; break;
        case LevelFloe::Wide: {
            GameObject* wide = BuildStartFloe(at, f.width);
            wide->setName("WideFloe");
            wide->GetComponent<Platform>()->visited = false;
            return wide;
        }
        default: break;
    }
    GameObject* floe = eng.Instantiate(eng.GetTemplate(name), at, engine::Quaternion::identity());
    if (f.floe == LevelFloe::Sinking) floe->GetComponent<Platform>()->drowningStayTime = kLevelSinkStay;
    if (f.floe == LevelFloe::Fragile) floe->GetComponent<FragilePlatform>()->timeToFall = kLevelShakeTime;
    return floe;
}

// The finish panel of the level (GameControl.FinishLevel), hidden until the lift arrives.
GameObject* MakeFinishPanel(engine::Transform* canvas, const AdventureLevel& level) {
    ui::Image* shade = MakeImage(canvas, "FinishLevel", {0, 0}, {0, 0}, {0, 0, 0, 0.35f}, nullptr, Anchor::Stretch());
    ui::Image* box = MakePanelBox(&shade->transform(), "Panel", "", {440, 240}, {0, 120});
    MakeText(&box->transform(), "Title", "Level complete!", 44, {0, 40}, {400, 64}, palette::kDarkText)->setBold(true);
    std::string world = level.lava ? "Lava " : "Forest ";
    MakeText(&box->transform(), "Desc", world + std::to_string(level.number) + " done", 30, {0, -30}, {400, 48},
             palette::kDarkText);
    shade->setRaycastTarget(false);
    shade->gameObject()->SetActive(false);
    return shade->gameObject();
}

}  // namespace

void BuildAdventureLevel(const AdventureLevel& level) {
    GameMode* mode = GameMode::gameMode();
    bool online = mode && mode->playerType == GameMode::PlayerType::multiplayer;

    // The start: the endless run's scene, or the online run's with its coordinator.
    Vector3 origin{0, kStartFloeY, 0};
    if (online) {
        BuildMultiplayerScene();
        // The online run's own mode holder (not yet awake) plays an adventure.
        for (GameMode* m : engine::FindObjectsOfType<GameMode>(true)) m->gameType = GameMode::GameType::adventure;
        // The online start floe is laid out around the hand-over positions; the level goes on
        // from where the local start floe's centre would be.
        if (GameObject* start = GameObject::Find("StartPlatform")) {
            GameObject* ref = GameObject::Find("FloeReference");
            Vector3 p = (ref ? ref : start)->transform().position();
            origin = {p.x, p.y, 0};
        }
        LiftPlatform::onlineNextAdventure = [](const std::string& scene) {
            if (MultiplayerEndlessManager* m = MultiplayerEndlessManager::multiplayerEndlessManager.get())
                m->NextAdventure(scene);
            else
                engine::LogError("LiftPlatform: no run coordinator to move both players to " + scene);
        };
    } else {
        RunSceneLook look{.name = level.scene, .sky = palette::kSky, .skyTint = engine::Color::white(),
                          .world = RunWorld::Forest};
        if (level.lava) {
            look.sky = kLavaSky;
            look.world = RunWorld::Lava;
        }
        BuildRunScene(look);
    }

    // The floes, their hazards and the lift.
    std::vector<PlacedFloe> floes = LayOut(level);
    float prevX = 0;
    for (size_t i = 0; i < floes.size(); ++i) {
        const PlacedFloe& f = floes[i];
        const LevelStep& step = level.steps[i];
        Vector3 at{origin.x + f.x, origin.y + f.surfaceY, 0};
        if (f.floe == LevelFloe::Lift) MakeLift(level, at, online);
        else PlaceFloe(f, at);
        float gapMid = origin.x + (prevX + f.x) / 2;
        if (level.lava) {
            // Lava between the floes' centres: no water to fall into.
            float width = f.x - prevX;
            hazard::MakeLava({gapMid, kWaterY + 0.1f, 0}, width);
        }
        switch (step.hazard) {
            case LevelHazard::Crocodile: hazard::MakeCrocodile({gapMid, kLurkY, 0}); break;
            case LevelHazard::TrapBall: hazard::MakeTrapBall({gapMid, kLurkY, 0}); break;
            case LevelHazard::Spider: hazard::MakeSpider({gapMid, kSpiderY, 0}); break;
            case LevelHazard::Spike: hazard::MakeSpike({at.x, at.y, 0}); break;
            case LevelHazard::None: break;
        }
        prevX = f.x;
    }

    // The ground line through every floe's surface, built when the level starts.
    auto* line = GameObject::Create("AdventureGroundLine")->AddComponent<AdventureGroundLine>();
    line->autoGenerateOnStart = true;

    // The level's own screen: its name, the finish panel and the input blocker of the lift.
    GameObject* canvas = MakeCanvas("LevelCanvas", 25);
    std::string world = level.lava ? "Lava " : "Forest ";
    MakeText(&canvas->transform(), "LevelTitle", world + std::to_string(level.number), 30, {0, -190}, {300, 44},
             palette::kText, render::TextAnchor::MiddleCenter, Anchor::Top());
    GameObject* finish = MakeFinishPanel(&canvas->transform(), level);
    if (auto* gc = engine::FindObjectOfType<GameControl>()) gc->FinishLevel = finish;
    ui::Image* blocker = MakeImage(&canvas->transform(), "PanelBlock", {0, 0}, {0, 0}, {0, 0, 0, 0}, nullptr,
                                   Anchor::Stretch());
    if (online) blocker->gameObject()->AddComponent<net::NetworkObject>();
    blocker->gameObject()->AddComponent<PanelBlock>()->image = blocker;
}

void RegisterAdventureLevels(engine::Engine& engine) {
    for (const AdventureLevel& level : AdventureLevels()) {
        const AdventureLevel* l = &level;
        engine.RegisterScene(level.scene, [l] { BuildAdventureLevel(*l); });
    }
    RegisterAdventureSelect(engine);
}

}  // namespace scenes
