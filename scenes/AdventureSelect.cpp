// "Adventure": the level select. Two boards of twelve level buttons, the forest and the lava
// world; a level's second child is its lock, shown until the save record opens the level.
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Sfx.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/adventure_levels.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "world/LevelAdventure.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;

// Every level button ends here. The flags are set before the load so the next scene starts with
// them, and a missing sound or mode object is skipped without stopping the load.
void StartLevel(const std::string& scene) {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(9);
    if (GameMode* mode = GameMode::gameMode()) mode->gameType = GameMode::GameType::adventure;
    GameControl::replaying = true;
    engine::SceneManager::LoadScene(scene);
}

// Returns the group holding just the level buttons, in level order, so child 0 is level 1. The
// title is parented to the canvas instead, which keeps it out of that child order.
GameObject* Board(Transform* canvas, const std::string& name, const std::string& title, float top,
                  engine::Color tint, std::string (*sceneOf)(int)) {
    MakeText(canvas, name + "Title", title, 34, {0, top}, {460, 48}, palette::kDarkText)->setBold(true);
    ui::RectTransform* group = MakeRect(canvas, name, {0, top - 170}, {480, 300});
    for (int level = 1; level <= LevelAdventure::kLevels; ++level) {
        // Levels count from 1, cells from 0: level 6 gives column 1, row 1, so its button sits at
        // x -57, y 5. A thirteenth level would start a fourth row at y -185, below the 300-high
        // group.
        int col = (level - 1) % 4, row = (level - 1) / 4;
        std::string scene = sceneOf(level);
        // The click handler captures its own copy of the scene name, because the local one ends
        // with each loop pass.
        ui::Button* b = MakeButton(&group->transform(), "Level" + std::to_string(level), std::to_string(level),
                                   {-171.f + 114.f * col, 100.f - 95.f * row}, {100, 80}, tint,
                                   [scene] { StartLevel(scene); });
        // Child 0 is the label; child 1 the lock.
        MakeImage(&b->transform(), "Lock", {30, -22}, {40, 40}, engine::Color::white(), Art("MenuIconLock"))
            ->setRaycastTarget(false);
    }
    return group->gameObject();
}

void BuildAdventureSelect() {
    MakeCamera(palette::kSky);
    MakeEventSystem();
    MakeSfx();
    auto* mode = GameObject::Create("GameMode")->AddComponent<GameMode>();
    mode->gameType = GameMode::GameType::adventure;
    mode->playerType = GameMode::PlayerType::single;

    GameObject* canvasObject = MakeCanvas("Canvas", 0);
    Transform* canvas = &canvasObject->transform();
    MakeImage(canvas, "Backdrop", {0, 0}, {0, 0}, palette::kIce, nullptr, Anchor::Stretch())->setRaycastTarget(false);
    MakeText(canvas, "Title", "Adventure", 56, {0, 400}, {480, 80}, palette::kDarkText)->setBold(true);
    auto* select = canvasObject->AddComponent<LevelAdventure>();
    // The group is centred 170 below its title: a top of 320 spans y 0 to 300, and the lava
    // board's -40 spans -360 to -60, just above the back button's upper edge at -362.
    select->levelGroupNormal = Board(canvas, "LevelGroupNormal", "Forest", 320, {0.22f, 0.62f, 0.36f, 1},
                                     ForestLevelName);
    select->levelGroupLava = Board(canvas, "LevelGroupLava", "Lava", -40, {0.86f, 0.30f, 0.14f, 1}, LavaLevelName);
    MakeButton(canvas, "BackButton", "Menu", {0, -400}, {240, 76}, palette::kButton, [] {
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
        engine::SceneManager::LoadScene("Menu");
    });
}

}  // namespace

void RegisterAdventureSelect(engine::Engine& engine) { engine.RegisterScene("Adventure", [] { BuildAdventureSelect(); }); }

}  // namespace scenes
