// The chosen game type and player type that the next run scene reads; never stored.
#pragma once
#include "platform/engine/engine.h"

class GameMode : public engine::Component {
public:
    enum class GameType { endless = 0, adventure = 1, versus = 2 };
    enum class PlayerType { single = 0, local = 1, multiplayer = 2, trial = 3 };

    // The last holder that woke; stays readable after its scene is unloaded.
    static engine::PerEngine<GameMode*> gameModeSlot;
    static GameMode* gameMode();

    GameType gameType = GameType::endless;
    PlayerType playerType = PlayerType::single;

    void Awake() override;
    void OnDestroy() override;

    // Values of a holder whose scene is gone, kept so readers still see them.
    struct Values { GameType gameType; PlayerType playerType; };
};
