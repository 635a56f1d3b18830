/*
 * Fills the level-select screen from the save record. Both worlds take the same path: the stored
 * level goes through OpenCount to a number of buttons, and Open locks the whole group before
 * unlocking that many from the front. Without a save record the stored level is taken as 0, which
 * opens the first level.
 */
#include "world/LevelAdventure.h"

#include <algorithm>

#include "core/DATA.h"
#include "core/SceneSetting.h"
#include "platform/ui/button.h"

engine::Instance<LevelAdventure> LevelAdventure::instance;

namespace {

void SetLevelOpen(engine::Transform* level, bool open) {
    // The lock icon shows exactly while the level is closed; the count is checked because index 1
    // needs at least two children.
    if (level->childCount() > 1) level->GetChild(1)->gameObject()->SetActive(!open);
    if (auto* button = level->gameObject()->GetComponent<ui::Button>()) button->setInteractable(open);
}

}  // namespace

void LevelAdventure::Awake() { instance = this; }

void LevelAdventure::Start() {
    LoadLevelNormal();
    LoadLevelLava();
}

void LevelAdventure::Reload() {
    SceneSetting* s = SceneSetting::sceneSetting.get();
    if (!s) {
        engine::LogError("LevelAdventure: no scene setting to reload the level select with");
        return;
    }
    s->LoadSceneHalus("Adventure");
}

int LevelAdventure::OpenCount(int storedLevel) {
    int n = storedLevel + 1;
    // Examples: 0 opens 1, 10 opens 11, 11 opens 12, and 12 would give 13, so it stays at 12. A
    // larger stored value comes back unchanged and is cut to the group's size in Open.
    if (n > kLevels) n = storedLevel;
    return n;
}

void LevelAdventure::SetLockAll(engine::GameObject* group) {
    if (!group) return;
    for (engine::Transform* level : group->transform().children()) SetLevelOpen(level, false);
}

void LevelAdventure::Open(engine::GameObject* group, int storedLevel) {
    if (!group) {
        engine::LogWarning("LevelAdventure: a level group is missing");
        return;
    }
    // Starting from all locked means a repeated call leaves no level open from an earlier, higher
    // stored value.
    SetLockAll(group);
    const auto& levels = group->transform().children();
    // A stored level past the buttons opens them all, no further.
    int n = std::clamp(OpenCount(storedLevel), 0, static_cast<int>(levels.size()));
    for (int i = 0; i < n; ++i) SetLevelOpen(levels[static_cast<size_t>(i)], true);
}

void LevelAdventure::LoadLevelNormal() {
    DATA* data = DATA::instance.get();
    Open(levelGroupNormal.get(), data ? data->GetLevel() : 0);
}

void LevelAdventure::LoadLevelLava() {
    DATA* data = DATA::instance.get();
    Open(levelGroupLava.get(), data ? data->GetLevelLava() : 0);
}

void LevelAdventure::SetLockAllNormal() { SetLockAll(levelGroupNormal.get()); }

void LevelAdventure::SetLockAllLava() { SetLockAll(levelGroupLava.get()); }
