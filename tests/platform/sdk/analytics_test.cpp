/*
 * Checks that analytics records end up both in memory and as one JSON object per line in a file in
 * the engine's data folder, and that the dependency check answers on a later frame. The fixture
 * fixes the clock, so whole lines can be compared as text, and collects error logs, so that
 * rejected records are noticed. Tests log through the service and read the file back; two
 * parameterised suites run the name rules and the readiness answers through tables.
 */
#include "platform/sdk/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using sdk::AnalyticsParameter;
using sdk::AnalyticsReadiness;
using sdk::AnalyticsRecord;

namespace {

// Splits at line breaks, so a record written with a raw line break in its text would count as two.
// A file that can't be opened gives an empty list, which suits the cases where nothing was logged.
std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// 2026-01-31T12:00:00.250Z
std::chrono::system_clock::time_point FixedTime() {
    // 1769860800 s after the epoch plus 250 ms; the fraction shows that milliseconds are written.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1769860800250LL));
}

struct AnalyticsFixture : ::testing::Test {
    std::vector<std::string> errors;
    Engine eng;
    Engine::Scope scope{eng};
    sdk::Analytics& analytics = eng.Service<sdk::Analytics>();

    void SetUp() override {
        // Keeps errors only: a valid call should add none and a rejected one exactly one.
        logSink_ = eng.AddLogSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Error) errors.push_back(m);
        });
        analytics.settings().clock = FixedTime;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(AnalyticsFixture, EachRecordIsOneJsonLineWithTimeTypeNameAndOrderedParameters) {
    analytics.LogEvent("first_scene");
    // Each value keeps its own type: the integer gets no decimal point, and 1 << 40, too big for
    // 32 bits, is written out in full as 1099511627776.
    analytics.LogEvent(
        "buy_penguin",
        {{"item_name", "Kelpie"}, {"price", 250}, {"value", 0.0125}, {"after", int64_t{1} << 40}});
    // An empty list differs from no list: this writes an empty params object and sets
    // hasParameters, while the call without a list does neither.
    analytics.LogEvent("empty_params", {});
    analytics.SetUserProperty("player_segment", "minnow");
    EXPECT_EQ(analytics.filePath(), eng.dataDir() / "analytics.jsonl");
    EXPECT_EQ(
        Lines(analytics.filePath()),
        (std::vector<std::string>{
            R"({"time":"2026-01-31T12:00:00.250Z","type":"event","name":"first_scene"})",
            R"({"time":"2026-01-31T12:00:00.250Z","type":"event","name":"buy_penguin","params":{"item_name":"Kelpie","price":250,"value":0.0125,"after":1099511627776}})",
            R"({"time":"2026-01-31T12:00:00.250Z","type":"event","name":"empty_params","params":{}})",
            R"({"time":"2026-01-31T12:00:00.250Z","type":"user_property","name":"player_segment","value":"minnow"})",
        }));
    auto ev = analytics.events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_FALSE(ev[0].hasParameters);
    EXPECT_TRUE(ev[2].hasParameters);
    EXPECT_EQ(ev[1].parameters[2], (AnalyticsParameter{"value", 0.0125}));
    EXPECT_EQ(ev[3].kind, AnalyticsRecord::Kind::UserProperty);
    EXPECT_EQ(ev[3].time, "2026-01-31T12:00:00.250Z");
}

TEST_F(AnalyticsFixture, TextIsEscapedAndBadUtf8NeverBreaksTheLine) {
    // The byte 0xff never occurs in valid UTF-8. The literal is split because the b would
    // otherwise be read as another hex digit of the escape.
    analytics.LogEvent("quote_test", {{"text", "he said \"hi\"\n"},
                                      {"raw", std::string("a\xff"
                                                          "b")}});
    auto lines = Lines(analytics.filePath());
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["params"]["text"], "he said \"hi\"\n");
    // Only the type is checked, so the test doesn't fix what the bad byte is replaced with.
    EXPECT_TRUE(j["params"]["raw"].is_string());
}

TEST_F(AnalyticsFixture, TheFileIsAppendedToNotReplaced) {
    // The second engine gets this same folder, so both services write to one file while the first
    // engine is still alive.
    std::filesystem::path dir = eng.dataDir();
    analytics.LogEvent("one");
    {
        // A later run over the same data folder.
        Engine second(EngineConfig{dir, true, 0, nullptr});
        Engine::Scope s(second);
        second.Service<sdk::Analytics>().LogEvent("two");
    }
    auto lines = Lines(analytics.filePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "one");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "two");
}

