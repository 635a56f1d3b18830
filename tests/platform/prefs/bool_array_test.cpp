/*
 * Checks how a bool array is spread over the integer entries of a PlainStore: one entry for the
 * length and one per element. Some tests write with SetBoolArray and look at the raw entries,
 * others plant raw entries and read them with GetBoolArray, so both directions are tied to the
 * same layout. The length entry alone decides how many elements are read. Except for the reopening
 * test, everything happens in memory.
 */
#include <limits>

#include "platform/prefs/plain_store.h"
#include "platform/prefs/player_prefs_x.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace {

using prefs::PlainStore;
using prefs::PlayerPrefsX;

// The key is spelled out here from the prefix so that the tests can reach the raw entry behind the
// array.
const std::string kLen = std::string(PlayerPrefsX::kLengthPrefix) + "charStatus";
std::string Elem(int i) {
    return std::string(PlayerPrefsX::kElementPrefix) + "charStatus" + std::to_string(i);
}

class BoolArrayTest : public PrefsFixture {};

TEST_F(BoolArrayTest, StoresOneIntPerElementUnderPrefixedKeys) {
    PlainStore s(dir());
    // Twelve elements reach the two-digit indexes, where the key for 11 simply ends in
    // "charStatus11".
    std::vector<bool> v(12, false);
    v[0] = v[3] = v[11] = true;
    ASSERT_TRUE(PlayerPrefsX::SetBoolArray(s, "charStatus", v));
    EXPECT_EQ(s.GetInt(kLen, -1), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.GetInt(Elem(i), -1), v[i] ? 1 : 0) << i;
    EXPECT_FALSE(s.HasKey(Elem(12)));
    EXPECT_FALSE(
        s.HasKey(std::string(PlayerPrefsX::kElementPrefix) + "charStatus01"));  // no leading zeros
    EXPECT_FALSE(s.HasKey("charStatus"));  // the bare key stays free for the game
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus"), v);
}

TEST_F(BoolArrayTest, SurvivesSaveAndReopen) {
    const std::vector<bool> v = {true, false, true};
    {
        PlainStore s(dir());
        PlayerPrefsX::SetBoolArray(s, "charStatus", v);
        ASSERT_TRUE(s.Save());
    }
    PlainStore s(dir());
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus"), v);
}

// Shrinking from four elements to two changes the length and elements 0 and 1 only. Entries 2 and
// 3 keep their old 1, and the length keeps them out of the result.
TEST_F(BoolArrayTest, ShorterRewriteLeavesStaleElementsIgnored) {
    PlainStore s(dir());
    PlayerPrefsX::SetBoolArray(s, "charStatus", {true, true, true, true});
    PlayerPrefsX::SetBoolArray(s, "charStatus", {false, true});
    EXPECT_EQ(s.GetInt(kLen), 2);
    EXPECT_EQ(s.GetInt(Elem(2), -1), 1);
    EXPECT_EQ(s.GetInt(Elem(3), -1), 1);
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus"), (std::vector<bool>{false, true}));
    // Growing again reads the stale entries only where they were rewritten.
    PlayerPrefsX::SetBoolArray(s, "charStatus", {false, false, false});
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus"),
              (std::vector<bool>{false, false, false}));
    // Three elements were written, so entry 2 is now 0 while entry 3 still holds the 1 from the
    // first write.
    EXPECT_EQ(s.GetInt(Elem(3)), 1);
}

TEST_F(BoolArrayTest, MissingLengthOrElementReadsEmptyOrFalse) {
    PlainStore s(dir());
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray(s, "charStatus").empty());
    s.SetInt(Elem(0), 1);  // elements without a length are not an array
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray(s, "charStatus").empty());
    // With length 3 and only elements 0 and 2 present, the gap at 1 reads as false instead of
    // shortening the array.
    s.SetInt(kLen, 3);
    s.SetInt(Elem(2), 1);
    s.DeleteKey(Elem(1));
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus"), (std::vector<bool>{true, false, true}));
    PlayerPrefsX::SetBoolArray(s, "charStatus", {});
    // An empty array is stored as length 0; the default of -1 proves that the entry exists.
    EXPECT_EQ(s.GetInt(kLen, -1), 0);
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray(s, "charStatus").empty());
}

TEST_F(BoolArrayTest, ImpossibleLengthsReadAsEmptyAndAreLogged) {
    struct Case {
        int length;
        size_t expectedSize;
        int warnings;
    };
    // The largest accepted length is 1000000, one below the first refused one. Its elements are
    // all missing, so it yields a million false values without a warning.
    const Case cases[] = {{-1, 0, 1},
                          {std::numeric_limits<int>::min(), 0, 1},
                          {1000001, 0, 1},
                          {std::numeric_limits<int>::max(), 0, 1},
                          {1000000, 1000000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        logs.clear();
        // Nothing is saved, so each case starts from an empty store.
        PlainStore s(dir());
        s.SetInt(kLen, c.length);
        EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "charStatus").size(), c.expectedSize);
        EXPECT_EQ(Count(engine::LogLevel::Warning), c.warnings);
    }
}

TEST_F(BoolArrayTest, LengthStoredAsAnotherTypeReadsEmpty) {
    PlainStore s(dir());
    // The text "3" is not converted to a number, so the array counts as having no length.
    s.SetString(kLen, "3");
    s.SetInt(Elem(0), 1);
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray(s, "charStatus").empty());
}

TEST_F(BoolArrayTest, ArraysUnderDifferentKeysDoNotMix) {
    PlainStore s(dir());
    PlayerPrefsX::SetBoolArray(s, "a", {true});
    PlayerPrefsX::SetBoolArray(s, "b", {false, false});
    s.SetInt("a", 99);  // a plain entry with the array's key is separate
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "a"), std::vector<bool>{true});
    EXPECT_EQ(PlayerPrefsX::GetBoolArray(s, "b"), (std::vector<bool>{false, false}));
}

}  // namespace
