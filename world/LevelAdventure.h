// LevelAdventure: the adventure level-select screen. Each world's group holds one child per
// level, in level order; a child carries the level's button, and its second child (index 1) is
// the lock icon. When the screen starts, a world opens its levels up to one past the highest
// level stored for it (all twelve once level 11 or 12 is stored); the rest stay locked.
#pragma once
#include "platform/engine/engine.h"

class LevelAdventure : public engine::Component {
public:
    // The last one woken.
    static engine::Instance<LevelAdventure> instance;
    // Levels per world (children of each group).
    static constexpr int kLevels = 12;

    engine::Ref<engine::GameObject> levelGroupNormal;
    engine::Ref<engine::GameObject> levelGroupLava;

    void Awake() override;
    void Start() override;

    // Fades out and loads the level-select scene "Adventure" again.
    void Reload();
    // Locks every level of the world, then opens those the save record allows.
    void LoadLevelNormal();
    void LoadLevelLava();
    void SetLockAllNormal();
    void SetLockAllLava();

    // How many levels a stored level opens: one past it, or all of them once that passes 12.
    static int OpenCount(int storedLevel);

private:
    static void SetLockAll(engine::GameObject* group);
    static void Open(engine::GameObject* group, int storedLevel);
};
