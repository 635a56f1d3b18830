/*
 * Picks the level's player setup once, in Awake, from the GameMode: a missing mode counts as
 * offline, and each reference is tested first, so an unset one leaves the rest of the switch
 * working.
 */
#include "coop/AdvantureMultiplayerManager.h"

#include "core/GameMode.h"

void AdvantureMultiplayerManager::Awake() {
    GameMode* mode = GameMode::gameMode();
    bool online = mode && mode->playerType == GameMode::PlayerType::multiplayer;
    if (online) {
        if (engine::GameObject* p = playerOffline.get()) engine::Destroy(p);
        if (engine::GameObject* on = buttonControlOnline.get()) on->SetActive(true);
        if (engine::GameObject* off = buttonControlOffline.get()) off->SetActive(false);
    } else {
        if (engine::GameObject* on = buttonControlOnline.get()) on->SetActive(false);
        if (engine::GameObject* off = buttonControlOffline.get()) off->SetActive(true);
    }
}
