// A bot plays the first forest level through the whole game: boot, the level scene as the
// level select opens it, then one press per jump with the classic control. Each jump's hold
// comes from the tuned jump's reach (the headless jump simulation's measurements): the rear
// penguin aims at the centre of the next floe ahead of the one it stands on. The run must
// reach the lift, ride it up, store level 1 and move on to the second level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/game.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "world/Climber.h"
#include "world/LiftPlatform.h"
#include "world/Platform.h"
#include "world/PlayerControl.h"

namespace {

using engine::GameObject;

constexpr double kDt = 1.0 / 60;
constexpr engine::Vector2 kPressAt{270, 760};

// Release factor -> metres from the start to where the penguin comes to rest (tuned jump).
constexpr float kReach[][2] = {{0.4f, 1.2f}, {0.5f, 1.95f}, {0.6f, 2.79f}, {0.7f, 3.83f}, {0.8f, 5.03f}, {1.0f, 7.94f}};

float FactorFor(float distance) {
    constexpr int n = sizeof kReach / sizeof kReach[0];
    if (distance <= kReach[0][1]) return kReach[0][0];
    for (int i = 0; i + 1 < n; ++i)
        if (distance <= kReach[i + 1][1]) {
            float t = (distance - kReach[i][1]) / (kReach[i + 1][1] - kReach[i][1]);
            return kReach[i][0] + t * (kReach[i + 1][0] - kReach[i][0]);
        }
    return 1;
}

struct Floe {
    float x, half;
    Platform* platform;
    // Centre (m) `ahead` seconds from now: a gliding floe follows its ping-pong.
    float XAt(float ahead) const {
        if (!platform || platform->moveRange <= 0) return x;
        float t = platform->timer * static_cast<float>(engine::Time::time() + ahead);
        return platform->xorig.x + Platform::GlideOffset(t, platform->moveRange);
    }
};

std::vector<Floe> Floes() {
    std::vector<Floe> out;
    for (GameObject* p : GameObject::FindGameObjectsWithTag("platform")) {
        engine::Transform* head = nullptr;
        for (engine::Transform* c : p->transform().children())
            if (c->gameObject()->name() == "Head") head = c;
        if (!head) continue;
        auto* box = head->gameObject()->GetComponent<physics::BoxCollider2D>();
        out.push_back({head->position().x, box ? box->size().x / 2 : 1.5f, Platform::Of(head->gameObject())});
    }
    std::sort(out.begin(), out.end(), [](const Floe& a, const Floe& b) { return a.x < b.x; });
    return out;
}

struct BotResult {
    bool arrived = false, gameOver = false;
    int jumps = 0;
    std::string scene;
    int storedLevel = -1;
};

class AdventureBot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("snowvault-adventure-bot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 3;
        game = std::make_unique<app::Game>(o);
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }

