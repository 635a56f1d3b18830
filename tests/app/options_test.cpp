#include <gtest/gtest.h>

#include "app/options.h"
#include "app/script.h"

namespace {

TEST(Options, ParsesTheWholeCommandLine) {
    std::string err;
    auto o = app::ParseOptions({"--headless", "--data-dir", "/tmp/d", "--frames", "300", "--dt", "0.02", "--seed", "7",
                                "--script", "s.txt", "--screenshot", "a.png", "--at", "10", "--screenshot", "b.png",
                                "--at", "20", "--dump", "d.json", "--server", "http://127.0.0.1:7777"},
                               err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->frames, 300);
    EXPECT_DOUBLE_EQ(o->dt, 0.02);
    EXPECT_EQ(*o->seed, 7u);
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].frame, 20);
    EXPECT_EQ(o->dump, "d.json");
}

TEST(Options, BadArgumentsGiveAClearError) {
    struct Case { std::vector<std::string> args; std::string error; } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "x"}, "--frames needs a whole number of frames >= 0"},
        {{"--dt", "0"}, "--dt needs a frame time in seconds, above 0 and at most 1"},
        {{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295"},
        {{"--screenshot", "a.png"}, "--screenshot FILE must be followed by --at FRAME"},
        {{"--bogus"}, "unknown argument: --bogus"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(app::ParseOptions(c.args, err));
        EXPECT_EQ(err, c.error);
    }
}

TEST(Script, ParsesVerbsAndSortsByFrame) {
    std::string err;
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
