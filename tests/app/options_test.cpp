/*
 * Checks how the command line, the data folder and the input scripts are turned into settings, and
 * how bad input is reported. The parsers return a result that tests false on failure and put the
 * reason into the caller's string, which the tests compare word for word. The folder test works in
 * a scratch directory that it clears before use and removes at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/script.h"

namespace {

TEST(Options, ParsesTheWholeCommandLine) {
    std::string err;
    // Each --at belongs to the --screenshot before it, so this line asks for two shots: a.png at
    // frame 10 and b.png at frame 20.
    auto o = app::ParseOptions({"--headless", "--realtime", "--data-dir", "/tmp/d", "--frames", "300", "--dt", "0.02", "--seed", "7",
                                "--script", "s.txt", "--screenshot", "a.png", "--at", "10", "--screenshot", "b.png",
                                "--at", "20", "--dump", "d.json", "--server", "http://127.0.0.1:7777"},
                               err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->realtime);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->frames, 300);
    EXPECT_DOUBLE_EQ(o->dt, 0.02);
    EXPECT_EQ(*o->seed, 7u);
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].frame, 20);
    EXPECT_EQ(o->dump, "d.json");
}

TEST(Options, BadArgumentsGiveAClearError) {
    // The rows cover a flag without its value, text that is no number, values just outside their
    // range and URLs without a usable scheme or host. The seed's upper limit, 4294967295, is the
    // largest unsigned 32-bit number.
    struct Case { std::vector<std::string> args; std::string error; } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "x"}, "--frames needs a whole number of frames >= 0"},
        {{"--dt", "0"}, "--dt needs a frame time in seconds, above 0 and at most 1"},
        {{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295"},
        {{"--screenshot", "a.png"}, "--screenshot FILE must be followed by --at FRAME"},
        {{"--bogus"}, "unknown argument: --bogus"},
        // Frame 1 is the first: a screenshot at frame 0 would never be taken.
        {{"--screenshot", "a.png", "--at", "0"}, "--at needs a frame number >= 1"},
        {{"--server", "notaurl"}, "--server needs an http:// or https:// URL, like http://127.0.0.1:7777"},
        {{"--server", "ftp://127.0.0.1:7777"}, "--server needs an http:// or https:// URL, like http://127.0.0.1:7777"},
        {{"--server", "http://"}, "--server needs an http:// or https:// URL, like http://127.0.0.1:7777"},
        {{"--server", "http://:7777"}, "--server needs an http:// or https:// URL, like http://127.0.0.1:7777"},
    };
    for (auto& c : cases) {
        // A fresh string for each row, so a message left by an earlier row cannot satisfy the
        // comparison.
        std::string err;
        EXPECT_FALSE(app::ParseOptions(c.args, err));
        EXPECT_EQ(err, c.error);
    }
}

TEST(Options, AcceptsHttpAndHttpsServers) {
    for (const char* url : {"http://127.0.0.1:7777", "https://games.example:443/api", "http://localhost"}) {
        std::string err;
        auto o = app::ParseOptions({"--server", url}, err);
        ASSERT_TRUE(o) << url << ": " << err;
        EXPECT_EQ(o->server, url);
    }
}

TEST(Options, HelpDescribesEveryFlag) {
    // Below the usage lines, each flag is described on a line that starts with it (--at with
    // the --screenshot it belongs to).
    std::istringstream help(app::HelpText());
    std::vector<std::string> described;
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  --", 0) == 0) described.push_back(line);
    // The space added to the flag in the search keeps a longer flag with the same beginning from
    // counting as a match.
    for (const char* flag : {"--headless", "--data-dir", "--frames", "--dt", "--seed", "--script", "--screenshot",
                             "--at", "--dump", "--server", "--help"}) {
        bool found = std::any_of(described.begin(), described.end(), [&](const std::string& l) {
            return l.find(std::string(flag) + " ") != std::string::npos;
        });
        EXPECT_TRUE(found) << flag;
    }
}

TEST(Options, TheDataFolderMustBeAFolderTheGameCanWriteIn) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    fs::path root = fs::temp_directory_path() / ("snowvault-options-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "a-file") << "x";
    // The first row needs two levels created at once. Afterwards root directly holds two entries,
    // a-file and new, which is the count expected at the end.
    struct Case { fs::path dir; bool ok; std::string error; } cases[] = {
        {root / "new" / "nested", true, ""},
        {root, true, ""},
        {root / "a-file", false, "the data folder " + (root / "a-file").string() + " is not a folder"},
        {root / "a-file" / "below", false, "cannot create the data folder " + (root / "a-file" / "below").string()},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(app::PrepareDataDir(c.dir.string(), err), c.ok) << c.dir;
        // Compares just the beginning of the message, so it may go on with a further reason. For
        // accepted folders the expected text is empty and matches whatever err holds.
        EXPECT_EQ(err.substr(0, c.error.size()), c.error) << c.dir;
        if (c.ok) {
            EXPECT_TRUE(fs::is_directory(c.dir));
        }
    }
    // Nothing of the write check is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
    fs::remove_all(root);
}

TEST(Script, ParsesVerbsAndSortsByFrame) {
    std::string err;
    // Eight lines give six commands, since the comment and the blank line yield none. The press at
    // frame 10 is written after the release at frame 20, so finding it at index 0 proves the
    // sorting.
    auto s = app::ParseScript("# comment\n\n20 release 10 900\n10 press 10 900\n30 type hello world\n40 click Canvas/Play\n"
                              "50 key space\n60 quit\n",
                              err);
    ASSERT_TRUE(s) << err;
    ASSERT_EQ(s->size(), 6u);
    EXPECT_EQ((*s)[0].verb, "press");
    EXPECT_FLOAT_EQ((*s)[0].y, 900);
    EXPECT_EQ((*s)[2].arg, "hello world");
    EXPECT_EQ((*s)[3].arg, "Canvas/Play");
}

TEST(Script, ErrorsNameTheirLine) {
    struct Case { const char* text; const char* error; } cases[] = {
        {"10 jump\n", "line 1: unknown verb 'jump'"},
        {"\nten press 1 2\n", "line 2: the line must start with a frame number"},
        {"5 press 1\n", "line 1: press needs X Y"},
        {"5 click\n", "line 1: click needs an argument"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(app::ParseScript(c.text, err));
        EXPECT_EQ(err, c.error);
    }
}

}  // namespace
