// The run owner of a play scene: logs the mode's analytics event when the scene wakes, builds
// the first ice floes, counts points and pickups, builds each next floe from its own seeded
// streams when a penguin reaches the newest one, asks the wind to start past 100 points and
// moves the background mountains every 8 points. A scene opened without the boot scene's
// services is sent back to the boot scene.
//
// The end of a run here is plain (the run stops and the game-over panel shows); the second
// life, the score save and sharing hang off GameOver, Replay and Menu.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/SeededStream.h"
#include "platform/engine/engine.h"

namespace ui {
class Text;
}
class WindControl;

// The jump button calls of the online scenes go to the local networked penguin through this.
class BotJumper {
public:
    virtual ~BotJumper() = default;
    virtual void BotJumpDown() = 0;
    virtual void BotJumpUp() = 0;
};

class GameControl : public engine::Component {
public:
    static engine::Instance<GameControl> inst;
    static engine::PerEngine<bool> replaying;

    // Seeds of the run's own streams.
    static constexpr uint32_t kSeedBird = 789, kSeedPlatformDetail = 456, kSeedPlatformDistance = 456,
                              kSeedReward = 123;
    // Score above which moving and dropping floes join the ordinary ones.
    static constexpr int kSpecialFloesAbove = 14;
    // Score above which every new floe asks the wind to start.
    static constexpr int kWindAbove = 100;
    static constexpr int kMountainEvery = 8;
    // Distance (m) from a floe's origin to the next one's.
    static constexpr int kFloeGapMin = 4, kFloeGapMaxExclusive = 5;

    int32_t score = 0;
    int32_t fish = 0, cash = 0;
    engine::Ref<ui::Text> txtScore, txtFish, txtGem;
    engine::Ref<ui::Text> txtScoreGameover, bestScoreGameover;
    engine::Ref<ui::Text> windTxt;
    engine::Ref<engine::GameObject> arah;
    engine::Ref<ui::Text> txtScore1, txtFish1, txtGem1;   // second display; may be absent
    std::vector<engine::Template> platforms;              // plain floes
    std::vector<engine::Template> platformsGem;           // floes with a pickup at child index 2
    std::vector<engine::Template> movingPlatform, dropPlatform;
    float TimeAds = 0;                                    // game time (s) at the first frame
    engine::Ref<engine::GameObject> lastPlatform;         // the newest floe; at first the start floe
    engine::Ref<engine::GameObject> gameStart, gameOver, btnPause, trialGameOver, panelSecondLife;
    engine::Template platformStarter;
    engine::Ref<engine::GameObject> cam, FinishLevel;
    float dist_x = 0;                                     // m, extra gap of the second first floe
    bool isPlaying = false;
    bool isGameOver = false;
    bool isStarted = false;
    bool isUserClickSecondLife = false;
    bool isTwoPlayer = false;
    engine::Ref<WindControl> windControl;
    bool haveDoubleScore = false, haveDoubleCoin = false;
    std::vector<engine::Ref<engine::GameObject>> Mountains;  // two backdrop ranges
    int32_t getFish = 0;                                  // fish since the last gem floe was chosen
    engine::Ref<engine::Component> myPlayer;              // the local networked penguin (a BotJumper)
    std::string body = "Snowvault! ", subject = "Snowvault! on Android";
    int32_t currentFish = 0, currentGem = 0;              // this run's pickups
    int32_t mountainStep = kMountainEvery;
    std::vector<engine::Template> platformUsed;           // the array of the last choice
    SeededStream randomBird{kSeedBird};
    SeededStream randomPlatformDetail{kSeedPlatformDetail};
    SeededStream randomPlatformDistance{kSeedPlatformDistance};
    SeededStream randomReward{kSeedReward};
    SeededStream randomSpareA{0}, randomSpareB{0};        // re-seeded by InitRandSeed, never drawn

    void Awake() override;
    void Start() override;
    void Update() override;

    // Builds the next floe; (0, true) on the first frame, (0, false) on a first touch of a floe.
    void NewPlatform(float dist, bool first);
    // A point (two with double score) while the run plays.
    void GetScore();
    // A fish / gem pickup (two of them with double pickups) while the run plays.
    void GetFish();
    void GetGem();
    // Index in platformUsed of the first template whose pickup has item type `type`, else 0.
    int FindPlatform(int type);
    // Moves one backdrop mountain ahead of the camera.
    void MoveMountain();
    // The online jump button, passed to the local networked penguin while the run plays.
    void JumpDown();
    void JumpUp();
    // Re-seeds all six streams with one seed.
    void InitRandSeed(int seed);
    // Score 0, balances from the save record, displays rewritten.
    void ResetVariable();
    void StartGame();
    void PreGame() {}
    void OpenModes() {}

    // Ends the run: stops play, shows the game-over panel and hides the pause button.
    void GameOver();
    // Plays the scene again from its start.
    void Replay();
    // Leaves the run for the menu.
    void Menu();

    // True when the scene was opened without the boot scene's services and is being left.
    bool redirected() const { return redirected_; }
    // Every floe copy placed so far, in order: template name and position.
    struct Placement {
        std::string name;
        engine::Vector3 position;
    };
    const std::vector<Placement>& placements() const { return placements_; }

private:
    engine::GameObject* PlaceCopy(const engine::Template& t, engine::Vector3 position);
    std::optional<int> PickupTypeOf(const engine::Template& t);
    void ShowAll();
    bool redirected_ = false;
    engine::Vector3 lastOrigin_;                          // where lastPlatform was placed
    std::map<std::string, std::optional<int>> pickupTypes_;  // template name -> pickup item type
    std::vector<Placement> placements_;
};
