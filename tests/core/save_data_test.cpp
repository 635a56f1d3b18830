/*
 * Checks the saved record's JSON form and the parsing of the two date formats used with it.
 * Records are written with ToJson and read with FromJson, which returns an empty result for text
 * that it refuses. The date parsers report failure in the same way.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "core/SaveData.h"

namespace {

TEST(SaveData, DefaultRecordListsAllThirteenKeysInOrder) {
    EXPECT_EQ(SaveData{}.ToJson(),
              "{\"namePlayer\":\"\",\"fish\":0,\"coin\":0,\"gem\":0,\"score\":0,\"AdventureNew\":0,"
              "\"AdventureLava\":0,\"purchase\":false,\"collection\":[],\"lastDate\":\"\",\"isSync\":false,"
              "\"mySkins\":[],\"scoreMultiplayers\":[]}");
}

TEST(SaveData, RoundTripKeepsEveryField) {
    SaveData d;
    d.namePlayer = "Pingu \"the\" Great";
    // The quotes have to be escaped on writing and restored on reading.
    d.fish = -3;
    d.coin = 7;
    // The largest 32-bit signed value, to show that the upper limit survives the trip.
    d.gem = 2147483647;
    d.score = 12;
    d.AdventureNew = 5;
    d.AdventureLava = 2;
    d.purchase = true;
    d.collection = {true, false, true};
    d.lastDate = "Saturday, 26 December 2026";
    d.isSync = true;
    d.mySkins = {{"01_Blue"}, {"05_King"}};
    d.scoreMultiplayers = {{"Multiplayer", 40}};
    auto back = SaveData::FromJson(d.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    EXPECT_NE(d.ToJson().find("{\"scorename\":\"Multiplayer\",\"score\":40}"), std::string::npos);
}

TEST(SaveData, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // A null list counts like a missing one and leaves the default empty list.
    auto d = SaveData::FromJson("{\"fish\":9,\"extra\":[1,2],\"mySkins\":null}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fish, 9);
    EXPECT_EQ(d->gem, 0);
    EXPECT_TRUE(d->mySkins.empty());
    EXPECT_EQ(d->namePlayer, "");
}

TEST(SaveData, TextThatIsNotARecordIsRefused) {
    // One wrong value refuses the whole record. Numbers must be plain integers that fit: 1e3 is
    // refused for its form and 99999999999 for its size.
    for (const char* bad : {"", "not json", "[1,2]", "{\"fish\":\"many\"}", "{\"fish\":1e3}", "{\"gem\":99999999999}",
                            "{\"collection\":[1]}", "{\"mySkins\":[\"x\"]}", "{\"purchase\":1}"}) {
        EXPECT_FALSE(SaveData::FromJson(bad)) << bad;
    }
}

// The record's lastDate and the network time's Last-Modified: what the game writes reads back,
// and a date the clock cannot hold (its nanosecond count would overflow) does not read at all.
TEST(DateText, ReadsTheGamesDatesAndRefusesOnesTheClockCannotHold) {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto written = ParseLongDate(LongDateText(now));
    ASSERT_TRUE(written);
    EXPECT_LE(*written, now);
    // The written text holds a day but no time, so it reads back earlier than now by the hours
    // already passed; the bound allows a little over one day.
    EXPECT_GT(*written, now - hours(25));
    auto http = ParseHttpDate("Wed, 30 Dec 2026 01:02:03 GMT");
    ASSERT_TRUE(http);
    // Midnight GMT that day is 1798588800, and 01:02:03 adds 3723 seconds, so the text was read as
    // GMT and not as local time.
    EXPECT_EQ(system_clock::to_time_t(*http), 1798592523);
    struct Case {
        const char* text;
        bool http;
    };
    // A signed 64-bit nanosecond count reaches about 292 years either side of 1970, so the years
    // 2, 1600 and 9999 all fall outside it.
    const Case refused[] = {
        {"Wed, 30 Dec 2Mon, 1:02:03 GMT", true},  // year 2: the reader overflowed the clock
        {"Fri, 31 Dec 9999 23:59:59 GMT", true},
        {"Mon, 01 Jan 1600 00:00:00 GMT", true},
        {"not a date", true},
        {"Monday, 01 January 0002", false},
        {"Friday, 31 December 9999", false},
        {"", false},
    };
    for (const Case& c : refused) EXPECT_FALSE(c.http ? ParseHttpDate(c.text) : ParseLongDate(c.text)) << c.text;
}

}  // namespace
