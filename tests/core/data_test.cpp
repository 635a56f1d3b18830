#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/DATA.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "platform/prefs/stores.h"
#include "services/PlayGamesManager.h"

using namespace engine;
using prefs::PlayerPrefs;
using prefs::SecurePrefs;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One boot of the save owner in a fresh engine over a data folder that persists between boots.
struct Boot {
    std::vector<std::string> logs;
    Engine eng;
    Engine::Scope scope{eng};
    DATA* data = nullptr;
    explicit Boot(const std::filesystem::path& dir, std::function<void()> before = {})
        : eng(EngineConfig{dir, true, 1, nullptr}) {
        eng.setLogSink([this](LogLevel, const std::string& m) { logs.push_back(m); });
        if (before) before();
        eng.RegisterScene("_FirstScene", [this] {
            GameObject::Create("PlayGames")->AddComponent<PlayGamesManager>();
            data = GameObject::Create("DATA")->AddComponent<DATA>();
        });
        eng.LoadSceneNow("_FirstScene");
        eng.Step(1.0 / 60);
    }
    bool Logged(const std::string& s) const { return std::find(logs.begin(), logs.end(), s) != logs.end(); }
};

struct DataTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-data-test-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DataTest, FirstLaunchGrantsTimeImportsZerosAndNamesThePlayer) {
    Boot b(dir);
    ASSERT_EQ(DATA::instance.get(), b.data);
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 600);
    EXPECT_FALSE(SecurePrefs::GetBool("isFirstTime", true));
    EXPECT_TRUE(SecurePrefs::GetBool("IsConverted"));
    const SaveData& d = b.data->savedata;
    EXPECT_TRUE(d.collection.empty());
    EXPECT_FALSE(d.isSync);  // the import wrote the file, so it existed at load
    ASSERT_EQ(d.namePlayer.rfind("Player", 0), 0u);
    int n = std::stoi(d.namePlayer.substr(6));
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 9999);
    // The file holds the import (empty name): LoadData never writes.
    auto j = nlohmann::ordered_json::parse(ReadAll(dir / "fdl"));
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"namePlayer", "fish", "coin", "gem", "score", "AdventureNew",
                                              "AdventureLava", "purchase", "collection", "lastDate", "isSync",
                                              "mySkins", "scoreMultiplayers"}));
    EXPECT_EQ(j["namePlayer"], "");
    EXPECT_TRUE(b.Logged("Load success from " + dir.string() + "/fdl"));
}

TEST_F(DataTest, LegacyCurrenciesBecomeFishAndGemsAndASecondLaunchChangesNothing) {
    {
        Boot b(dir, [] {
            // What the boot migration leaves: the legacy values in the enciphered store.
            SecurePrefs::SetInt("availableGem", 50);
            SecurePrefs::SetInt("availableCash", 7);
            PlayerPrefs::SetInt("availableCoin", 3);
            PlayerPrefs::SetInt("bestScore", 21);
            prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, true});
        });
        EXPECT_EQ(b.data->GetFish(), 50);
        EXPECT_EQ(b.data->GetGem(), 7);
        EXPECT_EQ(b.data->GetCoin(), 3);
        EXPECT_EQ(b.data->GetScore(), 21);
        EXPECT_EQ(b.data->savedata.collection, (std::vector<bool>{true, false, true}));
        SecurePrefs::SetFloat("mpTimeLeft", 12);
        SecurePrefs::Save();
        b.data->TambahFish(5);
        ASSERT_TRUE(b.data->Save());
    }
    Boot again(dir);
    EXPECT_EQ(again.data->GetFish(), 55);  // no second import
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 12);  // no second grant
}

TEST_F(DataTest, NoFileMeansSyncedDefaultsAndAnUnreadableFileIsKeptAside) {
    {
        Boot b(dir);
        std::filesystem::remove(dir / "fdl");
        b.data->LoadData();
        EXPECT_TRUE(b.data->savedata.isSync);
        EXPECT_EQ(b.data->GetFish(), 0);
    }
    std::ofstream(dir / "fdl") << "{\"fish\": oops";
    Boot b(dir);
    EXPECT_TRUE(b.Logged("Load failed!"));
    EXPECT_FALSE(b.data->savedata.isSync);
    EXPECT_EQ(b.data->savedata.namePlayer.rfind("Player", 0), 0u);
    EXPECT_EQ(ReadAll(dir / "fdl.bad"), "{\"fish\": oops");
    ASSERT_TRUE(b.data->Save());
    EXPECT_EQ(ReadAll(dir / "fdl.bad"), "{\"fish\": oops");
}

TEST_F(DataTest, EmptyFileFailsTheLoadWithoutSync) {
    {
        Boot b(dir);
    }
    std::ofstream(dir / "fdl", std::ios::trunc).flush();
    Boot b(dir);
    EXPECT_TRUE(b.Logged("Load failed!"));
    EXPECT_FALSE(b.data->savedata.isSync);
}

TEST_F(DataTest, ImportIsNotMarkedDoneWhenTheRecordCannotBeWritten) {
    std::filesystem::create_directories(dir / "fdl" / "blocker");  // a folder where the file must go
    Boot b(dir, [] { SecurePrefs::SetInt("availableGem", 4); });
    EXPECT_FALSE(SecurePrefs::GetBool("IsConverted"));
}

TEST_F(DataTest, LevelsOnlyRiseAndOnlineScoresReplaceTheFirstMatch) {
    Boot b(dir);
    DATA& d = *b.data;
    d.savedata.AdventureNew = 5;
    d.SetLevelAdventure(3, TypeAdvanture::Normal);
    EXPECT_EQ(d.GetLevel(), 5);
    d.SetLevelAdventure(6, TypeAdvanture::Lava);
    EXPECT_EQ(d.GetLevel(), 5);
    EXPECT_EQ(d.GetLevelLava(), 6);
    d.SetScoreMultiplayer("Multiplayer", 10);
    d.SetScoreMultiplayer("Multiplayer", 4);
    ASSERT_EQ(d.savedata.scoreMultiplayers.size(), 1u);
    EXPECT_EQ(d.GetScoreMultiplayer("Multiplayer")->score, 4);
    EXPECT_EQ(d.GetScoreMultiplayer("multiplayer"), nullptr);
    auto onDisk = SaveData::FromJson(ReadAll(dir / "fdl"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->scoreMultiplayers.at(0).score, 4);
}

TEST_F(DataTest, CloudCopyKeepsTheLocalNameOnlyWhenItsOwnIsEmpty) {
    Boot b(dir);
    DATA& d = *b.data;
    d.SetName("Local");
    SaveData cloud;
    cloud.fish = 30;
    ASSERT_TRUE(d.InitializeSaveData(cloud.ToJson()));
    EXPECT_EQ(d.GetPlayerName(), "Local");
    EXPECT_EQ(d.GetFish(), 30);
    cloud.namePlayer = "Cloud";
    ASSERT_TRUE(d.InitializeSaveData(cloud.ToJson()));
    EXPECT_EQ(d.GetPlayerName(), "Cloud");
    EXPECT_FALSE(d.InitializeSaveData(""));
    EXPECT_FALSE(d.InitializeSaveData("garbage"));
    EXPECT_EQ(d.GetPlayerName(), "Cloud");
}

TEST_F(DataTest, BalancesHaveNoFloorAndJsonMatchesTheFile) {
    Boot b(dir);
    DATA& d = *b.data;
    d.KurangiGem(3);
    EXPECT_EQ(d.GetGem(), -3);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(d.JsonData(), ReadAll(dir / "fdl"));
    EXPECT_TRUE(d.GetLastDate().has_value());
}

}  // namespace
