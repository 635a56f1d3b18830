/*
 * Exercises the preference facades and the two stores beneath them against real folders: a plain
 * store kept in prefs.json and a secure one kept in secure-prefs.bin. A typical test builds an
 * engine over a subfolder of a fresh temporary root and makes it current with a Scope, since the
 * static facades reach their stores through the current engine. Values reach the disk through an
 * explicit Save, at the end of a stepped frame, or when the engine is destroyed. Tests then reopen
 * the folder with a second engine or a bare store, so that what they read comes from the files.
 */
#include <algorithm>
#include <fstream>

#include "platform/prefs/prefs.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace {

namespace fs = std::filesystem;
using prefs::PlayerPrefs;
using prefs::PlayerPrefsX;
using prefs::SecurePrefs;

// Engines over folders that outlive them, to reopen the same data.
class StoresTest : public ::testing::Test {
  protected:
    StoresTest() {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer. The folder
        // it makes is unique, so tests running side by side share no data.
        std::string tmpl = (fs::temp_directory_path() / "prefs-stores-XXXXXX").string();
        root = mkdtemp(tmpl.data());
    }
    // Runs after the test body, so engines local to the body have already ended and done their
    // last write before the folder goes.
    ~StoresTest() override { fs::remove_all(root); }

    // The folder need not exist yet: most tests pass root / "a" without creating it.
    static engine::EngineConfig At(const fs::path& dir) {
        engine::EngineConfig c;
        c.dataDir = dir;
        return c;
    }

    fs::path root;
};

