/*
 * Carries one run from scene load to the saved score. Awake and Start set the mode, balances and
 * first two floes, and later NewPlatform calls extend the row from lastPlatform. isPlaying gates
 * points, pickups and online jumps, while isGameOver and offerOpen_ decide whether a further hit,
 * a timeout or a late advert reward still counts. Single, local and online ends go through EndRun
 * and saveScore, whose scoreSaved_ flag stops a second credit; a trial end only shows its panel.
 * The timed parts are coroutines, so state they rely on may have changed by the time they resume.
 */
#include "core/GameControl.h"

#include <ctime>

#include "core/DATA.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "core/Sfx.h"
#include "platform/net/network_manager.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "platform/sdk/share.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/text.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"
#include "services/PlayGamesManager.h"
#include "world/CameraFollowBalance.h"
#include "world/Climber.h"
#include "world/PlayerControl.h"
#include "world/Platform.h"
#include "world/TriggerDetector.h"
#include "world/WindControl.h"

engine::Instance<GameControl> GameControl::inst;
// Static, so it outlives the component across a scene load: StartGame and Replay set it, the next
// scene's Start turns it into isPlaying, and Menu clears it.
engine::PerEngine<bool> GameControl::replaying;
engine::PerEngine<OnlineRunHooks> GameControl::onlineRun;

namespace {

// With no active scene the name is empty, which matches none of the scene names tested below.
std::string ActiveSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// Without a GameMode object the run counts as single-player.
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
    // Roughly a third each: 0.2 gives a plain floe, 0.5 a moving one, 0.9 a dropping one. The
    // bounds belong to the lower group, so exactly 0.33 is still plain.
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
    // The action looks up inst when the player confirms, not now, so it reaches whichever control
    // is alive then and does nothing if there is none.
    Notice::SetConfirmAction("backMenu", [] {
        if (GameControl* gc = GameControl::inst.get()) gc->Menu();
    });
    FirebaseManager* f = FirebaseManager::f.get();
    // The menu scene is logged and left before the player type is read, so isTwoPlayer keeps its
    // value there.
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
    // The two menu scenes have no run, so they get neither counters nor floes.
    if (scene != "Menu" && scene != "MenuBU") {
        ShowAll();
        NewPlatform(0, true);
    }
    isGameOver = false;
    // A replayed or trial run plays from its first frame; otherwise isPlaying stays false until
    // something else starts the run.
    isPlaying = replaying.get() || PlayerTypeNow() == GameMode::PlayerType::trial;
    isUserClickSecondLife = false;
    offerOpen_ = false;
    scoreSaved_ = false;
    // Every run starts with its one second life.
    prefs::SecurePrefs::SetBool("second_life", true);
    prefs::SecurePrefs::Save();
}

void GameControl::Update() {
    // Double score adds two per floe, so halving gets back to floes reached and keeps the
    // mountains' pace. With it on, the first move comes at score 16 (16 / 2 = 8) and the next at
    // 32.
    int s = haveDoubleScore ? score / 2 : score;
    // A loop, not an equality test: two floes reached in one frame may step over the mark.
    while (s >= mountainStep) {
        // The mark must rise on each pass, or the loop would not end. MoveMountain may do nothing,
        // but the mark is still used up.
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

// Needs both ranges and a main camera; otherwise the backdrop stays as it is.
void GameControl::MoveMountain() {
    if (Mountains.size() < 2 || !Mountains[0] || !Mountains[1]) return;
    render::Camera* camera = render::Camera::main();
    if (!camera) return;
    // Two screen widths from the left edge is one full width past the right edge, so the mountain
    // lands out of view ahead of the camera.
    float x = camera->ScreenToWorldPoint({2.f * static_cast<float>(render::Screen::width()), 0, 0}).x;
    // Uses the engine's shared random numbers, so backdrop choices do not disturb the seeded floe
    // streams. Whichever range is picked takes the first one's height.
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
    // fish is the displayed balance and currentFish the part saveScore credits; both take the
    // doubled amount. getFish counts pickups for the gem-floe rule in NewPlatform, so it grows by
    // one: a doubled fish adds 2, 2 and 1.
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

// Finds which pickup a floe template carries by building a throwaway copy once, then answers from
// pickupTypes_. The cache key is the name, so templates sharing a name share one answer.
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
            // Index 2 is the third child, where the gem floes keep their pickup. A template
            // without that child or without a TriggerDetector on it has no type.
            engine::Transform* third = probe->transform().GetChild(2);
            if (third)
                if (auto* pickup = third->gameObject()->GetComponent<TriggerDetector>())
                    type = static_cast<int>(pickup->itemType);
            engine::Destroy(probe);
        }
    }
    // An empty result is stored too, so a template without a pickup is not built again at the next
    // search.
    pickupTypes_[t.name] = type;
    return type;
}

