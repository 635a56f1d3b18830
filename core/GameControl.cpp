#include "core/GameControl.h"

#include "core/DATA.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "core/Sfx.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/text.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"
#include "world/Platform.h"
#include "world/TriggerDetector.h"
#include "world/WindControl.h"

engine::Instance<GameControl> GameControl::inst;
engine::PerEngine<bool> GameControl::replaying;

namespace {

std::string ActiveSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

GameMode::PlayerType PlayerTypeNow() {
    GameMode* mode = GameMode::gameMode();
    return mode ? mode->playerType : GameMode::PlayerType::single;
}

void Play(int clip) {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(clip);
}

void Show(const engine::Ref<ui::Text>& t, int value) {
    if (ui::Text* text = t.get()) text->setText(std::to_string(value));
}

// The thresholds that split ordinary floes into plain, moving and dropping ones.
const std::vector<engine::Template>& SpecialChoice(float r, const GameControl& gc) {
    if (r <= 0.33f) return gc.platforms;
    if (r <= 0.66f) return gc.movingPlatform;
    return gc.dropPlatform;
}

}  // namespace

void GameControl::Awake() {
    inst = this;
    if (!SceneSetting::sceneSetting) {
        // Nothing of the run may start on services that were never booted.
        engine::LogInfo("Scene Setting belum diset, kembali ke awal");
        redirected_ = true;
        setEnabled(false);
        engine::SceneManager::LoadScene("_FirstScene");
    }
    Notice::SetConfirmAction("backMenu", [] {
        if (GameControl* gc = GameControl::inst.get()) gc->Menu();
    });
    FirebaseManager* f = FirebaseManager::f.get();
    if (ActiveSceneName() == "Menu") {
        if (f) f->View_Menu();
        return;
    }
    switch (PlayerTypeNow()) {
        case GameMode::PlayerType::trial:
            if (f) f->Play_TwoClassic();
            isTwoPlayer = false;
            break;
        case GameMode::PlayerType::multiplayer:
            if (f) f->Play_Multiplayer();
            isTwoPlayer = true;
            break;
        case GameMode::PlayerType::local:
            if (f) f->Play_TwoClassic();
            isTwoPlayer = true;
            break;
        case GameMode::PlayerType::single:
            if (f) f->Play_SingleClassic();
            break;
    }
}

void GameControl::Start() {
    TimeAds = engine::Time::time();
    if (Ads* ads = Ads::ads.get()) ads->RemoveBanner();
    DATA* data = DATA::instance.get();
    fish = data ? data->GetFish() : 0;
    cash = data ? data->GetGem() : 0;
    std::string scene = ActiveSceneName();
    if (scene != "Menu" && scene != "MenuBU") {
        ShowAll();
        NewPlatform(0, true);
    }
    isGameOver = false;
    isPlaying = replaying.get() || PlayerTypeNow() == GameMode::PlayerType::trial;
    isUserClickSecondLife = false;
    // Every run starts with its one second life.
    prefs::SecurePrefs::SetBool("second_life", true);
    prefs::SecurePrefs::Save();
}

void GameControl::Update() {
    int s = haveDoubleScore ? score / 2 : score;
    // A loop, not an equality test: two floes reached in one frame may step over the mark.
    while (s >= mountainStep) {
        mountainStep += kMountainEvery;
        MoveMountain();
    }
}

void GameControl::ShowAll() {
    Show(txtFish, fish);
    Show(txtScore, score);
    Show(txtGem, cash);
    Show(txtFish1, fish);
    Show(txtScore1, score);
    Show(txtGem1, cash);
}

void GameControl::MoveMountain() {
    if (Mountains.size() < 2 || !Mountains[0] || !Mountains[1]) return;
    render::Camera* camera = render::Camera::main();
    if (!camera) return;
    float x = camera->ScreenToWorldPoint({2.f * static_cast<float>(render::Screen::width()), 0, 0}).x;
    engine::GameObject* m = engine::Random::value() <= 0.5f ? Mountains[0].get() : Mountains[1].get();
    m->transform().setPosition({x, Mountains[0]->transform().position().y, 0});
}

void GameControl::GetScore() {
    if (!isPlaying) return;
    Play(5);
    score += haveDoubleScore ? 2 : 1;
    Show(txtScore, score);
    Show(txtScore1, score);
}

void GameControl::GetFish() {
    if (!isPlaying) return;
    Play(4);
    int a = haveDoubleCoin ? 2 : 1;
    fish += a;
    currentFish += a;
    Show(txtFish, fish);
    Show(txtFish1, fish);
    getFish += 1;
}

void GameControl::GetGem() {
    if (!isPlaying) return;
    Play(4);
    int a = haveDoubleCoin ? 2 : 1;
    cash += a;
    currentGem += a;
    Show(txtGem, cash);
    Show(txtGem1, cash);
}

std::optional<int> GameControl::PickupTypeOf(const engine::Template& t) {
    auto found = pickupTypes_.find(t.name);
    if (found != pickupTypes_.end()) return found->second;
    std::optional<int> type;
    if (t) {
        // A template is a builder: look at an inactive copy (nothing on it wakes) and drop it.
        engine::GameObject* probe = engine::Engine::Current().BuildBatch([&]() -> engine::GameObject* {
            engine::GameObject* root = t.build();
            if (root) root->SetActive(false);
            return root;
        });
        if (probe) {
            engine::Transform* third = probe->transform().GetChild(2);
            if (third)
                if (auto* pickup = third->gameObject()->GetComponent<TriggerDetector>())
                    type = static_cast<int>(pickup->itemType);
            engine::Destroy(probe);
        }
    }
    pickupTypes_[t.name] = type;
    return type;
}

