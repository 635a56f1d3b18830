/*
 * Checks the skin catalogue and what the registry holds for it. The catalogue tests read the
 * entries directly and compare ids, names, prices and chances; the ArtTest ones use the shared
 * registry and check that folder order, sheets, accessories and world sprites agree with those
 * entries. Two numberings meet here: catalogue indexes start at 0 with the starter, whereas ids
 * and folder positions start at 0 with the log, so a skin's id is its index plus one.
 */
#include <set>
#include <string>

#include "assets/accessory_art.h"
#include "tests/assets/art_fixture.h"

namespace {

TEST(SkinCatalogue, EntryIHasIdIPlusOneFromItsAssetName) {
    auto catalogue = assets::SkinCatalogue();
    ASSERT_EQ(catalogue.size(), static_cast<size_t>(assets::kSkinCount));
    for (int i = 0; i < assets::kSkinCount; ++i) {
        std::string asset = assets::SkinAssetName(i);
        // The id is read back without its leading zero, so index 0, whose asset name starts with
        // 01, must give "1". The same text has to be stored in the entry itself.
        EXPECT_EQ(SkinSO::IdFromAssetName(asset), std::to_string(i + 1)) << asset;
        EXPECT_EQ(catalogue[i]->skinID, std::to_string(i + 1)) << asset;
        // The sheet is named like the asset without the id's leading zero ("01_X" -> "1_X").
        EXPECT_EQ(catalogue[i]->spritePath, asset[0] == '0' ? asset.substr(1) : asset);
    }
}

TEST(SkinCatalogue, NamesAndSheetsAreUnique) {
    std::set<std::string> names, assetsNames, sheets;
    auto catalogue = assets::SkinCatalogue();
    for (int i = 0; i < assets::kSkinCount; ++i) {
        const auto& skin = catalogue[i];
        // insert reports false in second when the value is already in the set, which makes a
        // duplicate fail on the skin that repeats it.
        EXPECT_TRUE(names.insert(skin->skinName).second) << skin->skinName;
        EXPECT_TRUE(assetsNames.insert(assets::SkinAssetName(i)).second);
        EXPECT_TRUE(sheets.insert(skin->spritePath).second) << skin->spritePath;
        EXPECT_FALSE(skin->skinName.empty());
    }
}

TEST(SkinCatalogue, StarterIsFreeAndTheRestArePricedWithRarerMeaningLessLikely) {
    auto catalogue = assets::SkinCatalogue();
    // The price of 0 belongs to index 0 alone, so a new free skin placed anywhere else fails the
    // loop below.
    EXPECT_EQ(catalogue[0]->priceCoin, 0);
    for (size_t i = 1; i < catalogue.size(); ++i) EXPECT_GT(catalogue[i]->priceCoin, 0) << catalogue[i]->skinName;
    bool anyGem = false, anyFish = false;
    for (const auto& a : catalogue) {
        EXPECT_GE(a->rarity, 0);
        EXPECT_LE(a->rarity, 5);
        EXPECT_GT(a->chance, 0);
        anyGem |= a->typeSkin == SkinSO::TypeSkin::gem;
        anyFish |= a->typeSkin == SkinSO::TypeSkin::coin;
        for (const auto& b : catalogue) {
            // Compares all ordered pairs, so the entries need not be sorted by rarity. Two skins
            // of equal rarity may have different chances, but a higher rarity must always have the
            // strictly lower chance.
            if (a->rarity < b->rarity) {
                EXPECT_GT(a->chance, b->chance) << a->skinName << " vs " << b->skinName;
            }
        }
    }
    EXPECT_TRUE(anyGem);
    EXPECT_TRUE(anyFish);
}

TEST(SkinCatalogue, IndexLookupsOutsideTheCatalogue) {
    // Index -1 is a valid way to ask for the log, while -2 and the first index past the end give
    // an empty name.
    EXPECT_EQ(assets::SkinAssetName(-1), "00_Log");
    EXPECT_EQ(assets::SkinAssetName(assets::kSkinCount), "");
    EXPECT_EQ(assets::SkinAssetName(-2), "");
    EXPECT_EQ(assets::SkinLook(-1).material, assets::PenguinMaterial::Wood);
    // A look is returned for an index past the end as well: its material is that of entry 0, so
    // callers get something to draw.
    EXPECT_EQ(assets::SkinLook(99).material, assets::SkinLook(0).material);
}

TEST_F(ArtTest, FolderOrderPutsTheLogFirstThenTheCatalogueInIdOrder) {
    // What the catalogue component does: every SkinSO of the folder but the first.
    auto folder = reg().LoadAll<SkinSO>("SkinSO");
    // One more than the catalogue, because the log is in the folder too. Its 00 prefix sorts it to
    // the front, which the skip of the first entry depends on.
    ASSERT_EQ(folder.size(), static_cast<size_t>(assets::kSkinCount + 1));
    EXPECT_EQ(folder[0]->skinID, "0");
    EXPECT_EQ(folder[0]->spritePath, "0_Log");
    EXPECT_EQ(folder[0], reg().Load<SkinSO>("SkinSO/00_Log"));
    for (size_t i = 1; i < folder.size(); ++i) {
        EXPECT_EQ(folder[i]->skinID, std::to_string(i));
        EXPECT_NE(folder[i]->spritePath, "0_Log");
        // Compares pointers: the folder listing and the lookup by path must hand out the same
        // object. Folder position i is catalogue index i - 1, so position 1 is the asset of index
        // 0.
        EXPECT_EQ(folder[i], reg().Load<SkinSO>("SkinSO/" + assets::SkinAssetName(static_cast<int>(i) - 1)));
    }
}

TEST_F(ArtTest, EverySkinSheetIsRegisteredWithFivePartsOnOneImage) {
    for (const auto& skin : reg().LoadAll<SkinSO>("SkinSO")) {
        auto sheet = reg().Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        ASSERT_TRUE(sheet) << skin->spritePath;
        ASSERT_EQ(sheet->sprites.size(), static_cast<size_t>(assets::kPenguinSheetSprites)) << skin->spritePath;
        for (const auto& part : sheet->sprites) {
            ASSERT_TRUE(part);
            // Parts are rects within the sheet's single image, so they must point to that very
            // image and end inside its width and height.
            EXPECT_EQ(part->image, sheet->image);
            EXPECT_EQ(part->pixelsPerUnit, assets::kPenguinPixelsPerUnit);
            EXPECT_LE(part->rect.x + part->rect.width, sheet->image->width());
            EXPECT_LE(part->rect.y + part->rect.height, sheet->image->height());
        }
        ASSERT_TRUE(skin->icon) << skin->skinName;
        EXPECT_EQ(skin->icon->rect.width, 128);
        EXPECT_EQ(skin->icon->rect.height, 128);
    }
}

TEST_F(ArtTest, AccessoriesByIndexWithNothingAtIndexZero) {
    auto hats = assets::LoadHats(reg());
    auto glasses = assets::LoadGlasses(reg());
    // The sizes include the empty place at index 0, so there are five hats and four pairs of
    // glasses to wear.
    ASSERT_EQ(hats.size(), 6u);
    ASSERT_EQ(glasses.size(), 5u);
    EXPECT_EQ(hats[0], nullptr);
    EXPECT_EQ(glasses[0], nullptr);
    // Neither the empty index nor the first one past the end has a registered sprite, so the size
    // of the list and the registered paths agree.
    EXPECT_FALSE(reg().Has("Accs/hat/0"));
    EXPECT_FALSE(reg().Has("Accs/hat/6"));
    EXPECT_FALSE(reg().Has("Accs/glasses/5"));
    for (size_t i = 1; i < hats.size(); ++i) EXPECT_TRUE(hats[i]) << i;
    for (size_t i = 1; i < glasses.size(); ++i) EXPECT_TRUE(glasses[i]) << i;
    // The first threshold is 0, so a score of 0 already reaches index 0, which is no hat. The
    // others must rise strictly, or two hats would share one score.
    EXPECT_EQ(assets::kHatScoreThresholds[0], 0);
    for (int i = 1; i < assets::kHatCount; ++i) EXPECT_GT(assets::kHatScoreThresholds[i], assets::kHatScoreThresholds[i - 1]);
}

TEST_F(ArtTest, EveryWorldSpriteOfTheTableIsRegisteredUnderItsName) {
    const char* names[] = {"IceFloe", "IceFloe0", "IceFloe1", "IceFloe2", "IceFloe3", "IceFloeSmall", "FragileFloe",
                           "Water", "WaterDeep", "Fish", "Gem", "AimMarker", "TrajectoryDot", "Smoke", "Bird",
                           "Crocodile", "Spider", "SpiderWeb", "Spike", "TrapBall", "Lava", "Mountain0", "Mountain1",
                           "Mountain2", "Sky", "LavaSky", "Snowflake", "Cloud", "Button", "Panel", "Dim", "IconFish", "IconGem",
                           "IconPause", "IconSoundOn", "IconSoundOff", "IconShare", "IconHome", "IconReplay", "Arrow",
                           "BeltBlue", "BeltRed"};
    for (const char* name : names) {
        auto s = reg().Load<render::Sprite>(std::string("Sprites/") + name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->name, name);
    }
    // With every name found above, the equal count also rules out extra sprites. A sprite added to
    // this folder has to be added to the list as well.
    EXPECT_EQ(reg().LoadAll<render::Sprite>("Sprites").size(), std::size(names));
}

}  // namespace
