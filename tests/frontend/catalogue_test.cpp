// The skin catalogue built from the "SkinSO" folder, and the id an asset name gives.
#include "tests/frontend/skin_lab.h"

namespace skin_test {
namespace {

// Checks how the skin assets of a folder become the indexed catalogue the rest of the game reads.
// A table first covers how an asset name yields an id; the other tests register skins, create the
// catalogue component and look at its entries, its parallel lists and its warnings. Registration
// has to come before the component, which loads the folder when it comes alive.
struct IdCase {
    const char* asset;
    const char* id;
};
class AssetId : public ::testing::TestWithParam<IdCase> {};

TEST_P(AssetId, ComesFromTheNamesFirstDigits) { EXPECT_EQ(SkinSO::IdFromAssetName(GetParam().asset), GetParam().id); }

// Leading zeros are dropped, so "05_Gentoo" gives "5" and "00_Log" still gives "0". A single digit
// is not enough: "0" gives an empty id.
INSTANTIATE_TEST_SUITE_P(Names, AssetId,
                         ::testing::Values(IdCase{"05_Gentoo", "5"}, IdCase{"12_King", "12"}, IdCase{"00_Log", "0"},
                                           IdCase{"09", "9"}, IdCase{"0", ""}, IdCase{"", ""}));

using Catalogue = SkinLab;

TEST_F(Catalogue, EntryIHoldsTheSkinWithIdIPlusOneWhateverTheRegistrationOrder) {
    // The shuffled order shows that entries are placed by id, not by registration.
    RegisterSkins(12, {3, 1, 12, 2, 11, 4, 5, 6, 7, 8, 9, 10});
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    EXPECT_EQ(CharDB::db.get(), db);
    ASSERT_EQ(db->size(), 12);  // 13 assets, the log included
    ASSERT_EQ(db->nama.size(), 12u);
    ASSERT_EQ(db->price.size(), 12u);
    ASSERT_EQ(db->typeSkins.size(), 12u);
    // The lists run parallel to data, so index i must mean the same skin in each: entry 4 is the
    // skin with id 5.
    for (int i = 0; i < 12; ++i) {
        const SkinSO& s = *db->data[static_cast<size_t>(i)];
        EXPECT_EQ(s.skinID, std::to_string(i + 1));
        EXPECT_EQ(db->nama[static_cast<size_t>(i)], s.skinName);
        EXPECT_EQ(db->price[static_cast<size_t>(i)], s.priceCoin);
        EXPECT_EQ(db->typeSkins[static_cast<size_t>(i)], s.typeSkin);
    }
    EXPECT_FALSE(Warned("CharDB"));
}

TEST_F(Catalogue, WithoutTheLogNoSkinIsDropped) {
    // The last argument leaves out the log. All three skins must stay, so the first is not taken
    // for a log and removed.
    RegisterSkins(3, {}, false);
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    ASSERT_EQ(db->size(), 3);
    EXPECT_EQ(db->data[0]->skinID, "1");
    EXPECT_TRUE(Warned("no log skin"));
}

TEST_F(Catalogue, AnEmptyFolderKeepsWhatTheSceneSet) {
    GameObject* go = GameObject::Create("CharDB");
    // The object stays inactive until data is filled, so the catalogue looks at the empty folder
    // only after the scene's own entry is in place.
    go->SetActive(false);
    auto* db = go->AddComponent<CharDB>();
    db->data = {Skin("1", "Set", "1_Set")};
    go->SetActive(true);
    EXPECT_EQ(db->size(), 1);
    EXPECT_TRUE(Warned("holds no skin"));
}

TEST_F(Catalogue, EntryOrFirstFallsBackToEntryZero) {
    RegisterSkins(3);
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    EXPECT_EQ(db->EntryOrFirst(2)->skinID, "3");
    // Three skins give indices 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(db->EntryOrFirst(3)->skinID, "1");
    EXPECT_EQ(db->EntryOrFirst(-1)->skinID, "1");
    EXPECT_TRUE(db->IsValidIndex(0));
    EXPECT_FALSE(db->IsValidIndex(3));
}

TEST_F(Catalogue, AccessoriesComeFromTheRegistryWithNoneFirst) {
    eng.resources().Register<render::Sprite>("Accs/hat/1", NamedSprite("hat1"));
    eng.resources().Register<render::Sprite>("Accs/hat/2", NamedSprite("hat2"));
    eng.resources().Register<render::Sprite>("Accs/glasses/1", NamedSprite("glasses1"));
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    ASSERT_EQ(db->hats.size(), 3u);
    // The null at index 0 means nothing worn, and it keeps each later index equal to its asset's
    // number.
    EXPECT_EQ(db->hats[0], nullptr);
    EXPECT_EQ(db->hats[2]->name, "hat2");
    ASSERT_EQ(db->glasses.size(), 2u);
    EXPECT_EQ(db->glasses[1]->name, "glasses1");
}

}  // namespace
}  // namespace skin_test
