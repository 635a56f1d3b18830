/*
 * Exercises the helpers that replace a file as a whole, read it back, and move a damaged one out
 * of the way. Each test works in the fixture's fresh data folder and compares its listing, so a
 * leftover temporary file is noticed. Failures must come back as a false or empty result, and
 * failed writes and moves must log one error.
 */
#include "platform/prefs/files.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "tests/platform/prefs/prefs_fixture.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next line reads them.
void WriteRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class FilesTest : public PrefsFixture {};

TEST_F(FilesTest, WriteReplacesWholeFileAndLeavesNoTemp) {
    const fs::path p = dir() / "data.bin";
    // The explicit length of 14 counts 5 letters, the nul and 8 more characters; without it the
    // string would end at the nul.
    const std::string first("first\0with nul", 14);
    ASSERT_TRUE(prefs::WriteFileAtomic(p, first));
    EXPECT_EQ(prefs::ReadFile(p), first);
    // Shorter than the first content, so any remaining tail of the old file would show.
    ASSERT_TRUE(prefs::WriteFileAtomic(p, "2"));
    EXPECT_EQ(prefs::ReadFile(p), "2");
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"data.bin"});
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_TRUE(logs.empty());
}

TEST_F(FilesTest, SecretModeIsOwnerOnly) {
    const fs::path p = dir() / "secret";
    ASSERT_TRUE(prefs::WriteFileAtomic(p, "x", 0600));
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, UnwritableTargetsFailLoggedAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        // Sets up the obstacle in the folder and then returns the path to write to.
        fs::path (*target)(const fs::path& dir);
    };
    const Case cases[] = {
        {"parent is a file",
         [](const fs::path& d) {
             WriteRaw(d / "plain", "keep");
             return d / "plain" / "x.json";
         }},
        {"parent missing", [](const fs::path& d) { return d / "missing" / "x.json"; }},
        {"target is a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "x.json");
             return d / "x.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir());
        fs::create_directories(dir());
        logs.clear();
        const fs::path target = c.target(dir());
        // Taken after the obstacle exists, so the later comparison shows only what the failed
        // write left.
        const auto before = FilesInDir();
        EXPECT_FALSE(prefs::WriteFileAtomic(target, "new"));
        EXPECT_EQ(Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(FilesInDir(), before);  // no stray temp file
    }
    // The last case left x.json behind as a folder, which cannot be read as a file.
    EXPECT_EQ(prefs::ReadFile(dir() / "x.json"), std::nullopt);
}

// A write that fails halfway (here: the file size limit) must not touch the file it replaces.
TEST_F(FilesTest, FailedWriteKeepsOldFile) {
    const fs::path p = dir() / "save";
    ASSERT_TRUE(prefs::WriteFileAtomic(p, "old content"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; when it is ignored, the write fails with an
    // error code instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The 100000 bytes break off after at most 4096. Only the soft limit is lowered, so it can be
    // raised again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = prefs::WriteFileAtomic(p, std::string(100000, 'n'));
    // Limit and signal are restored before the checks, so that a failing check can still write its
    // output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(prefs::ReadFile(p), "old content");
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"save"});
    ASSERT_EQ(Count(engine::LogLevel::Error), 1);
    EXPECT_NE(logs[0].text.find("save"), std::string::npos);
}

TEST_F(FilesTest, ReadMissingOrFolderIsEmptyOptional) {
    EXPECT_EQ(prefs::ReadFile(dir() / "nothing"), std::nullopt);
    EXPECT_EQ(prefs::ReadFile(dir()), std::nullopt);
    WriteRaw(dir() / "empty", "");
    // An empty file is a successful read of zero bytes, distinct from no file.
    EXPECT_EQ(prefs::ReadFile(dir() / "empty"), "");
}

TEST_F(FilesTest, KeepAsideNeverOverwritesEarlierBadFiles) {
    const fs::path p = dir() / "prefs.json";
    // The first free name is taken: ".bad", then ".bad.1", then ".bad.2".
    const char* expected[] = {"prefs.json.bad", "prefs.json.bad.1", "prefs.json.bad.2"};
    for (int i = 0; i < 3; ++i) {
        WriteRaw(p, "broken " + std::to_string(i));
        auto aside = prefs::KeepAside(p);
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->filename(), expected[i]);
        EXPECT_FALSE(fs::exists(p));
    }
    // Reading them all back after the last move proves that no earlier copy was replaced.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prefs::ReadFile(dir() / expected[i]), "broken " + std::to_string(i));
    EXPECT_TRUE(logs.empty());
}

TEST_F(FilesTest, KeepAsideOfMissingFileIsLogged) {
    EXPECT_EQ(prefs::KeepAside(dir() / "gone"), std::nullopt);
    EXPECT_EQ(Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{});
}

}  // namespace
