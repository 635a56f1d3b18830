/*
 * Checks how DATA loads, imports, changes and writes the save record "fdl", and how that record
 * fares beside the two preference stores in the same folder. A Boot runs one launch: it opens an
 * engine over the test's folder, seeds old values if asked, loads the scene that creates DATA and
 * steps one frame. Because the folder outlives the Boot, a second one over it plays a relaunch;
 * the first is closed in its own block beforehand. Between boots the tests read, damage or delete
 * files directly, so they compare what is on disk with what DATA holds in memory.
 */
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

// Gives an empty string when the file cannot be opened, because the stream iterator then equals
// the end iterator at once. Comparing with a literal text therefore also proves that the file
// exists.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One boot of the save owner in a fresh engine over a data folder that persists between boots.
struct Boot {
    std::vector<std::string> logs;
    Engine eng;
    // Declared after the engine, so it is entered once the engine exists and left before the
    // engine is destroyed.
    Engine::Scope scope{eng};
    // Null until the scene builder below has run.
    DATA* data = nullptr;
    explicit Boot(const std::filesystem::path& dir, std::function<void()> before = {})
        : eng(EngineConfig{dir, true, 1, nullptr}) {
        // The sink goes in before the scene loads, so messages logged while DATA starts up are
        // caught too.
        logSink_ = eng.AddLogSink([this](LogLevel, const std::string& m) { logs.push_back(m); });
        // Runs with the engine in scope but before DATA exists, so stored values are in place when
        // the import looks for them.
        if (before) before();
        eng.RegisterScene("_FirstScene", [this] {
            GameObject::Create("PlayGames")->AddComponent<PlayGamesManager>();
            data = GameObject::Create("DATA")->AddComponent<DATA>();
        });
        eng.LoadSceneNow("_FirstScene");
        eng.Step(1.0 / 60);
    }
    // Matches a whole log line, not a part of one.
    bool Logged(const std::string& s) const { return std::find(logs.begin(), logs.end(), s) != logs.end(); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

struct DataTest : ::testing::Test {
    // The process id and test name keep parallel runs apart. For a parameterised test the name
    // contains a slash, so the path gains one more level.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-data-test-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed and not recreated, so the first boot also has to cope with a data
    // folder that does not exist.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DataTest, FirstLaunchGrantsTimeImportsZerosAndNamesThePlayer) {
    Boot b(dir);
    ASSERT_EQ(DATA::instance.get(), b.data);
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 600);
    // The default passed here is true, so false can only come from a stored value; a missing key
    // would fail.
    EXPECT_FALSE(SecurePrefs::GetBool("isFirstTime", true));
    EXPECT_TRUE(SecurePrefs::GetBool("IsConverted"));
    const SaveData& d = b.data->savedata;
    EXPECT_TRUE(d.collection.empty());
    EXPECT_FALSE(d.isSync);  // the import wrote the file, so it existed at load
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(d.namePlayer.rfind("Player", 0), 0u);
    // Skips the six letters of "Player": "Player4821" gives 4821, inside the range 100 to 9999.
    int n = std::stoi(d.namePlayer.substr(6));
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 9999);
    // The file holds the import (empty name): LoadData never writes.
    auto j = nlohmann::ordered_json::parse(ReadAll(dir / "fdl"));
    // The ordered JSON type keeps the order of the file, so this list checks the order of the keys
    // as well as their names.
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
        // The old names do not match the new ones: availableGem (50) arrives as fish and
        // availableCash (7) as gems, while coins stay coins.
        EXPECT_EQ(b.data->GetFish(), 50);
        EXPECT_EQ(b.data->GetGem(), 7);
        EXPECT_EQ(b.data->GetCoin(), 3);
        EXPECT_EQ(b.data->GetScore(), 21);
        EXPECT_EQ(b.data->savedata.collection, (std::vector<bool>{true, false, true}));
        // Any value other than the first-launch 600 would do; a repeated grant would put 600 back.
        SecurePrefs::SetFloat("mpTimeLeft", 12);
        SecurePrefs::Save();
        // 50 + 5 = 55. A second import would bring the fish back to 50.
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
        // The boot itself wrote a record, so it has to go before LoadData can meet a missing file.
        std::filesystem::remove(dir / "fdl");
        b.data->LoadData();
        EXPECT_TRUE(b.data->savedata.isSync);
        EXPECT_EQ(b.data->GetFish(), 0);
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // boot.
    std::ofstream(dir / "fdl") << "{\"fish\": oops";
    Boot b(dir);
    EXPECT_TRUE(b.Logged("Load failed!"));
    // A missing file gives isSync true, an unreadable one false, so the two must not be treated
    // alike.
    EXPECT_FALSE(b.data->savedata.isSync);
    EXPECT_EQ(b.data->savedata.namePlayer.rfind("Player", 0), 0u);
    EXPECT_EQ(ReadAll(dir / "fdl.bad"), "{\"fish\": oops");
    // Saving writes a new "fdl" and must leave the copy set aside as it was.
    ASSERT_TRUE(b.data->Save());
    EXPECT_EQ(ReadAll(dir / "fdl.bad"), "{\"fish\": oops");
}