TEST_F(AnalyticsFixture, TheSystemClockGivesAnUtcTimestamp) {
    // Without a clock of its own the service uses the system time; the value differs on each run,
    // so only its shape is matched.
    analytics.settings().clock = nullptr;
    analytics.LogEvent("now");
    EXPECT_TRUE(std::regex_match(analytics.events().at(0).time,
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")));
}

struct NameCase {
    const char* label;
    std::string name;
    bool valid;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}
struct EventNames : AnalyticsFixture, ::testing::WithParamInterface<NameCase> {};

TEST_P(EventNames, MalformedNamesAreLoggedAndDropped) {
    // The same name is tried as an event, a parameter and a user property. A bad parameter name
    // drops the whole event, though ok_event is valid, so a bad row gives 0 records and 3 errors.
    analytics.LogEvent(GetParam().name);
    analytics.LogEvent("ok_event", {{GetParam().name, 1}});
    // Cut to the 24 characters a user property may have, so that length can't be the reason for a
    // rejection.
    analytics.SetUserProperty(GetParam().name.substr(0, 24), "v");
    size_t expected = GetParam().valid ? 3 : 0;
    EXPECT_EQ(analytics.events().size(), expected);
    EXPECT_EQ(Lines(analytics.filePath()).size(), expected);
    EXPECT_EQ(errors.size(), GetParam().valid ? 0u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Names, EventNames,
                         ::testing::Values(NameCase{"Plain", "view_menu", true},
                                           NameCase{"Mixed", "SourceID2", true},
                                           NameCase{"Empty", "", false},
                                           NameCase{"DigitFirst", "1st_scene", false},
                                           NameCase{"Space", "view menu", false},
                                           NameCase{"UnderscoreFirst", "_internal", false},
                                           NameCase{"Dash", "view-menu", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsFixture, LengthLimitsDifferForEventsAndUserProperties) {
    // Each limit is tried at its last allowed length and one past it. A name that is too long is
    // dropped with an error, not shortened.
    analytics.LogEvent(std::string(40, 'e'));
    analytics.LogEvent(std::string(41, 'e'));
    analytics.SetUserProperty(std::string(24, 'p'), "v");
    analytics.SetUserProperty(std::string(25, 'p'), "v");
    auto ev = analytics.events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].name.size(), 40u);
    EXPECT_EQ(ev[1].name.size(), 24u);
    EXPECT_EQ(errors.size(), 2u);
}

struct CheckCase {
    const char* label;
    AnalyticsReadiness readiness;
    // Not looked at when throws is set, as there is no result to compare.
    bool answer;
    bool throws;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.label;
}
struct ReadinessCheck : AnalyticsFixture, ::testing::WithParamInterface<CheckCase> {};

TEST_P(ReadinessCheck, AnswersOnALaterFrameAfterTheDelay) {
    analytics.settings().readiness = GetParam().readiness;
    analytics.settings().checkDelayMs = 100;
    Task<bool> t = analytics.CheckAndFixDependenciesAsync();
    // Settings changed after the start do not change this check's answer.
    analytics.settings().readiness = AnalyticsReadiness::Available;
    EXPECT_FALSE(t.done());
    EXPECT_EQ(analytics.readinessChecks(), 1);
    Frames(5);  // 83 ms
    EXPECT_FALSE(t.done());
    Frames(2);  // 117 ms
    ASSERT_TRUE(t.done());
    // A failed check is done as well; its exception comes out only when the result is read.
    if (GetParam().throws) {
        EXPECT_THROW(t.result(), std::runtime_error);
    } else {
        EXPECT_EQ(t.result(), GetParam().answer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, ReadinessCheck,
    ::testing::Values(CheckCase{"Available", AnalyticsReadiness::Available, true, false},
                      CheckCase{"Unavailable", AnalyticsReadiness::Unavailable, false, false},
                      CheckCase{"Throws", AnalyticsReadiness::Throws, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsFixture, ANoDelayCheckStillAnswersOutsideTheCall) {
    // Even without a delay the answer must wait for a frame, so callers can rely on the task being
    // unfinished when they get it.
    Task<bool> t = analytics.CheckAndFixDependenciesAsync();
    EXPECT_FALSE(t.done());
    Frames(1);
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(t.result());
}

TEST_F(AnalyticsFixture, EventsFromSeveralThreadsAreEachOneWholeLine) {
    constexpr int kPerThread = 400;
    auto work = [this](const std::string& tag) {
        for (int i = 0; i < kPerThread; ++i)
            analytics.LogEvent("threaded", {{"tag", tag}, {"i", i}});
    };
    std::thread a(work, "a"), b(work, "b");
    a.join();
    b.join();
    // Both threads have been joined, so the file is complete: 2 * 400 = 800 lines.
    auto lines = Lines(analytics.filePath());
    ASSERT_EQ(lines.size(), 2u * kPerThread);
    // The number expected next from each thread; a lost, doubled or reordered line breaks the
    // match, however the two threads interleave.
    std::map<std::string, int> next{{"a", 0}, {"b", 0}};
    for (auto& line : lines) {
        auto j = nlohmann::json::parse(line);  // throws on a torn line
        std::string tag = j["params"]["tag"];
        EXPECT_EQ(j["params"]["i"], next[tag]++);  // each thread's order is kept
    }
    EXPECT_EQ(analytics.events().size(), 2u * kPerThread);
}

}  // namespace
