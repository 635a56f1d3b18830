// The run owner of a play scene: logs the mode's analytics event when the scene wakes, builds
// the first ice floes, counts points and pickups, builds each next floe from its own seeded
// streams when a penguin reaches the newest one, asks the wind to start past 100 points and
// moves the background mountains every 8 points. A scene opened without the boot scene's
// services is sent back to the boot scene.
//
// The end of a run: GameOver by player type (trial panel; online through the run coordinator;
// single and local runs first offer one second life per run through a rewarded advert, 5 s to
// take it), the revive, the score save (best scores, online best per scene, leaderboard, the
// run's fish and gems credited once), replay, menu, the screenshot share and house adverts.
#pragma once
#include <cstdint>
#include <functional>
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
// What the end of a run asks of the online run coordinator. The coordinator sets these when it
// wakes in an online run scene; unset entries are skipped (logged).
struct OnlineRunHooks {
    std::function<void()> IsGameOver;  // tells the other peer that this peer's run ended
    std::function<void()> Restart;     // replays the online run on both peers
    std::function<void()> MainMenu;    // takes both peers back to the menu
};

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
    // The online run coordinator's side of the run end (see OnlineRunHooks).
    static engine::PerEngine<OnlineRunHooks> onlineRun;
    // Seconds the second-life offer stays open; period (s) and factor of its icon's pulse.
    static constexpr float kOfferSeconds = 5, kPulseSeconds = 0.5f, kPulseScale = 1.1f;
    // Real seconds the revived penguins stand static before they fall again; their mass (kg).
    static constexpr float kReviveSettleSeconds = 0.1f, kReviveMass = 10;
    // The revive puts the red penguin this far (m) left of where it was, both at this height.
    static constexpr float kReviveShift = 1.5f, kReviveHeight = 1;
    // Seconds taken off the interstitial pacing ("TimeAds") by a revive.
    static constexpr float kReviveAdsCredit = 30;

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
    // The store page of the game (a setting); Share sends body + this link.
    std::string storeLink = "https://play.google.com/store/apps/details?id=com.snowvault.game";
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

    // Ends the run by player type (see the file comment). Once per run: a call while the offer
    // is open or after the run ended does nothing.
    void GameOver();
    // The offer's accept button: shows the rewarded advert, whose reward revives the run.
    void GetSecondLife();
    // The offer's decline button: ends the run (its timeout then does nothing).
    void ClosePanelSecond();
    // Best and last scores, the online best, the leaderboard, the panel's texts, and the run's
    // fish and gems credited and saved. Credits once per run.
    void saveScore();
    // Online replay on this peer: the run state reset for the next run.
    void Restart();
    // Plays the scene again from its start (online: through the coordinator).
    void Replay();
    // Leaves the run for the menu ("Trial" falls back to single-player).
    void Menu();
    // Writes a PNG of the frame to the data folder and hands it to the share sheet.
    void Share();
    // Opens the store page "market://details?" + id.
    void HCAds(const std::string& id);

    // True while the second-life offer waits for an answer.
    bool offerOpen() const { return offerOpen_; }
    // The PNG path the last Share wrote (empty before).
    const std::string& lastSharePath() const { return lastSharePath_; }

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
    void EndRun();
    void FreezePenguins();
    void Revive();
    engine::Routine Offer(uint64_t serial);
    engine::Routine Countdown();
    engine::Routine SettleRevived();
    engine::Routine ShareRoutine();
    bool redirected_ = false;
    bool offerOpen_ = false;
    uint64_t offerSerial_ = 0;                            // tells a stale timeout from the live offer
    bool scoreSaved_ = false;                             // this run's score and pickups are credited
    std::string lastSharePath_;
    engine::Vector3 lastOrigin_;                          // where lastPlatform was placed
    std::map<std::string, std::optional<int>> pickupTypes_;  // template name -> pickup item type
    std::vector<Placement> placements_;
};
