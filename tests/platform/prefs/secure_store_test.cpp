/*
 * Tests the store that keeps its entries in a sealed file next to a key file of its own. Values go
 * through Save and a second store on the same folder, and the sealed bytes are also read raw,
 * damaged or built by hand with libsodium. Whatever cannot be opened or does not have the expected
 * layout must be moved aside unchanged, leaving an empty store that can save again. The key is
 * covered too: its size, its permissions, its replacement, and its absence from the log.
 */
#include "platform/prefs/secure_store.h"

#include <sodium.h>

#include <fstream>
#include <limits>

#include "platform/prefs/files.h"
#include "platform/prefs/plain_store.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace {

namespace fs = std::filesystem;
using prefs::SecureStore;

void WriteRaw(const fs::path& p, const std::string& bytes) {
    // The stream closes at the end of the statement, so a store opened on the next line sees the
    // complete bytes.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class SecureStoreTest : public PrefsFixture {
  protected:
    fs::path bin() const { return dir() / "secure-prefs.bin"; }
    fs::path keyFile() const { return dir() / "secure-prefs.key"; }

    // Leaves a sealed file and its key on disk, with no store open. The values for "availableCash"
    // and "mpTimeLeft" differ from the defaults, so later tests can tell an emptied store from a
    // loaded one. A failed assertion in here ends only this helper, not the test that called it.
    void SaveSample() {
        SecureStore s(dir());
        s.SetFloat("mpTimeLeft", 600.0f);
        s.SetBool("isFirstTime", false);
        s.SetInt("availableCash", 5);
        s.SetString("nAt", "2024-01-02 03:04:05");
        ASSERT_TRUE(s.Save());
    }
};

