// Hats and glasses on the two penguins, shop-card bodies, and the leftover skin holder.
#include "frontend/Accs.h"
#include "frontend/SetupSkin2D.h"
#include "frontend/Skins.h"
#include "platform/ui/image.h"
#include "tests/frontend/skin_lab.h"

namespace skin_test {
namespace {

// Checks what the penguins and the shop cards show after their sprites are chosen by index or by
// skin. The fixture registers three hats and two pairs of glasses before a catalogue is created,
// because the catalogue collects them from the registry. The first test goes from stored
// preferences through a scene's start to the four slots, then changes them by direct calls. The
// other two use the plain skin fixture for a card's images and for a component that must leave a
// body alone.
class Accessories : public SkinLab {
protected:
    render::SpriteRenderer* Slot(const char* name) {
        return GameObject::Create(name)->AddComponent<render::SpriteRenderer>();
    }
    void SetUp() override {
        for (int i = 1; i <= 3; ++i)
            eng.resources().Register<render::Sprite>("Accs/hat/" + std::to_string(i), NamedSprite("hat" + std::to_string(i)));
        for (int i = 1; i <= 2; ++i)
            eng.resources().Register<render::Sprite>("Accs/glasses/" + std::to_string(i),
                                                     NamedSprite("glasses" + std::to_string(i)));
    }
    // Turns an empty slot into the word "none", so that worn and bare slots can be compared the
    // same way.
    static std::string Shows(render::SpriteRenderer* r) { return r->sprite() ? r->sprite()->name : "none"; }
};

TEST_F(Accessories, TheStoredIndicesDressBothPenguinsAndUnknownOnesShowNone) {
    prefs::PlayerPrefs::SetInt("curHatB", 2);
    prefs::PlayerPrefs::SetInt("curGlassR", 1);
    prefs::PlayerPrefs::SetInt("curHatR", 77);  // not a hat we have
    Accs* accs = nullptr;
    render::SpriteRenderer *redHat, *redGlasses, *blueHat, *blueGlasses;
    RunScene("Endless", [&] {
        GameObject::Create("CharDB")->AddComponent<CharDB>();
        accs = GameObject::Create("Accs")->AddComponent<Accs>();
        accs->RedHatSlot = redHat = Slot("RedHat");
        accs->RedGlassesSlot = redGlasses = Slot("RedGlasses");
        accs->BlueHatSlot = blueHat = Slot("BlueHat");
        accs->BlueGlassesSlot = blueGlasses = Slot("BlueGlasses");
        // An old sprite in the slot shows that an unknown index clears it instead of leaving what
        // was there.
        redHat->setSprite(NamedSprite("old"));
    });
    EXPECT_EQ(Accs::instance.get(), accs);
    EXPECT_EQ(Shows(blueHat), "hat2");
    EXPECT_EQ(Shows(redGlasses), "glasses1");
    // No index was stored for the blue glasses, and that counts as wearing none.
    EXPECT_EQ(Shows(blueGlasses), "none");
    EXPECT_EQ(Shows(redHat), "none");
    EXPECT_TRUE(Warned("hat index 77"));

    // Hat indices match the asset numbers, as index 0 stands for no hat: 3 shows "hat3".
    accs->ChangeHat(0, 3);   // blue
    accs->ChangeHat(5, 1);   // any c other than 0 is red
    accs->ChangeGlass(1, 2);
    accs->ChangeGlass(0, -1);
    EXPECT_EQ(Shows(blueHat), "hat3");
    EXPECT_EQ(Shows(redHat), "hat1");
    EXPECT_EQ(Shows(redGlasses), "glasses2");
    EXPECT_EQ(Shows(blueGlasses), "none");
}

TEST_F(SkinLab, ACardShowsTheSheetSpriteByImage) {
    RegisterSkins(2);
    auto* card = GameObject::Create("Card")->AddComponent<SetupSkin2D>();
    std::vector<ui::Image*> images;
    // Six images face a sheet of five sprites, so the last one must keep "orig" and a warning must
    // be logged.
    for (int k = 0; k < 6; ++k) {
        auto* img = GameObject::Create("Part" + std::to_string(k), &card->transform())->AddComponent<ui::Image>();
        img->setSprite(NamedSprite("orig"));
        images.push_back(img);
        card->bagianTubuh.emplace_back(img);
    }
    auto skin = eng.resources().Load<SkinSO>("SkinSO/02_Skin2");
    ASSERT_TRUE(skin);
    card->SetupSkin(skin);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(images[static_cast<size_t>(k)]->sprite()->name, "2/" + std::to_string(k));
    EXPECT_EQ(images[5]->sprite()->name, "orig");  // one image more than the sheet has sprites
    EXPECT_TRUE(Warned("6 images"));
    // A null skin is ignored, and the card keeps the sheet it had.
    card->SetupSkin(nullptr);
    EXPECT_EQ(images[0]->sprite()->name, "2/0");
}

TEST_F(SkinLab, TheLeftoverSkinHolderChangesNothing) {
    // The body is there as a witness: it must still wear "orig" after ChangeSkin.
    LoadSkin* body = Body("B");
    auto* skins = GameObject::Create("Skins")->AddComponent<Skins>();
    EXPECT_EQ(Skins::instance.get(), skins);
    ASSERT_EQ(skins->skinPath.size(), 12u);
    EXPECT_EQ(skins->skinPath.front(), "Adelei");
    EXPECT_EQ(skins->skinPath.back(), "Zombi");
    skins->ChangeSkin(3);
    EXPECT_EQ(Wears(body), "orig");
}

}  // namespace
}  // namespace skin_test
