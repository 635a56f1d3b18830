#include "core/GameMode.h"

// The published holder lives in a per-engine slot; when its object is destroyed the values
// move to a detached copy owned by the slot, so `GameMode::gameMode()` stays readable.
namespace {
struct Detached : GameMode {};
engine::PerEngine<std::shared_ptr<GameMode>> detachedCopy;
}  // namespace

engine::PerEngine<GameMode*> GameMode::gameModeSlot;

GameMode* GameMode::gameMode() { return gameModeSlot.get(); }

void GameMode::Awake() { gameModeSlot = this; }

void GameMode::OnDestroy() {
    if (gameModeSlot.get() != this) return;
    auto copy = std::make_shared<Detached>();
    copy->gameType = gameType;
    copy->playerType = playerType;
    detachedCopy = copy;
    gameModeSlot = copy.get();
}