TEST_F(StoresTest, FacadesRoundTripAcrossEngines) {
    {
        // The block ends this engine before the next one opens the same folder, so the values
        // checked below come from the files and not from memory.
        engine::Engine e(At(root / "a"));
        engine::Engine::Scope scope(e);
        PlayerPrefs::SetInt("currentChar", 3);
        PlayerPrefs::SetFloat("TimeAds", 1.25f);
        PlayerPrefs::SetString("LastSpinDate", "2024-02-29");
        PlayerPrefsX::SetBoolArray("charStatus", {true, false, true});
        SecurePrefs::SetString("nAt", "now");
        SecurePrefs::SetInt("adsCounter", 4);
        SecurePrefs::SetFloat("mpTimeLeft", 600.0f);
        SecurePrefs::SetBool("isFirstTime", false);
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(SecurePrefs::Save());
    }
    engine::Engine e(At(root / "a"));
    engine::Engine::Scope scope(e);
    EXPECT_EQ(PlayerPrefs::GetInt("currentChar"), 3);
    // 1.25 and 600 are exact in a float, so these comparisons need no tolerance.
    EXPECT_EQ(PlayerPrefs::GetFloat("TimeAds"), 1.25f);
    EXPECT_EQ(PlayerPrefs::GetString("LastSpinDate"), "2024-02-29");
    EXPECT_EQ(PlayerPrefsX::GetBoolArray("charStatus"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(SecurePrefs::GetString("nAt"), "now");
    EXPECT_EQ(SecurePrefs::GetInt("adsCounter"), 4);
    EXPECT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 600.0f);
    // The fallback is true, so false can only be the stored value; a lost key would fail here.
    EXPECT_FALSE(SecurePrefs::GetBool("isFirstTime", true));
    EXPECT_TRUE(fs::exists(root / "a" / "prefs.json"));
    EXPECT_TRUE(fs::exists(root / "a" / "secure-prefs.bin"));
}

TEST_F(StoresTest, FacadeDefaultsAndDeletes) {
    engine::Engine e(At(root / "a"));
    engine::Engine::Scope scope(e);
    // Nothing has been written: a getter without a fallback answers zero, empty or false, and with
    // one it answers the fallback.
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("x", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("x"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("x", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("x"), "");
    EXPECT_EQ(PlayerPrefs::GetString("x", "d"), "d");
    EXPECT_EQ(SecurePrefs::GetString("x", "d"), "d");
    EXPECT_EQ(SecurePrefs::GetInt("x", 5), 5);
    EXPECT_EQ(SecurePrefs::GetFloat("x", 0.5f), 0.5f);
    EXPECT_TRUE(SecurePrefs::GetBool("isFirstTime", true));
    EXPECT_FALSE(SecurePrefs::GetBool("x"));

    // The same key with different values in each store shows that they share nothing: deleting the
    // plain 5 must leave the secure 8.
    PlayerPrefs::SetInt("availableCash", 5);
    SecurePrefs::SetInt("availableCash", 8);
    EXPECT_TRUE(PlayerPrefs::HasKey("availableCash"));
    PlayerPrefs::DeleteKey("availableCash");
    EXPECT_FALSE(PlayerPrefs::HasKey("availableCash"));
    EXPECT_TRUE(SecurePrefs::HasKey("availableCash"));
    EXPECT_EQ(SecurePrefs::GetInt("availableCash"), 8);
    SecurePrefs::DeleteKey("availableCash");
    EXPECT_FALSE(SecurePrefs::HasKey("availableCash"));

    PlayerPrefs::SetInt("a", 1);
    SecurePrefs::SetInt("a", 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(SecurePrefs::HasKey("a"));
}

TEST_F(StoresTest, WrittenValuesStayAcrossSceneLoadsAndReachTheDiskAtTheFrameEnd) {
    engine::Engine e(At(root / "a"));
    engine::Engine::Scope scope(e);
    e.RegisterScene("Menu", [] {});
    e.RegisterScene("Endless", [] {});
    e.LoadSceneNow("Menu");
    e.Step(0.02);
    // Nothing written: nothing to store.
    EXPECT_FALSE(fs::exists(root / "a" / "prefs.json"));
    EXPECT_FALSE(fs::exists(root / "a" / "secure-prefs.bin"));
    PlayerPrefs::SetInt("bestScore", 77);
    SecurePrefs::SetBool("second_life", true);
    PlayerPrefsX::SetBoolArray("charStatus", {true, true});
    // The scene changes between the write and the frame end, so the values read next can only come
    // from memory; prefs.json does not exist yet.
    e.LoadSceneNow("Endless");
    EXPECT_EQ(PlayerPrefs::GetInt("bestScore"), 77);
    EXPECT_TRUE(SecurePrefs::GetBool("second_life"));
    EXPECT_FALSE(fs::exists(root / "a" / "prefs.json"));  // not before the frame ends
    e.Step(0.02);
    // What a crash right after this frame would leave.
    prefs::PlainStore plain(root / "a");
    // This separate store loads the folder itself, so its values come from the disk while the
    // engine is still running.
    EXPECT_EQ(plain.GetInt("bestScore"), 77);
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(plain, "charStatus"), (std::vector<bool>{true, true}));
    EXPECT_TRUE(prefs::SecureStore(root / "a").GetBool("second_life"));
    // The write at the frame end must also leave both stores marked as unchanged, or the next
    // frame would write them again.
    EXPECT_FALSE(prefs::Stores::OfCurrentEngine()->plain().dirty());
    EXPECT_FALSE(prefs::Stores::OfCurrentEngine()->secure().dirty());
}

TEST_F(StoresTest, OnlyChangesAreWrittenAndTheLastOnesWhenTheEngineEnds) {
    const fs::path file = root / "a" / "prefs.json";
    {
        engine::Engine e(At(root / "a"));
        engine::Engine::Scope scope(e);
        PlayerPrefs::SetInt("MuteAudio", 1);
        e.Step(0.02);
        ASSERT_TRUE(fs::exists(file));
        // Writing the value it already has changes nothing, so nothing is written.
        fs::remove(file);
        PlayerPrefs::SetInt("MuteAudio", 1);
        e.Step(0.02);
        // The file was deleted by hand, so its absence after a full frame shows that no write took
        // place.
        EXPECT_FALSE(fs::exists(file));
        // Written after the last frame (a quit): kept all the same.
        PlayerPrefs::SetInt("MuteAudio", 0);
        // No Step or Save follows. The scope ends first, then the engine, and its teardown has to
        // write both stores.
        SecurePrefs::SetFloat("mpTimeLeft", 42.0f);
    }
    // The fallback 5 differs from the last value 0 and the earlier 1, so a lost key and a stale
    // value would both show.
    EXPECT_EQ(prefs::PlainStore(root / "a").GetInt("MuteAudio", 5), 0);
    EXPECT_EQ(prefs::SecureStore(root / "a").GetFloat("mpTimeLeft"), 42.0f);
}

TEST_F(StoresTest, TempFilesOfInterruptedWritesAreRemovedAtOpen) {
    fs::create_directories(root / "a");
    // The first two names have six characters after ".tmp-" and are removed. "notes.tmp-1" has
    // only one there, and "fdl" has no such ending, so both stay.
    for (const char* name : {"fdl.tmp-a1B2c3", "prefs.json.tmp-XYZ789", "notes.tmp-1", "fdl"})
        std::ofstream(root / "a" / name) << "x";
    fs::create_directories(root / "a" / "shots.tmp-abcdef");  // not a file: left alone
    engine::Engine e(At(root / "a"));
    engine::Engine::Scope scope(e);
    PlayerPrefs::GetInt("x");  // opens the stores
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "a")) left.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    // Opening the stores creates the key file at once, but neither data file, because no value was
    // set.
    EXPECT_EQ(left, (std::vector<std::string>{"fdl", "notes.tmp-1", "secure-prefs.key", "shots.tmp-abcdef"}));
}

TEST_F(StoresTest, TwoEnginesKeepSeparateStores) {
    engine::Engine a(At(root / "a"));
    engine::Engine b(At(root / "b"));
    {
        engine::Engine::Scope scope(a);
        PlayerPrefs::SetInt("currentChar", 1);
        SecurePrefs::SetFloat("mpTimeLeft", 10.0f);
    }
    {
        engine::Engine::Scope scope(b);
        // Engine a already holds both keys, unsaved; b must see neither of them.
        EXPECT_FALSE(PlayerPrefs::HasKey("currentChar"));
        EXPECT_FALSE(SecurePrefs::HasKey("mpTimeLeft"));
        PlayerPrefs::SetInt("currentChar", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(SecurePrefs::Save());
    }
    {
        engine::Engine::Scope scope(a);
        // Engine a's values outlive the end of its earlier scope, and b's write of 2 under the
        // same key has not touched them.
        EXPECT_EQ(PlayerPrefs::GetInt("currentChar"), 1);
        EXPECT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 10.0f);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    EXPECT_EQ(prefs::PlainStore(root / "a").GetInt("currentChar"), 1);
    EXPECT_EQ(prefs::PlainStore(root / "b").GetInt("currentChar"), 2);
    // Each folder has its own key.
    EXPECT_NE(prefs::ReadFile(root / "a" / "secure-prefs.key"),
              prefs::ReadFile(root / "b" / "secure-prefs.key"));
}

TEST_F(StoresTest, CreatesMissingDataFolder) {
    engine::Engine e(At(root / "gone" / "deeper"));
    // Whatever the engine's constructor made is gone again, so both folder levels have to be
    // created between the first preference call and the end of Save.
    fs::remove_all(root / "gone");
    engine::Engine::Scope scope(e);
    PlayerPrefs::SetInt("k", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(root / "gone" / "deeper" / "prefs.json"));
}

TEST_F(StoresTest, LoadWarningsGoToTheStoresOwnEngine) {
    engine::Engine a(At(root / "a"));
    engine::Engine b(At(root / "b"));
    std::vector<std::string> logA, logB;
    auto sinkA = a.AddLogSink([&](engine::LogLevel, const std::string& m) { logA.push_back(m); });
    auto sinkB = b.AddLogSink([&](engine::LogLevel, const std::string& m) { logB.push_back(m); });
    std::ofstream(root / "b" / "prefs.json") << "{broken";
    engine::Engine::Scope scope(a);
    // Asking b for its stores loads the broken file while a is the current engine. The warning
    // must follow the owner of the stores, not the current scope.
    b.Service<prefs::Stores>();
    EXPECT_TRUE(logA.empty());
    ASSERT_EQ(logB.size(), 1u);
    EXPECT_NE(logB[0].find("prefs.json"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "b" / "prefs.json.bad"));
}

TEST_F(StoresTest, UnusableDataFolderLogsAndKeepsRunning) {
    // An ordinary file stands where a parent folder is needed, so "file/data" cannot be created,
    // whatever the user's permissions.
    std::ofstream(root / "file") << "x";
    engine::Engine e(At(root / "file" / "data"));
    std::vector<std::string> errors;
    auto sink = e.AddLogSink([&](engine::LogLevel l, const std::string& m) {
        if (l == engine::LogLevel::Error) errors.push_back(m);
    });
    engine::Engine::Scope scope(e);
    // The value lives in memory, so reading it back works even though saving cannot.
    PlayerPrefs::SetInt("k", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 4);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(SecurePrefs::Save());
    EXPECT_FALSE(errors.empty());
}

TEST(PrefsWithoutEngine, GettersAnswerDefaultsAndSettersDoNothing) {
    // An engine left current by an earlier test would make the checks below meaningless, so stop
    // here if there is one.
    ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    PlayerPrefs::SetInt("k", 1);
    // Answers the fallback 3 and not the 1 just set: without an engine the write is dropped, not
    // held for later.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(SecurePrefs::GetString("k", "d"), "d");
    EXPECT_FALSE(SecurePrefs::Save());
    EXPECT_FALSE(PlayerPrefsX::SetBoolArray("k", {true}));
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray("k").empty());
}

}  // namespace
