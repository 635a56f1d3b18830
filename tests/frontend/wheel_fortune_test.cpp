// The fortune wheel's panel: the set drawn by rarity and kept in the save record, the pieces it
// gives the wheel, paid and free spins, and the rewards (a new skin or fish for a duplicate).
#include <set>

#include "platform/prefs/plain_store.h"
#include "platform/prefs/player_prefs_x.h"
#include "tests/frontend/wheel_lab.h"

namespace wheel_test {
namespace {

using engine::LogLevel;

// The ids come back in the order they were drawn, so the checks go by position: 0 to 2 normal, 3
// and 4 great, 5 and 6 rare, then 7, 8 and 9.
TEST_F(WheelLab, TheFirstStartDrawsASetByRarityAndKeepsIt) {
    OpenReady();
    std::vector<std::string> ids = SetIds();
    ASSERT_EQ(ids.size(), 10u);
    // Three of the one normal skin, then two distinct of each of great and rare, then one each.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ids[i], "01_Skin1");
    // The order within a rarity is random, so each pair is compared as a set. A skin drawn twice
    // would collapse to one element and fail here.
    EXPECT_EQ(std::set<std::string>(ids.begin() + 3, ids.begin() + 5), (std::set<std::string>{"02_Skin2", "03_Skin3"}));
    EXPECT_EQ(std::set<std::string>(ids.begin() + 5, ids.begin() + 7), (std::set<std::string>{"04_Skin4", "05_Skin5"}));
    EXPECT_EQ(ids[7], "06_Skin6");
    EXPECT_EQ(ids[8], "07_Skin7");
    // Two mythic skins compete for one place, so either is right.
    EXPECT_TRUE(ids[9] == "08_Skin8" || ids[9] == "09_Skin9");
    // The default of -1 tells a key that was never written from one set to 0.
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL, -1), 0);
    // Read from disk, not from DATA: the set has to be in the file for a later start to find it.
    EXPECT_NE(SaveFile().find(R"("mySkins":[{"id":"01_Skin1"},{"id":"01_Skin1"},{"id":"01_Skin1"},)"), std::string::npos);

    // The wheel shows the set: the skin's name, amount 1 and the skin's chance x 100.
    ASSERT_EQ(wheel->wheelPieces.size(), 10u);
    // 360 degrees over 10 pieces.
    EXPECT_FLOAT_EQ(wheel->pieceAngle, 36);
    for (size_t i = 0; i < ids.size(); ++i) {
        const WheelPiece& p = wheel->wheelPieces[i];
        // Rebuilds the record's id from the piece: skinID "1" and label "Skin1" give "01_Skin1".
        // The single leading zero fits because the lab's ids have one digit.
        EXPECT_EQ("0" + p.skinSO->skinID + "_" + p.Label, ids[i]);
        EXPECT_EQ(p.Amount, 1);
        EXPECT_FLOAT_EQ(p.Chance, p.skinSO->chance * 100);
    }
    EXPECT_EQ(wheel->wheelPiecesParent->transform().childCount(), 10);
}

// Boot and Open are called apart, unlike in OpenReady, because the two skins must be in the record
// before the wheel's start looks for a set.
TEST_F(WheelLab, AKeptSetIsReusedUntilANewOneIsAskedFor) {
    Boot();
    data->AddSkin(MySkin{"08_Skin8"});
    data->AddSkin(MySkin{"02_Skin2"});
    Open();
    Run(0.3);
    // Same skins in the same order, with nothing added to fill the set up to ten.
    EXPECT_EQ(SetIds(), (std::vector<std::string>{"08_Skin8", "02_Skin2"}));
    EXPECT_EQ(wheel->wheelPieces.size(), 2u);

    // A 1 here asks for a new set at the next start, even though the record still holds the two
    // skins.
    PlayerPrefs::SetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL, 1);
    // DATA outlives the reload. The lab's wheel pointer is assigned only in Open, so the checks
    // after this read the record and the flag, not the wheel.
    eng.LoadSceneNow("Menu");
    eng.Step(kDt);
    Run(0.3);
    EXPECT_EQ(SetIds().size(), 10u);
    // Back to 0, so that the start after this one keeps the new set instead of drawing again.
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL), 0);
}

