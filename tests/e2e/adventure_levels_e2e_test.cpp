// Every adventure level can be won as a player plays it, and not by a frame-exact input: the
// inputs the solver found (fixtures/adventure_levels.txt; each hold was kept only when 3 frames
// shorter and longer landed alike) open the level from the menu, win it and still win with
// every press and release 3 frames later or earlier; the game binary plays the same script on
// to the next level. The menu's level panels lock what the save has not opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "adventure_run.h"
#include "run_support.h"
#include "app/game.h"
#include "app/loops.h"
#include "core/SaveData.h"
#include "platform/ui/button.h"

namespace adventure_e2e {
namespace {

std::filesystem::path Scratch(const std::string& what) {
    return std::filesystem::temp_directory_path() / ("snowvault-adventure-e2e-" + std::to_string(::getpid()) + "-" + what);
}

const std::map<std::string, std::vector<Jump>>& Solutions() {
    static const std::map<std::string, std::vector<Jump>> all = [] {
        std::map<std::string, std::vector<Jump>> m;
        for (auto& [scene, jumps] : ReadSolutions(std::filesystem::path(SNOWVAULT_E2E_FIXTURES) / "adventure_levels.txt"))
            m[scene] = jumps;
        return m;
    }();
    return all;
}

// The levels with found inputs, forest first.
std::vector<LevelId> SolvedLevels() {
    std::vector<LevelId> out;
    for (bool lava : {false, true})
        for (int n = 1; n <= 12; ++n)
            if (Solutions().count(LevelId{lava, n}.Scene())) out.push_back({lava, n});
    return out;
}

class Level : public ::testing::TestWithParam<LevelId> {
protected:
    const std::vector<Jump>* Plan() const {
        auto it = Solutions().find(GetParam().Scene());
        return it == Solutions().end() ? nullptr : &it->second;
    }
};

TEST_P(Level, IsWonWithEveryPressAndReleaseThreeFramesLateOrEarly) {
    const std::vector<Jump>* plan = Plan();
    ASSERT_TRUE(plan) << "no found inputs for " << GetParam().Scene();
    struct Shift {
        long press, release;
    };
    // As found, every press and release 3 frames later, and 3 frames earlier.
    const Shift shifts[] = {{0, 0}, {3, 3}, {-3, -3}};
    LevelRun runs[std::size(shifts)];
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 3; ++t)
        pool.emplace_back([&, t] {
            for (size_t k; (k = next++) < std::size(shifts);) {
                auto jumps = Shifted(*plan, shifts[k].press, shifts[k].release);
                runs[k] = PlayLevel(Scratch(GetParam().Scene() + "-" + std::to_string(t)), GetParam(), jumps,
                                    FramesFor(jumps));
            }
        });
    for (auto& th : pool) th.join();
    for (size_t k = 0; k < std::size(shifts); ++k) {
        SCOPED_TRACE(::testing::Message() << "presses " << shifts[k].press << ", releases " << shifts[k].release);
        EXPECT_TRUE(runs[k].won);
        EXPECT_FALSE(runs[k].lost);
    }
}

TEST_P(Level, TheGameBinaryPlaysTheFoundInputsOnToTheNextLevel) {
    const std::vector<Jump>* plan = Plan();
    ASSERT_TRUE(plan);
    const LevelId& level = GetParam();
    std::filesystem::path dir = Scratch(level.Scene() + "-binary");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << ScriptText(level, *plan);
    WriteSave(dir / "data", level);
    // The lift's arrival, the finish panel's 2 s and the next scene's load.
    long frames = FramesFor(*plan) + 240;
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + SNOWVAULT_GAME_BINARY +
                      "' --headless --data-dir '" + (dir / "data").string() + "' --seed " + std::to_string(kSeed) +
                      " --frames " + std::to_string(frames) + " --script '" + (dir / "script.txt").string() +
                      "' --dump '" + (dir / "dump.json").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream dump(dir / "dump.json");
    nlohmann::json j = nlohmann::json::parse(dump, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], level.Next());
    std::stringstream saved;
    saved << std::ifstream(dir / "data" / "fdl").rdbuf();
    std::optional<SaveData> record = SaveData::FromJson(saved.str());
    ASSERT_TRUE(record);
    EXPECT_EQ(level.lava ? record->AdventureLava : record->AdventureNew, level.number);
    std::filesystem::remove_all(dir);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Level);
INSTANTIATE_TEST_SUITE_P(Worlds, Level, ::testing::ValuesIn(SolvedLevels()),
                         [](const auto& info) { return info.param.Scene(); });

// The menu's level panels from a save record: which buttons open, and where a click leads.
struct LockCase {
    const char* name;
    bool lava;
    int storedForest, storedLava;
    int open;           // levels open in the world's panel
    int click;          // the level button clicked
    const char* scene;  // where the click leads
};

class MenuLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(MenuLocks, OpenOnlyTheLevelsTheSaveRecordAllows) {
    const LockCase& c = GetParam();
    std::filesystem::path dir = Scratch(std::string("locks-") + c.name);
    app::Options o = e2e_support::HeadlessRun(dir, MenuClicks(c.lava, c.click, kClickFrame + 60), kClickFrame + 200, kSeed);
    if (c.storedForest >= 0) WriteSave(dir / "data", c.storedForest, c.storedLava);
    app::Game game(o);
    auto sink = game.engine().AddLogSink([](engine::LogLevel, const std::string&) {});
    ASSERT_TRUE(game.Start());
    std::vector<bool> interactable;
    long frame = 0;
    game.engine().AddHook(engine::HookPhase::EndFrame, [&] {
        if (++frame != kClickFrame + 30) return;
        for (int n = 1; n <= 12; ++n) {
            engine::GameObject* b = engine::GameObject::Find(LevelButton(c.lava, n));
            auto* button = b ? b->GetComponent<ui::Button>() : nullptr;
            interactable.push_back(button && button->interactable());
        }
    }, 1000);
    app::RunHeadless(game, o);
    ASSERT_EQ(interactable.size(), 12u);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(interactable[static_cast<size_t>(n - 1)], n <= c.open) << "level " << n;
    engine::Engine::Scope scope(game.engine());
    engine::Scene* s = game.engine().activeScene();
    EXPECT_EQ(s ? s->name() : "", c.scene);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Records, MenuLocks,
    ::testing::Values(LockCase{"freshSaveLastLevel", false, -1, 0, 1, 12, "Menu"},
                      LockCase{"freshSaveFirstLevel", false, -1, 0, 1, 1, "Adventure1"},
                      LockCase{"fiveDone", false, 5, 0, 6, 6, "Adventure6"},
                      LockCase{"fiveDoneSeventh", false, 5, 0, 6, 7, "Menu"},
                      LockCase{"elevenDone", false, 11, 0, 12, 12, "Adventure12"},
                      LockCase{"lavaFresh", true, 12, 0, 1, 2, "Menu"},
                      LockCase{"lavaThreeDone", true, 12, 3, 4, 4, "AdventureLava4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adventure_e2e
