/*
 * Tests the key-value store that lives in memory and reaches prefs.json only through Save. Most
 * persistence checks close one store in an inner scope and open a second on the same folder, so
 * the values must come from disk. Other tests write the JSON by hand to see which contents are
 * accepted. A file that does not fit is moved aside whole, and the store starts empty.
 */
#include "platform/prefs/plain_store.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/prefs/files.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace {

namespace fs = std::filesystem;
using prefs::PlainStore;

class PlainStoreTest : public PrefsFixture {};

TEST_F(PlainStoreTest, ValuesSurviveReopenOnlyAfterSave) {
    {
        PlainStore s(dir());
        s.SetInt("bestScore", 1234);
        s.SetInt("negative", std::numeric_limits<int>::min());
        s.SetFloat("TimeAds", -30.25f);
        // This is below the smallest normal float, about 1.18e-38, so it shows that even such tiny
        // values come back exactly.
        s.SetFloat("tiny", 1e-38f);
        // Holds quotes, which JSON must escape, and a two-byte UTF-8 character.
        s.SetString("LastSpinDate", "2024-05-01 \"quoted\" \xC3\xA9");
        s.SetString("empty", "");
        EXPECT_FALSE(fs::exists(s.path()));  // memory only so far
        ASSERT_TRUE(s.Save());
        // Set after the save and never saved, so it must be gone on reopening; destroying the
        // store does not write it.
        s.SetInt("unsaved", 7);
    }
    PlainStore s(dir());
    EXPECT_EQ(s.GetInt("bestScore"), 1234);
    EXPECT_EQ(s.GetInt("negative"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetFloat("TimeAds"), -30.25f);
    EXPECT_EQ(s.GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(s.GetString("LastSpinDate"), "2024-05-01 \"quoted\" \xC3\xA9");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_FALSE(s.HasKey("unsaved"));
    EXPECT_EQ(s.path(), dir() / "prefs.json");
    EXPECT_TRUE(logs.empty());
}

// A value is readable only as the type it was stored with. The int 5 asked for as a float gives
// the default 9.5, not 5.0, and the float 2.5 asked for as an int gives -1, not 2.
TEST_F(PlainStoreTest, MissingAndWrongTypeAnswerDefaults) {
    PlainStore s(dir());
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "text");
    struct Case {
        const char* key;
        int intNoDefault, intWithDefault;
        float floatNoDefault, floatWithDefault;
        std::string stringNoDefault, stringWithDefault;
    };
    const Case cases[] = {
        {"missing", 0, -1, 0.0f, 9.5f, "", "dflt"},
        {"i", 5, 5, 0.0f, 9.5f, "", "dflt"},
        {"f", 0, -1, 2.5f, 2.5f, "", "dflt"},
        {"s", 0, -1, 0.0f, 9.5f, "text", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetInt(c.key), c.intNoDefault);
        EXPECT_EQ(s.GetInt(c.key, -1), c.intWithDefault);
        EXPECT_EQ(s.GetFloat(c.key), c.floatNoDefault);
        EXPECT_EQ(s.GetFloat(c.key, 9.5f), c.floatWithDefault);
        EXPECT_EQ(s.GetString(c.key), c.stringNoDefault);
        EXPECT_EQ(s.GetString(c.key, "dflt"), c.stringWithDefault);
    }
}

// A key has one entry across all types, so storing text drops the int, both in memory and in the
// saved file.
TEST_F(PlainStoreTest, SettingAnotherTypeReplacesTheEntry) {
    PlainStore s(dir());
    s.SetInt("k", 3);
    s.SetString("k", "now text");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "now text");
    ASSERT_TRUE(s.Save());
    PlainStore again(dir());
    EXPECT_EQ(again.GetInt("k", -1), -1);
    EXPECT_EQ(again.GetString("k"), "now text");
}

TEST_F(PlainStoreTest, DeleteKeyAndDeleteAllPersistAtSave) {
    {
        PlainStore s(dir());
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.SetInt("c", 3);
        ASSERT_TRUE(s.Save());
        s.DeleteKey("a");
        // Deleting an absent key is harmless and does not hinder the save that follows.
        s.DeleteKey("never there");
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_TRUE(s.HasKey("b"));
        ASSERT_TRUE(s.Save());
    }
    {
        PlainStore s(dir());
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("c"), 3);
        // Empties the memory at once, but the file follows only at the next Save, as the third
        // store confirms.
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("b"));
        ASSERT_TRUE(s.Save());
    }
    PlainStore s(dir());
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
}

// A refused value leaves the existing entry alone, so "f" stays 1.5, and creates no new one, so
// "g" is absent. Each of the three refusals logs its own error.
TEST_F(PlainStoreTest, NonFiniteFloatIsRefused) {
    PlainStore s(dir());
    s.SetFloat("f", 1.5f);
    s.SetFloat("f", std::nanf(""));
    s.SetFloat("f", std::numeric_limits<float>::infinity());
    s.SetFloat("g", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetFloat("f"), 1.5f);
    EXPECT_FALSE(s.HasKey("g"));
    EXPECT_EQ(Count(engine::LogLevel::Error), 3);
}

TEST_F(PlainStoreTest, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    // Each text breaks one rule: bad syntax, an empty file, a top level that is no object, or a
    // value that does not fit its section. 3000000000 exceeds the int maximum of 2147483647, and
    // 1e300 exceeds the float maximum of about 3.4e38. In the last text the valid "good" is
    // dropped as well, because one bad value condemns the whole file.
    const char* cases[] = {
        "{not json",
        "",
        "[1,2,3]",
        R"({"int": [1]})",
        R"({"int": {"a": 1.5}})",
        R"({"int": {"a": 3000000000}})",
        R"({"float": {"a": "x"}})",
        R"({"float": {"a": 1e300}})",
        R"({"string": {"a": 5}})",
        R"({"int": {"good": 1}, "string": {"bad": null}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A clean folder also removes the copy kept by the previous case, so the name ends in
        // plain ".bad" each time.
        fs::remove_all(dir());
        fs::create_directories(dir());
        logs.clear();
        std::ofstream(dir() / "prefs.json") << text;
        PlainStore s(dir());
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_FALSE(s.HasKey("good"));
        EXPECT_EQ(prefs::ReadFile(dir() / "prefs.json.bad"), text);
        EXPECT_FALSE(fs::exists(dir() / "prefs.json"));
        EXPECT_EQ(Count(engine::LogLevel::Warning), 1);
        // The next save writes a fresh file and the kept one stays.
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(prefs::ReadFile(dir() / "prefs.json.bad"), text);
    }
}

TEST_F(PlainStoreTest, HandWrittenFileWithSomeSectionsLoads) {
    // The missing "string" section is no error, and the whole number 7 is accepted as a float.
    std::ofstream(dir() / "prefs.json")
        << R"({"int": {"currentChar": 4}, "float": {"TimeAds": 7}})";
    PlainStore s(dir());
    EXPECT_EQ(s.GetInt("currentChar"), 4);
    EXPECT_EQ(s.GetFloat("TimeAds"), 7.0f);
    EXPECT_TRUE(logs.empty());
}

TEST_F(PlainStoreTest, SaveFailureIsLoggedAndKeepsMemory) {
    const fs::path blocker = dir() / "file";
    std::ofstream(blocker) << "x";
    PlainStore s(blocker);  // its folder is a file
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("a"), 1);
    // One error in total, so opening the store on the impossible folder logged none and the failed
    // save logged exactly one.
    EXPECT_EQ(Count(engine::LogLevel::Error), 1);
}

}  // namespace
