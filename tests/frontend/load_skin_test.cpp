// Dressing penguin bodies: the slot map, the belts, the scene rules, lobby slots and indices
// from outside the catalogue.
#include "tests/frontend/skin_lab.h"

namespace skin_test {
namespace {

// Checks which sheet and belt a penguin body ends up wearing, by direct calls and by the rules
// applied on a scene's first frame. This fixture registers four skins and then creates the
// catalogue, so indices 0 to 3 wear sheets "1" to "4". The scene tests use the plain skin fixture
// instead, because their catalogue must be created within the scene. Preferences and the static
// hooks for lobby slots and networked skins are set before the body that reads them is dressed.
class Dressing : public SkinLab {
protected:
    void SetUp() override {
        RegisterSkins(4);
        GameObject::Create("CharDB")->AddComponent<CharDB>();
    }
};

TEST_F(Dressing, SlotsShowSheetSpritesZeroOneTwoAndFourTwiceWithTheBeltInThree) {
    LoadSkin* s = Body("B");
    s->Change(2);  // entry 2: skin id 3
    EXPECT_EQ(s->spriter[0]->sprite()->name, "3/0");
    EXPECT_EQ(s->spriter[1]->sprite()->name, "3/1");
    EXPECT_EQ(s->spriter[2]->sprite()->name, "3/2");
    EXPECT_EQ(s->spriter[3]->sprite()->name, "BeltBlue");
    EXPECT_EQ(s->spriter[4]->sprite()->name, "3/4");
    EXPECT_EQ(s->spriter[5]->sprite()->name, "3/4");
    // The loaded sheet keeps its five sprites, although slot 3 shows the belt in place of sheet
    // sprite 3.
    ASSERT_EQ(s->sprites.size(), 5u);
    // To Change, -1 is a valid choice: the log.
    s->Change(-1);
    EXPECT_EQ(Wears(s), "log");
}

struct BeltCase {
    // Becomes the end of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* parent;  // "" = none
    const char* body;
    const char* belt;
};
class Belts : public Dressing, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(Belts, FollowTheParentOrTheBodyName) {
    LoadSkin* s = Body(GetParam().parent, GetParam().body);
    // The skin is the same in every case, so only the names can decide the belt.
    s->Change(0);
    EXPECT_EQ(Belt(s), GetParam().belt);
}

// A parent outranks the body's own name: under "R" the belt is red. "S-You" means red only as the
// name of a body without a parent; as a parent's name it gives blue.
INSTANTIATE_TEST_SUITE_P(Bodies, Belts,
                         ::testing::Values(BeltCase{"redParent", "R", "Skin", "BeltRed"},
                                           BeltCase{"blueParent", "B", "Skin", "BeltBlue"},
                                           BeltCase{"otherParent", "S-You", "Skin", "BeltBlue"},
                                           BeltCase{"hostWithoutParent", "", "S-You", "BeltRed"},
                                           BeltCase{"otherWithoutParent", "", "C-", "BeltBlue"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dressing, LobbySlotZeroGetsTheRedBeltWhateverTheSkin) {
    LoadSkin* host = Body("Slot");
    LoadSkin* guest = Body("Slot");
    // Both bodies get index 3, sheet "4", so the slot number is the only difference.
    host->LoadSkinMultiplayer(3, 0);
    guest->LoadSkinMultiplayer(3, 1);
    EXPECT_EQ(Wears(host), "4");
    EXPECT_EQ(Wears(guest), "4");
    EXPECT_EQ(Belt(host), "BeltRed");
    EXPECT_EQ(Belt(guest), "BeltBlue");
    // Through the lobby's own record of the slot.
    LoadSkin::playerIndexOf = [](GameObject* parent) { return parent->name() == "Host" ? 0 : 1; };
    LoadSkin* viaHook = Body("Host");
    // Without a slot argument the hook is asked: the parent "Host" answers 0, hence the red belt.
    viaHook->LoadSkinMultiplayer(1);
    EXPECT_EQ(Belt(viaHook), "BeltRed");
}

struct IndexCase {
    const char* name;
    int stored;
    const char* wears;
    bool warns;
};
class OutsideIndex : public Dressing, public ::testing::WithParamInterface<IndexCase> {};

// Stored and received indices are checked: one the catalogue does not have wears entry 0.
TEST_P(OutsideIndex, FallsBackToEntryZero) {
    prefs::PlayerPrefs::SetInt("currentChar", GetParam().stored);
    LoadSkin* s = Body("B");
    // The stored value passes through CurrentChar before Change, the way an equipped skin is read.
    s->Change(LoadSkin::CurrentChar());
    EXPECT_EQ(Wears(s), GetParam().wears);
    EXPECT_EQ(Warned("outside the catalogue"), GetParam().warns);
}

TEST_F(Dressing, ChangePastTheCatalogueWearsEntryZero) {
    LoadSkin* s = Body("B");
    // Given directly, without CurrentChar, the index is still checked. The belt follows the parent
    // "B" even on the fallback skin.
    s->Change(4);
    EXPECT_EQ(Wears(s), "1");
    EXPECT_EQ(Belt(s), "BeltBlue");
    EXPECT_TRUE(Warned("skin index 4 is outside the catalogue of 4"));
}

// Four skins make 3 the last good index. From 4 upwards, and at -5, the body wears entry 0 with a
// warning; a stored number below -1 does not turn into the log.
INSTANTIATE_TEST_SUITE_P(Indices, OutsideIndex,
                         ::testing::Values(IndexCase{"inRange", 3, "4", false}, IndexCase{"first", 0, "1", false},
                                           IndexCase{"pastTheEnd", 4, "1", true},
                                           IndexCase{"farPast", 999, "1", true},
                                           IndexCase{"belowTheLog", -5, "1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dressing, AMissingSheetKeepsTheSpritesAndSaysSo) {
    eng.resources().Register<SkinSO>("SkinSO/05_Ghost", Skin("5", "Ghost", "5_Ghost"));  // no sheet
    // The first catalogue was built with four skins, so a new one is needed for index 4 to exist.
    GameObject::Create("CharDB2")->AddComponent<CharDB>();
    LoadSkin* s = Body("B");
    s->Change(4);
    // Index 4 is valid here, so there is no fallback to entry 0. The belt stays as it was too:
    // without a sheet nothing on the body changes.
    EXPECT_EQ(Wears(s), "orig");
    EXPECT_EQ(Belt(s), "orig");
    EXPECT_TRUE(Warned("no sprite sheet \"Skin/5_Ghost\""));
}

// --- the first-frame rule table ---
struct RuleCase {
    const char* name;
    const char* scene;
    GameMode::GameType game;
    GameMode::PlayerType player;
    bool networked;
    const char* blue;  // what the body under "B" wears ("orig" = unchanged)
    const char* red;   // and the one under "R"
    const char* redBelt;
};

class SceneRules : public SkinLab, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SceneRules, PickTheSkinOnTheFirstFrame) {
    const RuleCase& c = GetParam();
    RegisterSkins(4);
    // The two stored indices differ, so the sheet a body wears tells which preference its rule
    // read.
    prefs::PlayerPrefs::SetInt("currentChar", 2);  // wears sheet "3"
    prefs::PlayerPrefs::SetInt("trialMode", 3);    // sheet "4"
    // The flag is captured by value, so the hook does not depend on the parameter reference.
    NetworkPresence::SetListeningQuery([n = c.networked] { return n; });
    LoadSkin *blue = nullptr, *red = nullptr;
    // Mode, catalogue and bodies are all in place before the first frame, when the rule is chosen.
    RunScene(c.scene, [&] {
        GameObject::Create("CharDB")->AddComponent<CharDB>();
        auto* mode = GameObject::Create("GameMode")->AddComponent<GameMode>();
        mode->gameType = c.game;
        mode->playerType = c.player;
        blue = Body("B");
        red = Body("R");
    });
    EXPECT_EQ(Wears(blue), c.blue);
    EXPECT_EQ(Wears(red), c.red);
    EXPECT_EQ(Belt(red), c.redBelt);
    // An unchanged body still has "orig" in the belt slot, so the blue belt is expected only on a
    // dressed one.
    if (std::string(c.blue) != "orig") {
        EXPECT_EQ(Belt(blue), "BeltBlue");
    }
}

using GT = GameMode::GameType;
using PT = GameMode::PlayerType;
// The scene name alone does not decide: "Endless" with endless and single gives sheet "3" and a
// log, with local it gives "3" twice, and with adventure or versus it leaves both bodies alone. In
// "CharacterSelection" even the body under "R" gets a blue belt.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneRules,
    ::testing::Values(
        RuleCase{"menu", "Menu", GT::endless, PT::single, false, "3", "log", "BeltRed"},
        RuleCase{"endlessSingle", "Endless", GT::endless, PT::single, false, "3", "log", "BeltRed"},
        RuleCase{"endlessLocal", "Endless", GT::endless, PT::local, false, "3", "3", "BeltRed"},
        RuleCase{"endlessAdventureType", "Endless", GT::adventure, PT::single, false, "orig", "orig", "orig"},
        RuleCase{"endlessVersus", "Endless", GT::versus, PT::local, false, "orig", "orig", "orig"},
        RuleCase{"trial", "Trial", GT::endless, PT::trial, false, "4", "log", "BeltRed"},
        RuleCase{"trialOtherPlayer", "Trial", GT::endless, PT::single, false, "orig", "orig", "orig"},
        RuleCase{"adventureOffline", "Adventure2", GT::adventure, PT::single, false, "3", "log", "BeltRed"},
        RuleCase{"adventureOnline", "MultiplayerAdventure", GT::adventure, PT::multiplayer, true, "orig", "orig",
                 "orig"},
        RuleCase{"characterSelection", "CharacterSelection", GT::endless, PT::single, false, "3", "3", "BeltBlue"},
        RuleCase{"anyOther", "Shop", GT::endless, PT::single, false, "3", "3", "BeltRed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is stored as currentChar here, which must act like index 0.
TEST_F(SkinLab, WithNoEquippedSkinTheMenuShowsEntryZeroAndALog) {
    RegisterSkins(4);
    LoadSkin *blue = nullptr, *red = nullptr;
    RunScene("Menu", [&] {
        GameObject::Create("CharDB")->AddComponent<CharDB>();
        blue = Body("B");
        red = Body("R");
    });
    EXPECT_EQ(Wears(blue), "1");  // entry 0 is the skin with id 1
    EXPECT_EQ(Wears(red), "log");
}

TEST_F(SkinLab, NetworkedSkinsDressTheHostAndGuestBodies) {
    RegisterSkins(4);
    GameObject::Create("CharDB")->AddComponent<CharDB>();
    LoadSkin::serverSkin = [] { return std::optional<int>(2); };
    LoadSkin::clientSkin = [] { return std::optional<int>(7); };  // out of range: entry 0
    // Neither body has a parent, so the names "S-You" and "C-" decide both whose skin is read and
    // which belt is worn.
    LoadSkin* host = Body("", "S-You");
    LoadSkin* guest = Body("", "C-");
    host->SetSkin();
    guest->SetSkin();
    EXPECT_EQ(Wears(host), "3");
    EXPECT_EQ(Belt(host), "BeltRed");
    EXPECT_EQ(Wears(guest), "1");
    // The log must hold the index as received: 7 is written even though the guest then wears entry
    // 0.
    bool serverLine = false, clientLine = false;
    for (const auto& l : logs) {
        serverLine |= l.second == "skin server : 2";
        clientLine |= l.second == "skin client : 7";
    }
    EXPECT_TRUE(serverLine);
    EXPECT_TRUE(clientLine);
}

}  // namespace
}  // namespace skin_test