int GameControl::FindPlatform(int type) {
    for (size_t i = 0; i < platformUsed.size(); ++i)
        if (PickupTypeOf(platformUsed[i]) == type) return static_cast<int>(i);
    return 0;
}

engine::GameObject* GameControl::PlaceCopy(const engine::Template& t, engine::Vector3 position) {
    engine::GameObject* go = engine::Instantiate(t, position, engine::Quaternion::identity());
    if (!go) return nullptr;
    // Recorded now, not on the copy's first frame: the next floe may be ordered before it.
    if (auto* p = go->GetComponent<Platform>()) p->RecordOrigin(position);
    placements_.push_back({t.name, position});
    return go;
}

void GameControl::NewPlatform(float dist, bool first) {
    if (ActiveSceneName().find("Adventure") != std::string::npos) return;
    if (score > kWindAbove)
        if (WindControl* w = windControl.get()) w->StartTheWind();

    const std::vector<engine::Template>* chosen = &platforms;
    int index = 0;
    if (PlayerTypeNow() == GameMode::PlayerType::trial) {
        if (score > kSpecialFloesAbove) chosen = &SpecialChoice(engine::Random::value(), *this);
        index = engine::Random::Range(0, static_cast<int>(chosen->size()));
    } else {
        float d = randomReward.real();
        if (d <= 0.7f) {
            if (score > kSpecialFloesAbove) chosen = &SpecialChoice(randomReward.real(), *this);
            index = randomPlatformDetail.Int(0, static_cast<int>(chosen->size()));
        } else {
            chosen = &platformsGem;
            platformUsed = platformsGem;
            int b = engine::Random::Range(3, 5);
            if (getFish >= b) {
                getFish = 0;
                index = FindPlatform(static_cast<int>(TriggerDetector::ItemType::gem));
            } else {
                index = FindPlatform(static_cast<int>(TriggerDetector::ItemType::fish));
            }
        }
    }
    platformUsed = *chosen;
    engine::LogInfo("new platform");
    (void)engine::Random::value();

    engine::GameObject* last = lastPlatform.get();
    if (first) {
        platformUsed = platforms;
        if (platforms.empty()) {
            engine::LogError("GameControl.NewPlatform: no platform templates in this scene");
            return;
        }
        if (!last) {
            engine::LogError("GameControl.NewPlatform: no start platform in this scene");
            return;
        }
        engine::Vector3 p = last->transform().position();
        int n = static_cast<int>(platforms.size());
        PlaceCopy(platforms[static_cast<size_t>(engine::Random::Range(0, n))], {p.x + dist + 4, p.y, p.z});
        engine::Vector3 second{p.x + dist + 4 + dist_x, p.y, p.z};
        engine::GameObject* go = PlaceCopy(platforms[static_cast<size_t>(engine::Random::Range(0, n))], second);
        if (go) {
            lastPlatform = go;
            lastOrigin_ = second;
        }
        return;
    }
    if (chosen->empty() || index < 0 || index >= static_cast<int>(chosen->size())) {
        engine::LogError("GameControl.NewPlatform: the chosen platform array is empty");
        return;
    }
    engine::Vector3 q = lastOrigin_;
    if (last) {
        auto* p = last->GetComponent<Platform>();
        q = p && p->originRecorded() ? p->xorig : last->transform().position();
    }
    engine::Vector3 at{q.x + static_cast<float>(randomPlatformDistance.Int(kFloeGapMin, kFloeGapMaxExclusive)), q.y, q.z};
    if (engine::GameObject* go = PlaceCopy((*chosen)[static_cast<size_t>(index)], at)) {
        lastPlatform = go;
        lastOrigin_ = at;
    }
}

void GameControl::JumpDown() {
    if (!isPlaying) return;
    if (auto* p = dynamic_cast<BotJumper*>(myPlayer.get())) p->BotJumpDown();
}

void GameControl::JumpUp() {
    if (!isPlaying) return;
    if (auto* p = dynamic_cast<BotJumper*>(myPlayer.get())) p->BotJumpUp();
}

void GameControl::InitRandSeed(int seed) {
    auto s = static_cast<uint32_t>(seed);
    for (SeededStream* g : {&randomBird, &randomPlatformDetail, &randomPlatformDistance, &randomReward, &randomSpareA,
                            &randomSpareB})
        g->Reseed(s);
}

void GameControl::ResetVariable() {
    score = 0;
    DATA* data = DATA::instance.get();
    fish = data ? data->GetFish() : 0;
    cash = data ? data->GetGem() : 0;
    ShowAll();
}

void GameControl::StartGame() {
    Play(3);
    if (gameOver) gameOver->SetActive(false);
    if (btnPause) btnPause->SetActive(true);
    isPlaying = true;
    isGameOver = false;
    replaying = true;
    engine::SceneManager::LoadScene("Test");
}

void GameControl::GameOver() {
    if (isGameOver) return;
    engine::LogInfo("game over!");
    isPlaying = false;
    isStarted = false;
    isGameOver = true;
    if (txtScoreGameover) txtScoreGameover->setText(std::to_string(score));
    if (gameOver) gameOver->SetActive(true);
    if (btnPause) btnPause->SetActive(false);
}

void GameControl::Replay() {
    replaying = true;
    engine::SceneManager::LoadScene(ActiveSceneName());
}

void GameControl::Menu() {
    replaying = false;
    Play(0);
    if (ActiveSceneName() == "Trial")
        if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::single;
    engine::SceneManager::LoadScene("Menu");
}