TEST_F(WheelLab, RarityDrawsRepeatOnlyNormalSkins) {
    OpenReady();
    // A draw of two from two that allowed repeats would still come out distinct half the time, so
    // one seed proves little; twenty in a row would pass by luck about once in a million.
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        std::vector<std::shared_ptr<SkinSO>> normal, great, mythic;
        wof->GenerateSkinByRarity(3, {skins[0]}, normal);
        EXPECT_EQ(normal, (std::vector<std::shared_ptr<SkinSO>>(3, skins[0])));
        wof->GenerateSkinByRarity(2, {skins[1], skins[2]}, great);
        ASSERT_EQ(great.size(), 2u);
        EXPECT_NE(great[0], great[1]);
        // A count of zero or below adds nothing to the output list.
        wof->GenerateSkinByRarity(0, {skins[7]}, mythic);
        wof->GenerateSkinByRarity(-1, {skins[7]}, mythic);
        EXPECT_TRUE(mythic.empty());
    }
    // More than the list can give once each: as many as it holds, reported, not an endless draw.
    std::vector<std::shared_ptr<SkinSO>> mythic;
    wof->GenerateSkinByRarity(3, {skins[7], skins[8]}, mythic);
    EXPECT_EQ(mythic.size(), 2u);
    EXPECT_TRUE(Logged(LogLevel::Error, "[Wheel] Only 2 distinct skins to draw 3 from; the set gets fewer"));
}

TEST_F(WheelLab, APaidSpinNeedsTwentyGems) {
    OpenReady();
    // Set in memory only. The file changes when the spin itself saves, which is what the check for
    // "gem":0 relies on.
    data->savedata.gem = 19;
    wof->SpinWheel();
    EXPECT_TRUE(NoticeShows("Your gems is not enough!"));
    EXPECT_EQ(data->GetGem(), 19);
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_TRUE(wof->spinButton->interactable());

    // Exactly the price: the limit is inclusive, and the spin leaves 0 gems.
    data->savedata.gem = 20;
    wof->SpinWheel();
    EXPECT_EQ(data->GetGem(), 0);
    EXPECT_NE(SaveFile().find(R"("gem":0,)"), std::string::npos);
    EXPECT_EQ(wof->txtGem->text(), "0");
    EXPECT_TRUE(wheel->IsSpinning());
    EXPECT_FALSE(wof->spinButton->interactable());
    // Both buttons are locked during a spin, whichever one started it.
    EXPECT_FALSE(wof->freeSpinButton->interactable());
    Run(8.2);
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_TRUE(wof->spinButton->interactable());
    EXPECT_TRUE(wof->freeSpinButton->interactable());
}

TEST_F(WheelLab, TheFreeSpinIsOfferedByTheFlagAndClearedWhenItStarts) {
    // The flag is set inside the scene's builder, after the panel is built but before the first
    // frame, so the panel's start already sees it.
    OpenReady([] { PlayerPrefs::SetInt(DailyWheelManager::STATUS_FREE_SPIN, 1); });
    EXPECT_TRUE(notif->activeSelf());
    menuButton->onClick.Invoke();
    EXPECT_TRUE(wof->isShow);
    EXPECT_TRUE(wof->freeSpinButton->gameObject()->activeSelf());
    EXPECT_FALSE(wof->spinButton->gameObject()->activeSelf());
    Run(0.3);
    EXPECT_FLOAT_EQ(wof->panelWheel->alpha(), 1);
    EXPECT_TRUE(wof->panelWheel->blocksRaycasts());

    // Fewer than the 20 gems of a paid spin, so a free spin that went through the paid path would
    // be refused.
    data->savedata.gem = 5;
    wof->FreeSpinWheel();
    // Cleared before the wheel stops; no gems taken.
    EXPECT_EQ(PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN), 0);
    EXPECT_FALSE(notif->activeSelf());
    EXPECT_TRUE(wheel->IsSpinning());
    EXPECT_FALSE(wof->freeSpinButton->gameObject()->activeSelf());
    EXPECT_TRUE(wof->spinButton->gameObject()->activeSelf());
    EXPECT_EQ(data->GetGem(), 5);

    // Closing and opening again offers the paid spin.
    wof->ShowPanel();
    // ShowPanel is a toggle: the same call closes the open panel and opens the closed one.
    EXPECT_FALSE(wof->isShow);
    wof->ShowPanel();
    EXPECT_FALSE(wof->freeSpinButton->gameObject()->activeSelf());
    EXPECT_TRUE(wof->spinButton->gameObject()->activeSelf());
    // One sound for each toggle: the menu button, the close and the second opening. The free spin
    // adds none.
    EXPECT_EQ(Played("clip9"), 3);
}

