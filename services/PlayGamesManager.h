// Game-services sign-in, leaderboard and cloud save. This stand-in is never signed in, so the
// game plays offline: sign-in, leaderboard and cloud writes are skipped.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class PlayGamesManager : public engine::Component {
public:
    static engine::Instance<PlayGamesManager> Instance;

    bool loginPlaygames = false;

    void Awake() override;
    // Starts the silent sign-in (answers not signed in here).
    void ActivatePlugin();
    // Writes the save record's JSON to the cloud copy when signed in.
    void OpenSavedGame();
};