// Searches platformUsed, so the caller must fill that first. Templates without a pickup never
// match, and the fallback 0 is a valid index as long as the array is not empty.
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
    // Keeps the position asked for, which stays the same even if the floe later moves. A copy that
    // could not be built is not listed.
    placements_.push_back({t.name, position});
    return go;
}

// Works in two stages: choose an array and an index by mode, score and fish count, then place the
// copy relative to the newest floe. The opening call takes its own path after the choice.
void GameControl::NewPlatform(float dist, bool first) {
    if (ActiveSceneName().find("Adventure") != std::string::npos) return;
    if (score > kWindAbove)
        if (WindControl* w = windControl.get()) w->StartTheWind();

    const std::vector<engine::Template>* chosen = &platforms;
    int index = 0;
    // Trial draws from the engine's shared random numbers. The other modes draw the floe kind and
    // index from this object's streams, which Reseed can restart.
    if (PlayerTypeNow() == GameMode::PlayerType::trial) {
        if (score > kSpecialFloesAbove) chosen = &SpecialChoice(engine::Random::value(), *this);
        index = engine::Random::Range(0, static_cast<int>(chosen->size()));
    } else {
        // Up to 0.7 gives an ordinary floe, about seven in ten; the rest carry a pickup. Above
        // score 14 an ordinary floe takes a second draw from the same stream, so adding or moving
        // a draw here shifts the later choices for a given seed.
        float d = randomReward.real();
        if (d <= 0.7f) {
            if (score > kSpecialFloesAbove) chosen = &SpecialChoice(randomReward.real(), *this);
            index = randomPlatformDetail.Int(0, static_cast<int>(chosen->size()));
        } else {
            chosen = &platformsGem;
            // Must come before the FindPlatform calls, which search platformUsed for the index.
            platformUsed = platformsGem;
            // The upper bound is excluded, so b is 3 or 4. With three fish since the last gem
            // floe, b = 3 picks a gem floe and restarts the count, while b = 4 picks a fish floe.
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
    // The opening floes are always plain, replacing the choice made above; the draws for that
    // choice have already been taken from the streams.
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
        // Both opening floes are measured from the start floe. With it at x = 0, dist 0 and dist_x
        // 4, they stand at x = 4 and x = 8.
        engine::Vector3 p = last->transform().position();
        int n = static_cast<int>(platforms.size());
        PlaceCopy(platforms[static_cast<size_t>(engine::Random::Range(0, n))], {p.x + dist + 4, p.y, p.z});
        engine::Vector3 second{p.x + dist + 4 + dist_x, p.y, p.z};
        engine::GameObject* go = PlaceCopy(platforms[static_cast<size_t>(engine::Random::Range(0, n))], second);
        if (go) {
            // The row continues from the second floe. If it could not be built, lastPlatform stays
            // the start floe.
            lastPlatform = go;
            lastOrigin_ = second;
        }
        return;
    }
    // Catches an empty array, for which no index is valid, before the element access below.
    if (chosen->empty() || index < 0 || index >= static_cast<int>(chosen->size())) {
        engine::LogError("GameControl.NewPlatform: the chosen platform array is empty");
        return;
    }
    // Measures from where the last floe was placed, not where it is now, since a moving floe may
    // have drifted. xorig is preferred, then the current position, and lastOrigin_ serves when the
    // floe itself is gone.
    engine::Vector3 q = lastOrigin_;
    if (last) {
        auto* p = last->GetComponent<Platform>();
        q = p && p->originRecorded() ? p->xorig : last->transform().position();
    }
    // A range from 4 up to but not including 5 leaves a gap of 4 m, so an origin at x = 8 puts the
    // next floe at x = 12.
    engine::Vector3 at{q.x + static_cast<float>(randomPlatformDistance.Int(kFloeGapMin, kFloeGapMaxExclusive)), q.y, q.z};
    // On a failed build lastPlatform and lastOrigin_ stay unchanged, so the next call measures
    // from the same floe.
    if (engine::GameObject* go = PlaceCopy((*chosen)[static_cast<size_t>(index)], at)) {
        lastPlatform = go;
        lastOrigin_ = at;
    }
}

void GameControl::JumpDown() {
    if (!isPlaying) return;
    // myPlayer is held as a plain component, so the cast checks that it can jump. A missing or
    // unsuitable player gives null and the press is dropped.
    if (auto* p = dynamic_cast<BotJumper*>(myPlayer.get())) p->BotJumpDown();
}

void GameControl::JumpUp() {
    if (!isPlaying) return;
    if (auto* p = dynamic_cast<BotJumper*>(myPlayer.get())) p->BotJumpUp();
}

void GameControl::InitRandSeed(int seed) {
    // The conversion wraps, so a negative seed is valid too: -1 becomes 4294967295.
    auto s = static_cast<uint32_t>(seed);
    // One seed goes to all the streams, replacing their separate starting seeds. To make a whole
    // run repeatable, call this before the first floe is drawn.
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
    // Set before the load so that the new scene's Start begins playing at once.
    replaying = true;
    engine::SceneManager::LoadScene("Test");
}

// ------------------------------------------------------------------ end of a run

namespace {

// The online session runs on this engine (the run coordinator's networking layer).
bool NetworkRunning() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    return nm && nm->IsListening();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

void CallHook(const std::function<void()>& hook, const char* name) {
    if (hook)
        hook();
    else
        engine::LogWarning(engine::Format("GameControl: no online run coordinator for {}", name));
}

// The red and the blue penguin of the run (either may be missing).
std::vector<engine::GameObject*> Penguins() {
    // Missing penguins are left out, so callers loop without null tests.
    std::vector<engine::GameObject*> out;
    if (PlayerControl* pc = PlayerControl::inst.get())
        for (engine::GameObject* go : {pc->r.get(), pc->b.get()})
            if (go) out.push_back(go);
    return out;
}

physics::Rigidbody2D* BodyOf(engine::GameObject* go) { return go ? go->GetComponent<physics::Rigidbody2D>() : nullptr; }

void MoveTo(engine::GameObject* go, engine::Vector3 p) {
    // Object and body are both set so that they agree at once; a penguin without a body moves by
    // its transform alone.
    go->transform().setPosition(p);
    if (physics::Rigidbody2D* rb = BodyOf(go)) rb->setPosition({p.x, p.y});
}

}  // namespace

void GameControl::GameOver() {
    GameMode::PlayerType type = PlayerTypeNow();
    // A hazard may hit twice, or a penguin drown during the offer: one end per run. (An online
    // peer logs every arrival of the run's end, then ignores the repeats.)
    if (type != GameMode::PlayerType::multiplayer && (isGameOver || offerOpen_)) return;
    engine::LogInfo("game over!");
    if (type == GameMode::PlayerType::trial) {
        isStarted = false;
        isPlaying = false;
        isGameOver = true;
        SetActive(trialGameOver, true);
        return;
    }
    if (type == GameMode::PlayerType::multiplayer) {
        if (isGameOver) return;
        CallHook(onlineRun.get().IsGameOver, "IsGameOver");
        saveScore();
        EndRun();
        return;
    }
    engine::LogInfo("Second life");
    GameMode* mode = GameMode::gameMode();
    bool adventure = mode && mode->gameType == GameMode::GameType::adventure;
    bool secondLife = prefs::SecurePrefs::GetBool("second_life");
    Ads* ads = Ads::ads.get();
    // The offer needs an unspent second life and an advert that is ready now, outside adventure
    // mode. If one condition fails, the run ends straight away.
    if (!adventure && secondLife && ads && ads->CheckRewardReady()) {
        // The run is suspended but not over: isGameOver stays false, which Revive requires.
        isPlaying = false;
        offerOpen_ = true;
        // Each offer gets its own serial, which its timeout compares when it wakes.
        StartCoroutine(Offer(++offerSerial_));
        StartCoroutine(Countdown());
        FreezePenguins();
        return;
    }
    const char* why = adventure || !secondLife ? "second life sudah dipakai" : "else ads tidak siap";
    if (ads) {
        ads->RequestBanner();
        ads->PrepareInter();
    }
    engine::LogInfo(why);
    EndRun();
    saveScore();
    prefs::SecurePrefs::SetBool("second_life", false);
    prefs::SecurePrefs::Save();
    FreezePenguins();
}

// The run is over on this peer: the game-over panel instead of the pause button.
void GameControl::EndRun() {
    isStarted = false;
    isPlaying = false;
    // From here single, local and trial runs ignore further GameOver calls, and Revive refuses a
    // late reward.
    isGameOver = true;
    SetActive(gameOver, true);
    SetActive(btnPause, false);
}

void GameControl::FreezePenguins() {
    for (engine::GameObject* go : Penguins())
        if (physics::Rigidbody2D* rb = BodyOf(go)) {
            rb->setBodyType(physics::RigidbodyType2D::Kinematic);
            // Adds the height lock to the constraints already set, so an existing rotation lock
            // stays in force.
            rb->setConstraints(rb->constraints() | physics::RigidbodyConstraints2D::FreezePositionY);
        }
}

engine::Routine GameControl::Offer(uint64_t serial) {
    // The icon swells to 1.1 times its scale and back, half a second each way, without an end of
    // its own.
    SetActive(panelSecondLife, true);
    if (engine::GameObject* panel = panelSecondLife.get())
        if (engine::Transform* icon = panel->transform().Find("Panel/icon"))
            tween::DOScale(icon, icon->localScale() * kPulseScale, kPulseSeconds)
                .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
    co_await engine::WaitForSeconds(kOfferSeconds);
    // Taken, declined or replaced by a later offer: the timeout has nothing left to end.
    if (!offerOpen_ || serial != offerSerial_) co_return;
    // Closed before the run is ended, so a decline click or advert reward that comes later finds
    // no offer to act on.
    offerOpen_ = false;
    saveScore();
    EndRun();
    SetActive(panelSecondLife, false);
    if (Ads* ads = Ads::ads.get()) ads->PrepareInter();
}

// Only writes the number, 5 down to 0; Offer's own wait decides when the offer ends. It keeps
// counting after an answer, which has no effect on the run.
engine::Routine GameControl::Countdown() {
    ui::Text* text = nullptr;
    if (engine::GameObject* panel = panelSecondLife.get())
        if (engine::Transform* desc = panel->transform().Find("Panel/desc1")) text = desc->gameObject()->GetComponent<ui::Text>();
    // The label is looked up again through the reference on each write, because it may be
    // destroyed during the waits.
    engine::Ref<ui::Text> shown(text);
    auto show = [&shown](const std::string& t) {
        if (ui::Text* x = shown.get()) x->setText(t);
    };
    show(std::to_string(static_cast<int>(kOfferSeconds)));
    for (int t = static_cast<int>(kOfferSeconds); t > 0; --t) {
        show(std::to_string(t));
        co_await engine::WaitForSeconds(1);
    }
    show("0");
}

void GameControl::GetSecondLife() {
    Ads* ads = Ads::ads.get();
    if (!ads || !ads->CheckRewardReady()) return;
    // The panel is hidden once the offer closed; a stray click then shows no advert.
    if (!offerOpen_) return;
    ads->SetAdPlacement("second_life");
    // The reward may arrive after the scene has gone, so the callback holds a reference it can
    // test, not a bare this.
    engine::Ref<GameControl> self(this);
    ads->ShowRewardedAd([self] {
        if (GameControl* gc = self.get()) gc->Revive();
    });
}

void GameControl::Revive() {
    // A reward that comes after the run ended (declined or timed out meanwhile) changes nothing.
    if (!offerOpen_ || isGameOver) {
        engine::LogInfo("second life reward after the offer closed; ignored");
        return;
    }
    // Cleared first, so Offer's timeout returns without ending the run and a repeated reward is
    // ignored.
    offerOpen_ = false;
    prefs::SecurePrefs::SetFloat("TimeAds", prefs::PlayerPrefs::GetFloat("TimeAds", 0) - kReviveAdsCredit);
    prefs::SecurePrefs::Save();
    isUserClickSecondLife = true;
    if (FirebaseManager* f = FirebaseManager::f.get()) f->Second_Ads();
    SetActive(panelSecondLife, false);
    isPlaying = true;
    engine::LogInfo("Set position here");

    PlayerControl* pc = PlayerControl::inst.get();
    engine::GameObject* red = pc ? pc->r.get() : nullptr;
    engine::GameObject* blue = pc ? pc->b.get() : nullptr;
    // Read before anything moves, because the floe, the camera and both penguins are placed from
    // it. With redX = 20, the floe and camera go to x = 20, red to 18.5 and blue to 20. Without a
    // red penguin it is 0.
    float redX = red ? red->transform().position().x : 0;
    if (platformStarter) {
        if (engine::GameObject* extra = engine::Instantiate(platformStarter)) {
            extra->setName("PLATFORMTAMBAHAN");
            engine::Vector3 p = extra->transform().position();
            // The extra floe keeps its template's height and depth. It does not become
            // lastPlatform, so the row goes on from its newest floe.
            extra->transform().setPosition({redX, p.y, p.z});
        }
    } else {
        engine::LogError("GameControl.Revive: no revive platform template in this scene");
    }
    if (engine::GameObject* c = cam.get()) {
        if (auto* follow = c->GetComponent<CameraFollowBalance>()) {
            follow->isLocked = false;
            follow->c = redX;
        }
        c->transform().setPosition({redX, c->transform().position().y, -10});
    }
    // Replaces the whole constraint set, which lifts the height lock from FreezePenguins; with
    // that lock left on, the penguins could not fall onto the floe.
    for (engine::GameObject* go : Penguins())
        if (physics::Rigidbody2D* rb = BodyOf(go)) rb->setConstraints(physics::RigidbodyConstraints2D::FreezeRotation);
    float newRedX = redX - kReviveShift;
    if (red) MoveTo(red, {newRedX, kReviveHeight, 0});
    if (blue) MoveTo(blue, {newRedX + kReviveShift, kReviveHeight, 0});  // the red one's former x
    // Static bodies hold the penguins in place until SettleRevived lets them fall.
    for (engine::GameObject* go : Penguins())
        if (physics::Rigidbody2D* rb = BodyOf(go)) rb->setBodyType(physics::RigidbodyType2D::Static);
    StartCoroutine(SettleRevived());
}

engine::Routine GameControl::SettleRevived() {
    // Waits in real time, so a slowed or stopped game clock does not hold the penguins up.
    co_await engine::WaitForSecondsRealtime(kReviveSettleSeconds);
    for (engine::GameObject* go : Penguins()) {
        if (physics::Rigidbody2D* rb = BodyOf(go)) {
            rb->setBodyType(physics::RigidbodyType2D::Dynamic);
            rb->setMass(kReviveMass);
        }
        if (auto* cl = go->GetComponent<Climber>()) {
            cl->m_Grounded = true;
            cl->swimming = false;
            cl->jumping = false;
            // The drowning loss cleared it; without it the revived run could never end by water.
            cl->isAlive = true;
        }
    }
    // The second life is spent here, so the next GameOver skips the offer and ends the run for
    // good.
    prefs::SecurePrefs::SetBool("second_life", false);
    prefs::SecurePrefs::Save();
    replaying = true;
}

// Ends the run in the same steps as the timeout in Offer; a change to one belongs in the other.
void GameControl::ClosePanelSecond() {
    if (!offerOpen_) return;
    offerOpen_ = false;
    saveScore();
    EndRun();
    SetActive(panelSecondLife, false);
    if (Ads* ads = Ads::ads.get()) ads->PrepareInter();
}

void GameControl::saveScore() {
    if (scoreSaved_) return;
    // Set before any work, so a second call returns at once and the pickups are credited once.
    scoreSaved_ = true;
    if (PlayGamesManager* pg = PlayGamesManager::Instance.get())
        if (pg->loginPlaygames) pg->SubmitScore(score);
    std::string scene = ActiveSceneName();
    // Stays the run's own score in scenes that keep no best.
    int best = score;
    // Stores the last score always and the best only when beaten. With a best of 25, a score of 30
    // makes both 30, while a score of 20 leaves the best at 25.
    auto keep = [&](const char* lastKey, const char* bestKey) {
        prefs::PlayerPrefs::SetInt(lastKey, score);
        if (score > prefs::PlayerPrefs::GetInt(bestKey)) prefs::PlayerPrefs::SetInt(bestKey, score);
        best = prefs::PlayerPrefs::GetInt(bestKey);
    };
    if (scene == "Endless") keep("lastScore", "bestScore");
    else if (scene == "Windy") keep("lastScore2", "bestScore2");
    DATA* data = DATA::instance.get();
    // An online run is also compared with the save record's entry for this scene, and that result
    // goes on the panel. With 40 stored, a score of 35 shows 40 as best and writes nothing.
    if (NetworkRunning()) {
        engine::LogInfo("Masuk Bloggg");
        std::string key = scene == "Multiplayer" ? "Multiplayer" : scene;
        if (scene != "Multiplayer") engine::LogInfo(scene);
        if (data) {
            if (ScoreMultiplayer* entry = data->GetScoreMultiplayer(key)) {
                if (score > entry->score) {
                    data->SetScoreMultiplayer(key, score);
                    best = score;
                } else {
                    best = entry->score;
                }
            } else {
                data->SetScoreMultiplayer(key, score);
            }
        }
    }
    Show(txtScoreGameover, score);
    Show(bestScoreGameover, best);
    if (data) {
        // Credits the run's own pickups, not the displayed totals, which already include the old
        // balance: with 100 fish before and 7 caught, the display says 107 and 7 are added.
        data->TambahGem(currentGem);
        data->TambahFish(currentFish);
        data->Save();
    } else {
        engine::LogError("GameControl.saveScore: no save record; the run's pickups are not credited");
    }
}

void GameControl::Restart() {
    isStarted = false;
    replaying = true;
    // Online, isPlaying and isGameOver both end up false: the run is neither playing nor over
    // until something starts it.
    bool online = PlayerTypeNow() == GameMode::PlayerType::multiplayer;
    isPlaying = !online;
    isGameOver = !online;
    // The replayed online run is a new run: it saves again when it ends.
    offerOpen_ = false;
    scoreSaved_ = false;
    SetActive(gameOver, false);
    SetActive(btnPause, true);
    Play(0);
}

void GameControl::Replay() {
    // Set before either path: offline, the reloaded scene's Start reads it and begins playing at
    // once.
    replaying = true;
    if (NetworkRunning()) {
        CallHook(onlineRun.get().Restart, "Restart");
        return;
    }
    engine::SceneManager::LoadScene(ActiveSceneName());
}

void GameControl::Menu() {
    // Without this, the next scene's Start would take the visit for a replay and set isPlaying.
    replaying = false;
    if (NetworkRunning()) {
        CallHook(onlineRun.get().MainMenu, "MainMenu");
        return;
    }
    Play(0);
    std::string scene = ActiveSceneName();
    if (scene == "Multiplayer")
        if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
    // If the type stayed at trial, PlayerTypeNow would go on treating later scenes as trial runs.
    if (scene == "Trial")
        if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::single;
    engine::SceneManager::LoadScene("Menu");
}

void GameControl::HCAds(const std::string& id) {
    // The id is appended straight after the question mark, so the caller's text must include the
    // parameter name as well as its value.
    engine::Engine::Current().Service<sdk::UrlOpener>().OpenURL("market://details?" + id);
}

void GameControl::Share() { StartCoroutine(ShareRoutine()); }

engine::Routine GameControl::ShareRoutine() {
    // Waits until the frame is fully drawn, so the capture shows a finished picture.
    co_await engine::WaitForEndOfFrame();
    engine::Engine& eng = engine::Engine::Current();
    std::shared_ptr<render::Image> frame = eng.Service<render::Renderer>().CaptureFrame();
    if (!frame) {
        engine::LogError("GameControl.Share: no frame to capture");
        co_return;
    }
    // The share picture is opaque: the frame's colours without its alpha.
    for (size_t i = 3; i < frame->byteSize(); i += 4) frame->data()[i] = 255;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    // Gives names such as 2026-12-30-010203.png, 21 characters, which fit the buffer with the end
    // mark. Two shares within the same second use the same file name.
    std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S.png", &local);
    std::filesystem::path path = eng.dataDir() / name;
    // If the file cannot be written, the share sheet is not opened and lastSharePath_ keeps the
    // previous picture's path.
    if (!render::SavePng(*frame, path)) co_return;
    lastSharePath_ = path.string();
    sdk::ShareRequest request;
    request.filePath = "file://" + lastSharePath_;
    // The two are joined as they stand, so body must end with its own space.
    request.text = body + storeLink;
    request.subject = subject;
    request.mimeType = "image/png";
    eng.Service<sdk::ShareSheet>().Share(request);
}