TEST_F(SecureStoreTest, ValuesSurviveReopen) {
    {
        SecureStore s(dir());
        s.SetString("nAt", "2024-01-02 03:04:05");
        s.SetInt("adsCounter", std::numeric_limits<int>::max());
        s.SetFloat("mpTimeLeft", -12.5f);
        s.SetBool("second_life", true);
        s.SetBool("isFirstTime", false);
        ASSERT_TRUE(s.Save());
        s.SetInt("unsaved", 1);
    }
    SecureStore s(dir());
    EXPECT_EQ(s.GetString("nAt"), "2024-01-02 03:04:05");
    EXPECT_EQ(s.GetInt("adsCounter"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.GetFloat("mpTimeLeft"), -12.5f);
    EXPECT_TRUE(s.GetBool("second_life"));
    // Asked with the default true, so a false answer proves that the entry was stored and is not
    // simply missing.
    EXPECT_FALSE(s.GetBool("isFirstTime", true));
    EXPECT_FALSE(s.HasKey("unsaved"));
    EXPECT_TRUE(logs.empty());
}

TEST_F(SecureStoreTest, MissingEntriesAnswerDefaults) {
    SecureStore s(dir());
    EXPECT_EQ(s.GetString("x"), "");
    EXPECT_EQ(s.GetString("x", "d"), "d");
    EXPECT_EQ(s.GetInt("x"), 0);
    EXPECT_EQ(s.GetInt("x", 9), 9);
    EXPECT_EQ(s.GetFloat("x"), 0.0f);
    EXPECT_EQ(s.GetFloat("x", 1.5f), 1.5f);
    EXPECT_FALSE(s.GetBool("x"));
    EXPECT_TRUE(s.GetBool("isFirstTime", true));
    EXPECT_FALSE(s.HasKey("x"));
}

// Unlike in the plain store, one key may hold an int, a bool and a string side by side. The float
// was never set, so it gives its default of -1, while DeleteKey clears the key for all types at
// once.
TEST_F(SecureStoreTest, EachTypeHasItsOwnEntryAndDeleteKeyRemovesAll) {
    SecureStore s(dir());
    s.SetInt("k", 7);
    s.SetBool("k", true);
    s.SetString("k", "s");
    EXPECT_EQ(s.GetInt("k"), 7);
    EXPECT_TRUE(s.GetBool("k"));
    EXPECT_EQ(s.GetString("k"), "s");
    EXPECT_EQ(s.GetFloat("k", -1.0f), -1.0f);
    EXPECT_TRUE(s.HasKey("k"));
    s.DeleteKey("k");
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k"), 0);
    EXPECT_FALSE(s.GetBool("k"));
}

TEST_F(SecureStoreTest, PlainAndSecureEntriesWithTheSameKeyAreDifferent) {
    prefs::PlainStore plain(dir());
    SecureStore secure(dir());
    plain.SetInt("availableCash", 5);
    secure.SetInt("availableCash", 50);
    ASSERT_TRUE(plain.Save());
    ASSERT_TRUE(secure.Save());
    // This deletion is not saved, so the secure entry must stay at 50 and a reopened plain store
    // must still find 5.
    plain.DeleteKey("availableCash");
    EXPECT_EQ(secure.GetInt("availableCash"), 50);
    EXPECT_EQ(prefs::PlainStore(dir()).GetInt("availableCash"), 5);
    EXPECT_EQ(SecureStore(dir()).GetInt("availableCash"), 50);
}

TEST_F(SecureStoreTest, FileIsSealedWithFreshNonceAndKeyIsPrivate) {
    SecureStore s(dir());
    s.SetString("nAt", "visible-marker");
    ASSERT_TRUE(s.Save());
    const auto first = prefs::ReadFile(bin());
    ASSERT_TRUE(s.Save());
    const auto second = prefs::ReadFile(bin());
    ASSERT_TRUE(first && second);
    // Neither the value nor the key name may be readable in the sealed file.
    EXPECT_EQ(first->find("visible-marker"), std::string::npos);
    EXPECT_EQ(first->find("nAt"), std::string::npos);
    EXPECT_NE(*first, *second);  // same content, new nonce
    const auto key = prefs::ReadFile(keyFile());
    ASSERT_TRUE(key);
    // 32 bytes is the key size of libsodium's secretbox.
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(fs::status(keyFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SecureStoreTest, UnopenableFileIsKeptAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        // Gets a copy of the sealed bytes and returns what is written in their place.
        std::string (*damage)(std::string sealed);
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"truncated", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"flipped last byte",
         [](std::string s) {
             // The last byte belongs to the encrypted content, so a single changed bit must make
             // the authentication fail.
             s.back() ^= 0x01;
             return s;
         }},
        {"flipped nonce byte",
         [](std::string s) {
             // The nonce follows the 4 magic bytes and fills positions 4 to 27, so index 6 is its
             // third byte.
             s[6] ^= 0x40;
             return s;
         }},
        {"wrong magic",
         [](std::string s) {
             s[0] = 'X';
             return s;
         }},
        {"plain JSON", [](std::string) { return std::string(R"({"int":{"availableCash":5}})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key and the copy kept by the previous case go too, so each case seals under a new
        // key and finds the name ".bad" free.
        fs::remove_all(dir());
        fs::create_directories(dir());
        SaveSample();
        const std::string damaged = c.damage(*prefs::ReadFile(bin()));
        WriteRaw(bin(), damaged);
        // Drops whatever the sample's saving logged, so the one expected warning comes from
        // opening the damaged file.
        logs.clear();
        SecureStore s(dir());
        EXPECT_FALSE(s.HasKey("availableCash"));
        EXPECT_EQ(s.GetFloat("mpTimeLeft"), 0.0f);
        EXPECT_EQ(prefs::ReadFile(dir() / "secure-prefs.bin.bad"), damaged);
        EXPECT_FALSE(fs::exists(bin()));
        EXPECT_EQ(Count(engine::LogLevel::Warning), 1);
        s.SetInt("availableCash", 1);
        ASSERT_TRUE(s.Save());
        // The store must stay usable after a refusal: the new value is sealed, reopened and found,
        // while the damaged copy remains untouched.
        EXPECT_EQ(SecureStore(dir()).GetInt("availableCash"), 1);
        EXPECT_EQ(prefs::ReadFile(dir() / "secure-prefs.bin.bad"), damaged);
    }
}

// Valid seals around content that is not our entry layout must also be refused whole.
TEST_F(SecureStoreTest, SealedButMalformedContentIsKeptAside) {
    SaveSample();
    // Read once, because the key must survive every refused file; only then can each round's seal
    // be a valid one.
    const auto key = *prefs::ReadFile(keyFile());
    const char* contents[] = {"not json", "[]", R"({"bool":{"a":1}})", R"({"int":{"a":"5"}})",
                              R"({"float":[]})"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        std::string plain(content);
        // The layout is magic, nonce, then authenticator with content. For "[]" that makes 4 + 24
        // + 16 + 2 = 46 bytes.
        std::string sealed = "SVP1" + std::string(crypto_secretbox_NONCEBYTES, '\0') +
                             std::string(plain.size() + crypto_secretbox_MACBYTES, '\0');
        auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + 4);
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        // Writes the 16-byte authenticator followed by the encrypted content, which is why the
        // buffer has MACBYTES more than the text.
        crypto_secretbox_easy(
            reinterpret_cast<unsigned char*>(sealed.data() + 4 + crypto_secretbox_NONCEBYTES),
            reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
            reinterpret_cast<const unsigned char*>(key.data()));
        // Without this the copy from the previous round would satisfy the check below.
        fs::remove(dir() / "secure-prefs.bin.bad");
        WriteRaw(bin(), sealed);
        SecureStore s(dir());
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_TRUE(fs::exists(dir() / "secure-prefs.bin.bad"));
    }
}

TEST_F(SecureStoreTest, WrongKeyKeepsFileAsideAndStartsEmpty) {
    SaveSample();
    const std::string original = *prefs::ReadFile(bin());
    // The right length passes the size check, so the mismatch comes to light only when the seal is
    // opened.
    WriteRaw(keyFile(), std::string(32, '\x5a'));  // a valid-looking key that did not seal the file
    SecureStore s(dir());
    EXPECT_FALSE(s.HasKey("mpTimeLeft"));
    EXPECT_EQ(prefs::ReadFile(dir() / "secure-prefs.bin.bad"), original);
    EXPECT_EQ(Count(engine::LogLevel::Warning), 1);
}

// A replaced key cannot open the old file, so that file is kept aside too. Lengths 31 and 33 sit
// on either side of the required 32.
TEST_F(SecureStoreTest, MissingOrDamagedKeyIsReplaced) {
    struct Case {
        const char* name;
        bool remove;
        std::string content;
    };
    const Case cases[] = {{"missing", true, ""},
                          {"short", false, std::string(31, 'k')},
                          {"long", false, std::string(33, 'k')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir());
        fs::create_directories(dir());
        SaveSample();
        if (c.remove)
            fs::remove(keyFile());
        else
            WriteRaw(keyFile(), c.content);
        SecureStore s(dir());
        EXPECT_FALSE(s.HasKey("mpTimeLeft"));
        EXPECT_TRUE(fs::exists(dir() / "secure-prefs.bin.bad"));
        // Checked before any Save, so opening the store is enough to put a full-sized key in
        // place.
        EXPECT_EQ(prefs::ReadFile(keyFile())->size(), 32u);
        // A missing key leaves nothing to keep, so only the damaged ones have a copy.
        if (!c.remove) {
            EXPECT_EQ(prefs::ReadFile(dir() / "secure-prefs.key.bad"), c.content);
        }
        s.SetBool("isBind", true);
        ASSERT_TRUE(s.Save());
        EXPECT_TRUE(SecureStore(dir()).GetBool("isBind"));
    }
}

std::string Hex(const std::string& bytes, const char* digits) {
    std::string out;
    // The byte must be unsigned: a negative char would give a negative index. For 0x5a the two
    // digits are numbers 5 and 10, giving "5a".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Base64(const std::string& bytes, int variant) {
    // The length includes the closing nul, which the resize below cuts off again. For 32 bytes
    // with padding that is 45, then 44 characters.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(out.find('\0'));
    return out;
}

// Every path that logs (new key, damaged file, wrong key, replaced key) must stay silent about the
// key.
TEST_F(SecureStoreTest, KeyNeverAppearsInLogs) {
    // Collects each key that was ever in the file, since a line logged early may concern a key
    // that has been replaced since.
    std::vector<std::string> keys;
    SaveSample();
    keys.push_back(*prefs::ReadFile(keyFile()));
    WriteRaw(bin(), "garbage");
    { SecureStore s(dir()); }
    WriteRaw(keyFile(), std::string(32, '\x11'));
    keys.push_back(*prefs::ReadFile(keyFile()));
    // Seals a good file with the planted key, so that the next key swap leads to a failed opening.
    SaveSample();
    WriteRaw(keyFile(), std::string(32, '\x22'));
    keys.push_back(*prefs::ReadFile(keyFile()));
    { SecureStore s(dir()); }
    WriteRaw(keyFile(), "short key");
    keys.push_back(*prefs::ReadFile(keyFile()));
    { SecureStore s(dir()); }
    // The short key has been replaced by now, so this reads the newly made one.
    keys.push_back(*prefs::ReadFile(keyFile()));
    WriteRaw(dir() / "blocker", "x");
    SecureStore blocked(dir() / "blocker");  // its key cannot be stored: logged errors
    blocked.SetInt("a", 1);
    EXPECT_FALSE(blocked.Save());

    // Proves that the logging paths really ran; with an empty log the search below would pass
    // without testing anything.
    ASSERT_GE(Count(engine::LogLevel::Warning), 3);
    for (const LogLine& line : logs) {
        SCOPED_TRACE(line.text);
        for (const std::string& key : keys) {
            for (const std::string& form :
                 {key, Hex(key, "0123456789abcdef"), Hex(key, "0123456789ABCDEF"),
                  Base64(key, sodium_base64_VARIANT_ORIGINAL),
                  Base64(key, sodium_base64_VARIANT_URLSAFE_NO_PADDING)})
                EXPECT_EQ(line.text.find(form.substr(0, 12)), std::string::npos);
        }
    }
}

}  // namespace
