// The game killed with SIGKILL at random moments while it saves (name changes, skin purchases,
// exchanges) leaves a readable, complete save file and preference files every time, and the next
// launch boots from them. SNOWVAULT_KILLS sets the number of kills (bench/run asks for 1,000).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "core/SaveData.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/secure_store.h"
#include "tests/e2e/relaunch.h"

namespace {

using relaunch::ReadAll;

// Saves back to back: name changes in the menu, every skin bought in the shop, then exchanges.
std::string SavingScript(std::set<std::string>& names) {
    std::ostringstream s;
    long f = 214;
    for (int i = 0; i < 24; ++i, f += 24) {
        std::string name = "K" + std::to_string(i);
        names.insert(name);
        s << f << " click PfpButton\n" << f + 8 << " click NameInput\n";
        // A key is down one frame and up the next: one press every other frame.
        for (int k = 0; k < 4; ++k) s << f + 9 + 2 * k << " key backspace\n";
        s << f + 17 << " type " << name << "\n" << f + 18 << " click ChangeButton\n";
    }
    s << f << " click ShopButton\n" << f + 40 << " click TabStage\n";
    f += 50;
    for (int i = 0; i < 14; ++i, f += 6) s << f << " click BtnNext\n" << f + 3 << " click Canvas/Stage/BtnAction\n";
    s << f << " click BtnBack\n";
    f += 40;
    s << f << " click ClothesButton\n" << f + 30 << " click TabExchange\n";
    f += 40;
    for (int i = 0; i < 30; ++i, f += 6) s << f << " click Fish-100-10\n" << f + 3 << " click BtnYes\n";
    return s.str();
}

// The frame of the script's last event.
long LastFrame(const std::string& script) {
    long last = 0;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) last = std::max(last, std::stol(line));
    return last;
}

int Kills() {
    const char* env = std::getenv("SNOWVAULT_KILLS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 16;
}

std::vector<std::string> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".bad") != std::string::npos) out.push_back(name);
    }
    return out;
}

struct KillNine : ::testing::Test {
    std::filesystem::path dir = relaunch::FreshDir("kill");
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    void Seed() {
        relaunch::SeedRecord(dir, "Seed", 50000, 5000);
        // One clean launch first, so every kill hits a player's second or later launch.
        ASSERT_EQ(relaunch::RunGame(dir, relaunch::kMenuFrame).rc, 0);
    }
};

TEST_F(KillNine, AKilledGameAlwaysLeavesFilesTheNextLaunchBootsFrom) {
    Seed();
    std::set<std::string> names = {"Seed"};
    const std::string script = SavingScript(names);
    // How long the whole flow takes at the headless pace here, so the kills land all over it.
    auto start = std::chrono::steady_clock::now();
    {
        relaunch::Process whole(dir, LastFrame(script) + 1, script, "whole");
        ASSERT_EQ(whole.Wait().rc, 0);
    }
    int flowMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> delayMs(flowMs / 10, flowMs);
    const int kills = Kills();
    int landed = 0;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        relaunch::Process game(dir, 100000, script, "killed");
        ASSERT_GT(game.pid(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        // The game runs on after the flow (no frame limit to speak of), so the kill lands; a run
        // that ended otherwise is told, and its files are checked all the same.
        relaunch::Run killed = game.Kill();
        if (killed.rc == -SIGKILL) {
            ++landed;
        } else {
            std::cerr << "kill " << i << ": the game ended with " << killed.rc << " before the kill; its log ends:\n"
                      << killed.log.substr(killed.log.size() > 2000 ? killed.log.size() - 2000 : 0) << "\n";
        }

        // What the kill left: every file whole and readable.
        auto record = SaveData::FromJson(ReadAll(dir / "fdl"));
        ASSERT_TRUE(record) << ReadAll(dir / "fdl");
        EXPECT_TRUE(names.count(record->namePlayer)) << record->namePlayer;
        ASSERT_TRUE(KeptAside(dir).empty());
        prefs::PlainStore plain(dir);
        prefs::SecureStore secure(dir);
        ASSERT_TRUE(KeptAside(dir).empty()) << "a preference file did not open";
        EXPECT_TRUE(secure.GetBool("IsConverted"));

        // The next launch boots from them and shows the record.
        relaunch::Run next = relaunch::RunGame(dir, relaunch::kMenuFrame + 10);
        ASSERT_EQ(next.rc, 0) << next.log;
        EXPECT_TRUE(next.Logged("Load success from " + dir.string() + "/fdl")) << next.log;
        EXPECT_FALSE(next.Logged("Load failed!"));
        EXPECT_EQ(next.Text("Canvas/Profile/NameButton/PlayerName"), record->namePlayer);
        EXPECT_EQ(next.Text("Canvas/FishBalance/Text"), std::to_string(record->fish));
        EXPECT_TRUE(KeptAside(dir).empty());
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    // Nearly every kill must land while the game runs, or the test shows nothing.
    EXPECT_GE(landed, kills * 3 / 4);
}

TEST_F(KillNine, SigtermEndsTheRunWithEverythingWritten) {
    Seed();
    std::set<std::string> names;
    relaunch::Process game(dir, 100000, SavingScript(names), "term");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    relaunch::Run ended = game.Signal(SIGTERM);
    EXPECT_EQ(ended.rc, 0) << ended.log;
    // The clean quit wrote its dump and left no store with unwritten changes behind.
    EXPECT_FALSE(ended.Scene().empty());
    auto record = SaveData::FromJson(ReadAll(dir / "fdl"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(KeptAside(dir).empty());
}

}  // namespace