TEST_F(WheelLab, ANewSkinIsMarkedOwnedWithoutWritingTheRecord) {
    OpenReady();
    wof->ShowPanel();
    // Taken after the panel is open, so any later difference in the file could come only from the
    // reward.
    std::string before = SaveFile();
    int fish = data->GetFish();
    wof->Reward(skins[5]);  // Skin6, index 5
    Run(0.9);
    // The panel does not take clicks until it has appeared, which happens between 0.9 and 1.3
    // seconds after the reward.
    EXPECT_FALSE(Reward()->blocksRaycasts());
    Run(0.4);
    EXPECT_TRUE(Reward()->blocksRaycasts());
    EXPECT_TRUE(RewardChild("Skin")->gameObject()->activeSelf());
    EXPECT_FALSE(RewardChild("GroupFish")->gameObject()->activeSelf());
    EXPECT_TRUE(wof->txtName->gameObject()->activeSelf());
    EXPECT_EQ(wof->txtName->text(), "Skin6");
    EXPECT_EQ(wof->left->sprite()->name, "icon6");
    EXPECT_EQ(Played("clip12"), 1);
    EXPECT_TRUE(Logged(LogLevel::Info, "charStatus : True"));
    // Ownership lives in the preferences, as one flag per skin at index skinID - 1: Skin6 is flag
    // 5. Flag 4 is checked as well, to catch a shift by one.
    std::vector<bool> stored = prefs::PlayerPrefsX::GetBoolArray("charStatus");
    ASSERT_GE(stored.size(), 6u);
    EXPECT_TRUE(stored[0]);
    EXPECT_TRUE(stored[5]);
    EXPECT_FALSE(stored[4]);
    EXPECT_EQ(data->GetFish(), fish);
    EXPECT_EQ(SaveFile(), before);
    EXPECT_TRUE(data->GetCollection().empty());

    // The list marks it owned once the reward panel is closed.
    wof->CloseRewardPanel();
    eng.Step(kDt);
    engine::Transform& list = wof->content->transform();
    // The nine skins and "Log", which must stay unmarked.
    ASSERT_EQ(list.childCount(), 10);
    for (int i = 0; i < list.childCount(); ++i) {
        engine::Transform* entry = list.GetChild(i);
        std::string name = entry->Find("txtName")->gameObject()->GetComponent<ui::Text>()->text();
        bool owned = name == "Skin1" || name == "Skin6";
        EXPECT_EQ(entry->Find("CheckList")->gameObject()->activeSelf(), owned) << name;
    }
    EXPECT_TRUE(wof->spinButton->interactable());
}

