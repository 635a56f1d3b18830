// What the server accepts as text, and its SQLite storage.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/http_util.h"
#include "server/security.h"
#include "server/storage.h"
#include "server/text_rules.h"

namespace servertest {
namespace {

// Each row goes through IsValidUtf8 by itself, and its label is printed on failure so the broken
// rule can be told from the output.
TEST(TextRules, Utf8IsCheckedStrictly) {
    struct Case {
        std::string text;
        bool valid;
        const char* what;
    };
    // The NUL row passes its length because a string built from the bare literal would stop at
    // "a". C0 AF would decode to 2F, which fits in one byte, so the longer form is refused. F4 8F
    // BF BF is the last code point, and F4 90 80 80 would be 0x110000, one past it.
    std::vector<Case> cases = {
        {"", true, "empty"},
        {"Pingu \xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xA7", true, "2, 3 and 4 byte forms"},
        {std::string("a\0b", 3), true, "NUL is a character"},
        {"\xC3", false, "truncated 2-byte form"},
        {"\xE2\x82", false, "truncated 3-byte form"},
        {"\xC3\x28", false, "bad continuation"},
        {"\x80", false, "lone continuation"},
        {"\xC0\xAF", false, "overlong 2-byte"},
        {"\xE0\x80\xAF", false, "overlong 3-byte"},
        {"\xF0\x80\x80\xAF", false, "overlong 4-byte"},
        {"\xED\xA0\x80", false, "UTF-16 surrogate"},
        {"\xF4\x90\x80\x80", false, "above U+10FFFF"},
        {"\xFF", false, "FF byte"},
        {"\xEF\xBF\xBF", true, "U+FFFF"},
        {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::IsValidUtf8(c.text), c.valid) << c.what;
}

TEST(TextRules, KeysNamesSecretsAndCodes) {
    EXPECT_TRUE(server::IsValidKey("PenguinLobby", 64));
    EXPECT_TRUE(server::IsValidKey("a.b-c_D9", 64));
    EXPECT_FALSE(server::IsValidKey("", 64));
    EXPECT_FALSE(server::IsValidKey("has space", 64));
    // Valid UTF-8, yet refused: keys are held to a narrower set than text.
    EXPECT_FALSE(server::IsValidKey("k\xC3\xA9", 64));
    EXPECT_FALSE(server::IsValidKey(std::string(65, 'k'), 64));
    EXPECT_TRUE(server::IsValidDisplayText("NameLobby 99999", 64));
    EXPECT_FALSE(server::IsValidDisplayText("tab\there", 64));
    // DEL lies above the printable ASCII range, so a check for bytes below 0x20 alone would let it
    // through.
    EXPECT_FALSE(server::IsValidDisplayText("del\x7F", 64));
    EXPECT_FALSE(server::IsValidDeviceSecret(std::string(31, 'a')));
    EXPECT_TRUE(server::IsValidDeviceSecret(std::string(32, 'a')));
    EXPECT_FALSE(server::IsValidDeviceSecret(std::string(257, 'a')));
    EXPECT_EQ(server::NormaliseCode(" abc234 "), "ABC234");
    EXPECT_FALSE(server::NormaliseCode("ABC"));
    // Dropping the hyphen would leave a good code, so this pins that only the outer spaces are
    // forgiven.
    EXPECT_FALSE(server::NormaliseCode("ABC-234"));
    EXPECT_FALSE(server::NormaliseCode("ABCIO1"));  // letters no code uses
}

TEST(Security, CodesUseTheAlphabetAndEncodingsRoundTrip) {
    for (int i = 0; i < 200; ++i) {
        std::string c = server::RandomCode(6);
        ASSERT_EQ(c.size(), 6u);
        for (char ch : c) ASSERT_NE(server::kCodeAlphabet.find(ch), std::string_view::npos);
    }
    // The second group, 250 255 128, splits into the six-bit values 62, 47, 62, 0 and encodes as
    // "-v-A", so the round trip covers a character that differs from plain base64.
    std::vector<uint8_t> bytes = {0, 1, 2, 250, 255, 128};
    EXPECT_EQ(server::FromHex(server::ToHex(bytes)), bytes);
    EXPECT_EQ(server::FromBase64Url(server::ToBase64Url(bytes)), bytes);
    // An odd number of digits leaves half a byte.
    EXPECT_FALSE(server::FromHex("abc"));
    EXPECT_FALSE(server::FromHex("zz"));
    EXPECT_FALSE(server::FromBase64Url("a+b/"));
    EXPECT_EQ(server::PlayerIdForDeviceSecret("secret-one-0123456789abcdefghijkl"),
              server::PlayerIdForDeviceSecret("secret-one-0123456789abcdefghijkl"));
    EXPECT_NE(server::PlayerIdForDeviceSecret("secret-one-0123456789abcdefghijkl"),
              server::PlayerIdForDeviceSecret("secret-two-0123456789abcdefghijkl"));
    EXPECT_TRUE(server::ConstantTimeEqual("abc", "abc"));
    EXPECT_FALSE(server::ConstantTimeEqual("abc", "abd"));
    // A comparison that stopped at the shorter length would call these equal.
    EXPECT_FALSE(server::ConstantTimeEqual("abc", "abcd"));
}

TEST(Storage, CreatesTheSchemaOnceAndReopens) {
    auto log = std::make_shared<server::Logger>(server::LogLevel::Off);
    // The random suffix keeps runs from sharing a folder, so the first open finds no database.
    auto dir = std::filesystem::temp_directory_path() / ("snowvault-storage-" + server::RandomToken(6));
    std::filesystem::create_directories(dir);
    auto file = (dir / "server.db").string();
    {
        // This handle goes out of scope before the second open, which therefore has to read the
        // schema back from the file.
        auto s = server::Storage::Open(file, log);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->schemaVersion(), 1);
        EXPECT_TRUE(s->HasTable("leaderboard_scores"));
        EXPECT_TRUE(s->HasTable("saved_games"));
        EXPECT_FALSE(s->HasTable("lobbies"));
    }
    auto again = server::Storage::Open(file, log);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->schemaVersion(), 1);
    // Open does not create parent folders; it reports the failure through an empty result.
    EXPECT_FALSE(server::Storage::Open((dir / "missing-folder" / "x.db").string(), log));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servertest