TEST_F(DataTest, EmptyFileFailsTheLoadWithoutSync) {
    {
        Boot b(dir);
    }
    // Leaves a file of zero bytes, which counts as a damaged record and not as a missing one.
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
    // 3 is below the stored 5, so nothing changes. The Lava call then raises its own level to 6
    // and leaves this one at 5.
    d.SetLevelAdventure(3, TypeAdvanture::Normal);
    EXPECT_EQ(d.GetLevel(), 5);
    d.SetLevelAdventure(6, TypeAdvanture::Lava);
    EXPECT_EQ(d.GetLevel(), 5);
    EXPECT_EQ(d.GetLevelLava(), 6);
    d.SetScoreMultiplayer("Multiplayer", 10);
    // Unlike the levels, a lower score replaces a higher one, so keeping the best is up to the
    // caller.
    d.SetScoreMultiplayer("Multiplayer", 4);
    ASSERT_EQ(d.savedata.scoreMultiplayers.size(), 1u);
    EXPECT_EQ(d.GetScoreMultiplayer("Multiplayer")->score, 4);
    // Scene names are compared with case, and no match gives null.
    EXPECT_EQ(d.GetScoreMultiplayer("multiplayer"), nullptr);
    // This test does not call Save, so finding the 4 on disk shows that SetScoreMultiplayer writes
    // the record itself.
    auto onDisk = SaveData::FromJson(ReadAll(dir / "fdl"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->scoreMultiplayers.at(0).score, 4);
}

TEST_F(DataTest, CloudCopyKeepsTheLocalNameOnlyWhenItsOwnIsEmpty) {
    Boot b(dir);
    DATA& d = *b.data;
    d.SetName("Local");
    // A new SaveData has an empty name, which is the one field here that must not replace the
    // local value.
    SaveData cloud;
    cloud.fish = 30;
    ASSERT_TRUE(d.InitializeSaveData(cloud.ToJson()));
    EXPECT_EQ(d.GetPlayerName(), "Local");
    EXPECT_EQ(d.GetFish(), 30);
    cloud.namePlayer = "Cloud";
    ASSERT_TRUE(d.InitializeSaveData(cloud.ToJson()));
    EXPECT_EQ(d.GetPlayerName(), "Cloud");
    // Text that cannot be parsed returns false and leaves the current record alone.
    EXPECT_FALSE(d.InitializeSaveData(""));
    EXPECT_FALSE(d.InitializeSaveData("garbage"));
    EXPECT_EQ(d.GetPlayerName(), "Cloud");
}

TEST_F(DataTest, BalancesHaveNoFloorAndJsonMatchesTheFile) {
    Boot b(dir);
    DATA& d = *b.data;
    // A new record holds no gems, so taking 3 gives -3 and not 0.
    d.KurangiGem(3);
    EXPECT_EQ(d.GetGem(), -3);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(d.JsonData(), ReadAll(dir / "fdl"));
    EXPECT_TRUE(d.GetLastDate().has_value());
}

// ------------------------------------------------------------------ the record survives damage

enum class Damage { KeyDeleted, SecureFileDeleted, SecureFileBitFlipped, CopiedToAFreshFolder };

struct DamageCase {
    // Becomes the suffix of the test name, where googletest allows only letters, digits and
    // underscores.
    const char* name;
    Damage damage;
};

struct RecordSurvives : DataTest, ::testing::WithParamInterface<DamageCase> {};

// A lost or damaged enciphered store looks like a first launch to it; the record stays.
TEST_P(RecordSurvives, ALostOrDamagedSecureStore) {
    const DamageCase& c = GetParam();
    {
        Boot b(dir);
        b.data->SetName("Keeper");
        b.data->TambahFish(999);
        ASSERT_TRUE(b.data->Save());
    }
    const std::string saved = ReadAll(dir / "fdl");
    std::filesystem::path bootDir = dir;
    switch (c.damage) {
    case Damage::KeyDeleted: std::filesystem::remove(dir / "secure-prefs.key"); break;
    case Damage::SecureFileDeleted: std::filesystem::remove(dir / "secure-prefs.bin"); break;
    case Damage::SecureFileBitFlipped: {
        std::string sealed = ReadAll(dir / "secure-prefs.bin");
        // Toggles one bit of the middle byte; the length stays the same, so only the content can
        // give the damage away.
        sealed[sealed.size() / 2] ^= 0x04;
        std::ofstream(dir / "secure-prefs.bin", std::ios::binary | std::ios::trunc) << sealed;
        break;
    }
    case Damage::CopiedToAFreshFolder:
        // Only the record is copied, without key or store. The new folder lies inside dir, so
        // TearDown removes it too.
        bootDir = dir / "fresh";
        std::filesystem::create_directories(bootDir);
        std::filesystem::copy_file(dir / "fdl", bootDir / "fdl");
        break;
    }
    {
        // An old value is waiting, so an import that ran by mistake would have something to write
        // over the record.
        Boot b(bootDir, [] { PlayerPrefs::SetInt("bestScore", 3); });
        EXPECT_EQ(b.data->GetFish(), 999);
        EXPECT_EQ(b.data->GetPlayerName(), "Keeper");
        EXPECT_TRUE(b.Logged("Legacy import skipped: the save record already exists"));
        EXPECT_EQ(ReadAll(bootDir / "fdl"), saved);  // untouched by the boot
        // Set even though the import was skipped, which is why the next boot no longer logs the
        // skip.
        EXPECT_TRUE(SecurePrefs::GetBool("IsConverted"));
        // Only these two cases leave a store file that is present but cannot be opened, so only
        // they have something to set aside.
        if (c.damage == Damage::KeyDeleted || c.damage == Damage::SecureFileBitFlipped) {
            EXPECT_TRUE(std::filesystem::exists(dir / "secure-prefs.bin.bad"));
        }
    }
    // And the rebuilt store boots normally afterwards.
    Boot again(bootDir);
    EXPECT_EQ(again.data->GetFish(), 999);
    EXPECT_FALSE(again.Logged("Legacy import skipped: the save record already exists"));
}

INSTANTIATE_TEST_SUITE_P(Table, RecordSurvives,
                         ::testing::Values(DamageCase{"key_deleted", Damage::KeyDeleted},
                                           DamageCase{"secure_file_deleted", Damage::SecureFileDeleted},
                                           DamageCase{"secure_file_bit_flipped", Damage::SecureFileBitFlipped},
                                           DamageCase{"copied_to_a_fresh_folder", Damage::CopiedToAFreshFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, ADamagedRecordIsKeptAsideBeforeTheFirstLaunchImportAndStaysOutOfSync) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool keptFile;  // fdl.bad is a file holding the old bytes (else the folder that stood there)
    };
    const std::vector<Case> cases = {
        {"damaged text", [&] { std::ofstream(dir / "fdl") << "{\"fish\": 999, oops"; }, true},
        {"empty file", [&] { std::ofstream(dir / "fdl").flush(); }, true},
        {"unreadable (a folder in its place)", [&] { std::filesystem::create_directories(dir / "fdl" / "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not per case, so each case clears the folder itself.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.damage();
        const std::string before = c.keptFile ? ReadAll(dir / "fdl") : "";
        // A first launch: no enciphered store, legacy values waiting to be imported.
        {
            Boot b(dir, [] { SecurePrefs::SetInt("availableGem", 40); });
            EXPECT_TRUE(b.Logged("Load failed!"));
            EXPECT_FALSE(b.data->savedata.isSync);
            ASSERT_TRUE(std::filesystem::exists(dir / "fdl.bad"));
            if (c.keptFile) {
                EXPECT_EQ(ReadAll(dir / "fdl.bad"), before);
            } else {
                EXPECT_TRUE(std::filesystem::is_directory(dir / "fdl.bad"));
            }
            // One boot sets the damaged record aside once; a numbered name would mean that it
            // happened twice.
            EXPECT_FALSE(std::filesystem::exists(dir / "fdl.bad.1"));
            // The stand-in record is on disk at once, out of sync, so the cloud copy may replace it.
            auto onDisk = SaveData::FromJson(ReadAll(dir / "fdl"));
            ASSERT_TRUE(onDisk);
            EXPECT_FALSE(onDisk->isSync);
            // A reload (as after a failed sign-in) does not take it for a first launch either.
            std::filesystem::remove(dir / "fdl");
            // The same steps give isSync true in the missing-file test. Here the earlier damage
            // has to outweigh the missing file.
            b.data->LoadData();
            EXPECT_FALSE(b.data->savedata.isSync);
            ASSERT_TRUE(b.data->Save());
        }
        Boot again(dir);
        EXPECT_FALSE(again.data->savedata.isSync);
        EXPECT_FALSE(std::filesystem::exists(dir / "fdl.bad.1"));
    }
}

TEST_F(DataTest, ANameWithInvalidUtf8IsRepairedAndNeverCostsTheSave) {
    Boot b(dir);
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte that "g" is not, so each
    // becomes one U+FFFD (EF BF BD).
    b.data->SetName("Pen\xff\xc3gu");
    EXPECT_EQ(b.data->GetPlayerName(), "Pen\xEF\xBF\xBD\xEF\xBF\xBDgu");
    ASSERT_TRUE(b.data->Save());
    auto onDisk = SaveData::FromJson(ReadAll(dir / "fdl"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->namePlayer, b.data->GetPlayerName());
    // Whatever reaches the record another way, the serializer replaces instead of throwing.
    b.data->savedata.namePlayer = "raw\x80";
    // Written straight into the fields, past the repair that SetName does.
    b.data->savedata.mySkins = {{"skin\xfe"}};
    ASSERT_TRUE(b.data->Save());
    onDisk = SaveData::FromJson(ReadAll(dir / "fdl"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->namePlayer, "raw\xEF\xBF\xBD");
}

}  // namespace
