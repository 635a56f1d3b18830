#include <gtest/gtest.h>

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
    d.fish = -3;
    d.coin = 7;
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
    auto d = SaveData::FromJson("{\"fish\":9,\"extra\":[1,2],\"mySkins\":null}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fish, 9);
    EXPECT_EQ(d->gem, 0);
    EXPECT_TRUE(d->mySkins.empty());
    EXPECT_EQ(d->namePlayer, "");
}

TEST(SaveData, TextThatIsNotARecordIsRefused) {
    for (const char* bad : {"", "not json", "[1,2]", "{\"fish\":\"many\"}", "{\"fish\":1e3}", "{\"gem\":99999999999}",
                            "{\"collection\":[1]}", "{\"mySkins\":[\"x\"]}", "{\"purchase\":1}"}) {
        EXPECT_FALSE(SaveData::FromJson(bad)) << bad;
    }
}

}  // namespace