    BotResult Play(const std::string& scene, double maxSeconds) {
        engine::Engine& eng = game->engine();
        engine::Engine::Scope scope(eng);
        eng.Step(kDt);
        auto* holder = GameObject::Create("GameMode");
        engine::DontDestroyOnLoad(holder);
        auto* mode = holder->AddComponent<GameMode>();
        mode->gameType = GameMode::GameType::adventure;
        mode->playerType = GameMode::PlayerType::single;
        GameControl::replaying = true;
        eng.LoadSceneNow(scene);
        BotResult r;
        int steady = 0, releaseAt = -1;
        for (int frame = 0; frame < maxSeconds / kDt; ++frame) {
            eng.Step(kDt);
            engine::Scene* active = eng.activeScene();
            r.scene = active ? active->name() : "";
            if (r.scene != scene) break;
            GameControl* gc = GameControl::inst.get();
            PlayerControl* pc = PlayerControl::inst.get();
            LiftPlatform* lift = engine::FindObjectOfType<LiftPlatform>();
            if (!gc || !pc || !pc->cl_b || !pc->cl_r) continue;
            r.gameOver = r.gameOver || gc->isGameOver;
            if (lift) r.arrived = r.arrived || lift->atTarget;
            if (r.gameOver) break;
            if (releaseAt >= 0) {
                if (frame >= releaseAt) {
                    input::Input::Current().QueueEvent(input::InputEvent::PointerUp(kPressAt));
                    releaseAt = -1;
                    steady = 0;
                }
                continue;
            }
            if (lift && lift->RiderCount() >= 2) continue;  // riding up: nothing to do
            auto still = [](Climber* c) {
                auto* rb = c->gameObject()->GetComponent<physics::Rigidbody2D>();
                return c->currentState == PenguinState::GROUNDED && c->m_Grounded && std::fabs(rb->velocity().y) < 0.6f;
            };
            // Both stand still, or one stands and the other swims: the one standing pulls it out.
            bool b = still(pc->cl_b.get()), red = still(pc->cl_r.get());
            bool swimming = pc->cl_b->currentState == PenguinState::IN_WATER || pc->cl_r->currentState == PenguinState::IN_WATER;
            steady = (b && red) || ((b || red) && swimming) ? steady + 1 : 0;
            if (steady < 6) continue;
            int who = pc->ChooseClassicCharacter();
            if (who == 0) continue;
            float rearX = pc->Penguin(who)->transform().position().x;
            std::vector<Floe> floes = Floes();
            const Floe* own = nullptr;
            for (const Floe& f : floes)
                if (std::fabs(rearX - f.x) <= f.half + 0.2f) own = &f;
            if (!own) continue;
            const Floe* target = nullptr;
            for (const Floe& f : floes)
                if (f.x > own->x + 0.5f) {
                    target = &f;
                    break;
                }
            if (!target) continue;
            // Aim where the floe will be at the landing: the hold and a flight of 0.4 + f s.
            float f = FactorFor(target->x - rearX);
            for (int k = 0; k < 3; ++k) {
                float holdS = (f - 0.1f) / 0.9f * pc->maxChargeTime;
                f = FactorFor(target->XAt(holdS + 0.4f + f) - rearX);
            }
            int hold = static_cast<int>(std::lround((f - 0.1f) / 0.9f * pc->maxChargeTime / kDt));
            input::Input::Current().QueueEvent(input::InputEvent::PointerDown(kPressAt));
            releaseAt = frame + 1 + std::max(hold, 1);
            ++r.jumps;
        }
        if (DATA* d = DATA::instance.get()) r.storedLevel = d->GetLevel();
        return r;
    }

    std::filesystem::path dir;
    std::unique_ptr<app::Game> game;
    std::vector<std::string> errors;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(AdventureBot, PlaysTheFirstForestLevelToItsLiftAndMovesOn) {
    BotResult r = Play("Adventure1", 120);
    EXPECT_FALSE(r.gameOver);
    EXPECT_TRUE(r.arrived) << "jumps " << r.jumps;
    EXPECT_EQ(r.scene, "Adventure2");
    EXPECT_EQ(r.storedLevel, 1);
    EXPECT_GE(r.jumps, 12);  // six floes and the lift, a jump each for both penguins
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace

namespace {

// The levels of plain floes, where the bot's aim alone decides: each is played to its lift and
// hands over to the next level of its world.
struct PlainLevel {
    const char* scene;
    const char* next;
    int floes;  // floes ahead of the start, the lift included
};

class PlainLevels : public AdventureBot, public ::testing::WithParamInterface<PlainLevel> {};

TEST_P(PlainLevels, AreWonWithOneJumpPerPenguinAndFloe) {
    const PlainLevel& c = GetParam();
    BotResult r = Play(c.scene, 120);
    EXPECT_FALSE(r.gameOver);
    EXPECT_TRUE(r.arrived);
    EXPECT_EQ(r.scene, c.next);
    EXPECT_EQ(r.jumps, 2 * c.floes);
}

INSTANTIATE_TEST_SUITE_P(Worlds, PlainLevels,
                         ::testing::Values(PlainLevel{"Adventure2", "Adventure3", 7},
                                           PlainLevel{"Adventure3", "Adventure4", 8},
                                           PlainLevel{"AdventureLava1", "AdventureLava2", 5},
                                           PlainLevel{"AdventureLava2", "AdventureLava3", 6},
                                           PlainLevel{"AdventureLava3", "AdventureLava4", 7}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