TEST_F(WheelLab, AnOwnedSkinPaysFishByRarityOnce) {
    struct Case {
        int skin;
        int fish;
    };
    // One case each for rarity 5, 0 and 2, by kRarities: Skin8 pays 120, Skin1 pays 20 and Skin4
    // pays 60.
    for (Case c : {Case{7, 120}, Case{0, 20}, Case{3, 60}}) {
        SCOPED_TRACE(c.skin);
        logs.clear();
        // The lab is booted in the first round only; later rounds reuse its scene, so each one
        // resets the ownership, the fish and the reward panel.
        if (!data) OpenReady();
        std::vector<bool> owned(9, false);
        owned[0] = true;
        owned[c.skin] = true;
        prefs::PlayerPrefsX::SetBoolArray("charStatus", owned);
        // Brings the panel's own copy of the flags in line with the stored array; the flags were
        // written behind its back.
        wof->SyncStatus();
        data->savedata.fish = 10;
        wof->Reward(skins[c.skin]);
        Run(1.5);
        EXPECT_FALSE(RewardChild("Skin")->gameObject()->activeSelf());
        EXPECT_TRUE(RewardChild("GroupFish")->gameObject()->activeSelf());
        EXPECT_FALSE(wof->txtName->gameObject()->activeSelf());
        EXPECT_EQ(RewardChild("GroupFish/txtFish")->gameObject()->GetComponent<ui::Text>()->text(),
                  "+" + std::to_string(c.fish));
        EXPECT_EQ(data->GetFish(), 10 + c.fish);
        EXPECT_NE(SaveFile().find("\"fish\":" + std::to_string(10 + c.fish) + ","), std::string::npos);
        EXPECT_EQ(wof->txtFish->text(), std::to_string(10 + c.fish));
        // Waits on after the panel has appeared, to show that no second payment follows.
        Run(2);
        EXPECT_EQ(data->GetFish(), 10 + c.fish);
        wof->CloseRewardPanel();
    }
}

// A whole paid spin: the landed piece's skin is the reward, credited once.
TEST_F(WheelLab, TheLandedPieceIsTheReward) {
    for (int seed : {11, 12, 13}) {
        SCOPED_TRACE(seed);
        if (!data) OpenReady();
        wheel->rand.InitState(static_cast<uint32_t>(seed));
        wof->SyncStatus();
        // A copy, because the press itself may already mark a new skin as owned.
        std::vector<bool> ownedBefore = wof->charStatus;
        // Twice the price, so a correct charge leaves 20 and cannot be confused with emptying the
        // purse.
        data->savedata.gem = 40;
        data->savedata.fish = 0;
        wof->SpinWheel();
        // Charge and prize are on disk at the press, before the wheel turns: leaving now keeps both.
        auto atPress = SaveData::FromJson(SaveFile());
        ASSERT_TRUE(atPress);
        EXPECT_EQ(atPress->gem, 20);
        // Read through a separate store opened on the data directory, so the flags come from what
        // was written there.
        std::vector<bool> storedAtPress = prefs::PlayerPrefsX::GetBoolArray(prefs::PlainStore(eng.dataDir()), "charStatus");
        int gainedSkins = 0;
        for (size_t i = 0; i < storedAtPress.size() && i < ownedBefore.size(); ++i) gainedSkins += storedAtPress[i] && !ownedBefore[i];
        // Exactly one prize: a newly owned skin or some fish. Fish started at 0, so any amount
        // above that is this spin's.
        EXPECT_EQ(gainedSkins + (atPress->fish > 0 ? 1 : 0), 1);
        WheelPiece landed;
        // SpinWheel has just set its own end action. The test wraps it to note the landed piece
        // and still calls it, since it is what shows the reward; replacing it before the press
        // would be lost.
        auto inner = wheel->onSpinEndEvent;
        ASSERT_TRUE(inner);
        wheel->onSpinEndEvent = [&](WheelPiece p) {
            landed = p;
            inner(p);
        };
        Run(8.2);
        ASSERT_TRUE(landed.skinSO);
        Run(1.2);
        int index = WheelOfFortune::OwnedIndexOf(*landed.skinSO);
        if (ownedBefore[index]) {
            EXPECT_EQ(data->GetFish(), WheelOfFortune::DuplicateFish(landed.skinSO->rarity));
        } else {
            EXPECT_EQ(data->GetFish(), 0);
            EXPECT_TRUE(wof->charStatus[index]);
            EXPECT_EQ(wof->txtName->text(), landed.Label);
        }
        EXPECT_EQ(data->GetGem(), 20);
        EXPECT_EQ(data->GetFish(), atPress->fish);  // given once, at the pick
        EXPECT_EQ(Played("clip12"), 1);
        wof->CloseRewardPanel();
        // The mixer's history adds up over the rounds, so it is cleared to let the next round
        // count a single reward sound.
        eng.Service<audio::Mixer>().ClearHistory();
    }
}

}  // namespace
}  // namespace wheel_test
