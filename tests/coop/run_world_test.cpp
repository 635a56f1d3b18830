// One world on both screens: whichever online run scene the host picks, both peers start the
// run and show the same sky, the same floes with the same looks and the same wind, although
// their shared generators stood at different places before the seed arrived, and a gliding
// floe stands in the same place on both although their game clocks differ. The players' names
// read over the penguins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/GameMode.h"
#include "core/Loader.h"
#include "platform/engine/random.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "tests/coop/run_fixture.h"
#include "scenes/adventure_levels.h"
#include "world/Crocodile.h"
#include "world/Platform.h"
#include "world/TrapBall.h"
#include "world/RandomFloe.h"
#include "world/ScrollBG.h"
#include "world/Spider.h"
#include "world/WindControl.h"

namespace run_test {
namespace {

struct SceneCase {
    const char* scene;
    GameMode::GameType type;
};

class WorldTest : public RunTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    // What a player sees of the world, keyed by object and place: the floes' shown looks, the
    // pictures drawn for the sky, and the wind's first force.
    static std::map<std::string, std::string> Looks(RunPeer& p) {
        return p.In([] {
            std::map<std::string, std::string> out;
            auto key = [](engine::GameObject* go) {
                engine::Vector3 at = go->transform().position();
                char where[48];
                std::snprintf(where, sizeof where, " @%.2f,%.2f", at.x, at.y);
                return go->path() + where;
            };
            for (RandomFloe* f : engine::FindObjectsOfType<RandomFloe>()) {
                std::string shown;
                for (int i = 0; i < f->transform().childCount(); ++i)
                    if (f->transform().GetChild(i)->gameObject()->activeSelf()) shown += std::to_string(i);
                out[key(f->gameObject())] = shown;
            }
            for (ScrollBG* s : engine::FindObjectsOfType<ScrollBG>()) {
                auto* r = s->gameObject()->GetComponent<render::SpriteRenderer>();
                out[key(s->gameObject())] = r && r->sprite() ? r->sprite()->name : "";
            }
            for (WindControl* w : engine::FindObjectsOfType<WindControl>())
                out["wind"] = std::to_string(w->windForce);
            return out;
        });
    }
};

TEST_P(WorldTest, BothPeersStartTheRunAndShowTheSameWorld) {
    // The host has been up for a while; the guest's generator has drawn other things.
    for (int i = 0; i < 437; ++i) host.engine.Step(dt);
    Connect();
    host.In([] { engine::Random::InitState(11); });
    guest.In([] { engine::Random::InitState(12); });

    ASSERT_TRUE(host.In([&] { return Loader::LoadNetworkScene(GetParam().scene); }));
    ASSERT_TRUE(StepUntil([&] {
        for (RunPeer* p : {&host, &guest})
            if (p->SceneName() != GetParam().scene || !p->PenguinOf(0) || !p->PenguinOf(1)) return false;
        return true;
    })) << "both penguins handed over on both peers";
    RunUntilStarted();
    for (RunPeer* p : {&host, &guest})
        EXPECT_EQ(p->In([] { return GameMode::gameMode()->gameType; }), GetParam().type) << p->label;

    auto hostLooks = Looks(host);
    EXPECT_GE(hostLooks.size(), 4u);  // the sky, the start ice, the first two floes
    EXPECT_EQ(hostLooks, Looks(guest));

    // Each player's name reads over its penguin: a line of at least 16 px on the 960 px screen.
    for (RunPeer* p : {&host, &guest})
        for (uint64_t who : {0u, 1u})
            p->In([&] {
                render::TextMesh* label = p->PenguinOf(who)->txtName.get();
                ASSERT_NE(label, nullptr);
                EXPECT_FALSE(label->text().empty());
                float lineMetres = static_cast<float>(label->fontSize()) * label->characterSize() / 10;
                float pixelsPerMetre = 960.f / (2 * render::Camera::main()->orthographicSize());
                EXPECT_GE(lineMetres * pixelsPerMetre, 16.f) << p->label << " " << who;
            });

    // A gliding floe placed alike on both peers glides alike.
    for (RunPeer* p : {&host, &guest})
        p->In([&] {
            engine::GameObject* floe = engine::Instantiate(p->engine.GetTemplate("MovingFloe"), {30, 0, 0},
                                                           engine::Quaternion::identity());
            floe->setName("Glider");
            floe->GetComponent<Platform>()->RecordOrigin({30, 0, 0});
        });
    auto gliderX = [](RunPeer& p) {
        return p.In([] { return engine::GameObject::Find("Glider")->transform().position().x; });
    };
    for (int second = 0; second < 3; ++second) {
        StepSeconds(1.3);
        EXPECT_NEAR(gliderX(host), gliderX(guest), 0.1f) << "after " << second + 1 << " steps";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, WorldTest,
                         ::testing::Values(SceneCase{"Multiplayer", GameMode::GameType::endless},
                                           SceneCase{"Versus", GameMode::GameType::versus}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// An online adventure: both peers run their own copy of each looping hazard; built moments apart
// (a guest's scene load comes later), the two copies still move in step.
TEST_F(RunTest, ASpiderOfAnOnlineAdventureBuiltLaterOnTheGuestMovesInStepWithTheHosts) {
    RegisterOnlineLevels({"SnowAdventure1"});
    Connect();
    LoadLevel("SnowAdventure1");
    auto place = [](RunPeer& p) {
        p.In([] {
            engine::GameObject* go = engine::GameObject::Create("Spider");
            go->transform().setPosition({12, 4, 0});
            go->AddComponent<Spider>();
        });
    };
    auto spiderY = [](RunPeer& p) {
        return p.In([] { return engine::GameObject::Find("Spider")->transform().position().y; });
    };
    place(host);
    StepSeconds(0.7);
    place(guest);
    float lowest = 4;
    for (int i = 0; i < 30; ++i) {
        StepSeconds(0.4);
        lowest = std::min(lowest, spiderY(host));
        ASSERT_NEAR(spiderY(host), spiderY(guest), 0.15f) << "at sample " << i;
    }
    EXPECT_LT(lowest, 0) << "the spider dropped";
}


// An online adventure level as the game builds it: while the pair waits at the start, the
// level's gliding floes, its other floes and its crocodile, trap ball and spider stand in the
// same places on both screens, second after second.
class OnlineLevelTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        for (RunPeer* p : {&host, &guest})
            p->In([&] {
                scenes::RegisterAdventureLevels(p->engine);
                auto* holder = engine::GameObject::Create("GameMode");
                engine::DontDestroyOnLoad(holder);
                holder->AddComponent<GameMode>()->playerType = GameMode::PlayerType::multiplayer;
            });
    }
    // Every floe and hazard of the level in the order it was built, with where it stands.
    static std::vector<std::pair<std::string, engine::Vector3>> World(RunPeer& p) {
        return p.In([] {
            std::vector<std::pair<std::string, engine::Vector3>> out;
            auto add = [&](engine::GameObject* go) { out.emplace_back(go->name(), go->transform().position()); };
            for (engine::GameObject* f : engine::GameObject::FindGameObjectsWithTag("platform")) add(f);
            for (Crocodile* c : engine::FindObjectsOfType<Crocodile>()) add(c->gameObject());
            for (TrapBall* t : engine::FindObjectsOfType<TrapBall>()) add(t->gameObject());
            for (Spider* s : engine::FindObjectsOfType<Spider>()) add(s->gameObject());
            return out;
        });
    }
};

TEST_F(OnlineLevelTest, ShowsTheSameFloesAndHazardsOnBothScreens) {
    // The host's game has run a while longer (it waited in the lobby): the peers' game clocks differ.
    host.In([&] {
        for (int i = 0; i < 100; ++i) host.engine.Step(dt);
    });
    Connect();
    // The last forest level: two gliding floes, sinking and fragile floes and all three loops.
    LoadLevel("Adventure12");
    RunUntilStarted();
    auto gliders = host.In([] {
        int n = 0;
        for (Platform* f : engine::FindObjectsOfType<Platform>()) n += f->moveRange > 0;
        return n;
    });
    EXPECT_EQ(gliders, 2);
    float glided = 0;
    std::vector<std::pair<std::string, engine::Vector3>> first = World(host);
    for (int sample = 0; sample < 8; ++sample) {
        StepSeconds(0.9);
        auto a = World(host), b = World(guest);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), first.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << a[i].first << " #" << i << " at sample " << sample);
            EXPECT_EQ(a[i].first, b[i].first);
            EXPECT_NEAR(a[i].second.x, b[i].second.x, 0.15f);
            EXPECT_NEAR(a[i].second.y, b[i].second.y, 0.15f);
            glided = std::max(glided, std::fabs(a[i].second.x - first[i].second.x));
        }
    }
    EXPECT_GT(glided, 1.f) << "the gliding floes moved while compared";
}

}  // namespace
}  // namespace run_test
