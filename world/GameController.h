// The loop of the simple tap game the penguin game grew from: score and gem texts, a platform
// copied on request every 1.5 s at most, and the game-over plane that slides in once the game
// is over. Its counters are shared by the game-over screen (per engine, like statics).
#pragma once
#include "platform/engine/engine.h"

namespace render {
class TextMesh;
}

class GameController : public engine::Component {
public:
    engine::Ref<render::TextMesh> scoreText, gemText;
    static engine::PerEngine<int> score, bestScore, availableGem, collectedGem, coin, cash;
    engine::Template platform, platformGem;
    engine::Ref<engine::GameObject> gameoverPlane;
    static engine::PerEngine<bool> gameover;
    bool goFlag = false;
    bool canCreatePlatform = true;
    static engine::PerEngine<int> platformCreated;
    int availableBackgrounds = 3;
    int availablePlatforms = 2;
    static engine::PerEngine<int> randomBackgroundIndex, randomPlatfromIndex;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Started by the template's player script: one platform, then a 1.5 s pause.
    engine::Routine clonePlatform();

private:
    engine::Routine ActivateGameoverPlane();
};

// The tap check shared by the template's screens: on the first touch ending, or else the mouse
// button's release, a ray from the main camera through that point; answers the name of the
// nearest drawn object with a 3D body that it hits ("" for none).
std::string TemplateTapHit();
// smoothstep(u) = u^2 (3 - 2u) on u clamped to [0, 1].
float TemplateSmoothStep(float u);
