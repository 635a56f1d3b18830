/*
 * Checks the drawn art by its pixels: that sprites are visible, are not cut off, differ between
 * skins, come out the same on a second drawing, and fit together in the game. Most tests walk the
 * registry shared through ArtTest and measure alpha inside a sprite's rect; the drawing test fills
 * a second registry to compare with. PartExtent converts pixels to world units, so that the
 * penguin can be judged as assembled from its slots.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "assets/accessory_art.h"
#include "tests/assets/art_fixture.h"

namespace {

// Every sprite the registry hands out, by a readable key.
std::map<std::string, std::shared_ptr<render::Sprite>> AllSprites(const engine::ResourceRegistry& reg) {
    std::map<std::string, std::shared_ptr<render::Sprite>> out;
    for (const auto& s : reg.LoadAll<render::Sprite>("Sprites")) out["Sprites/" + s->name] = s;
    auto hats = assets::LoadHats(reg);
    // Index 0 stands for no hat and holds null, so the walk starts at 1; the glasses follow the
    // same rule.
    for (size_t i = 1; i < hats.size(); ++i) out["Accs/hat/" + std::to_string(i)] = hats[i];
    auto glasses = assets::LoadGlasses(reg);
    for (size_t i = 1; i < glasses.size(); ++i) out["Accs/glasses/" + std::to_string(i)] = glasses[i];
    for (const auto& skin : reg.LoadAll<SkinSO>("SkinSO")) {
        // Stored even when null, so that the visibility test fails on a skin without an icon
        // instead of passing over it.
        out["Icon/" + skin->skinName] = skin->icon;
        auto sheet = reg.Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        // A skin whose sheet cannot be loaded adds no parts here; the tests that compare or
        // assemble skins assert that the sheet exists.
        if (!sheet) continue;
        for (size_t i = 0; i < sheet->sprites.size(); ++i)
            out["Skin/" + skin->spritePath + "/" + std::to_string(i)] = sheet->sprites[i];
    }
    return out;
}

TEST_F(ArtTest, EverySpriteHasVisiblePixels) {
    auto all = AllSprites(reg());
    EXPECT_GT(all.size(), 150u);
    for (const auto& [key, s] : all) {
        // These checks stop the test at once, because the pixel count below dereferences the image
        // and needs a rect with some area.
        ASSERT_TRUE(s && s->image) << key;
        ASSERT_GT(s->rect.width, 0) << key;
        ASSERT_GT(s->rect.height, 0) << key;
        int area = s->rect.width * s->rect.height;
        // At least a fiftieth of the rect must be opaque, but never fewer than 20 pixels: a 100 x
        // 100 sprite needs 200, while a 20 x 20 one would need 8 and is held to 20.
        EXPECT_GE(OpaquePixels(*s), std::max(20, area / 50)) << key;
        EXPECT_GT(s->pixelsPerUnit, 0) << key;
        EXPECT_GE(s->pivot.x, 0) << key;
        EXPECT_LE(s->pivot.x, 1) << key;
        EXPECT_GE(s->pivot.y, 0) << key;
        EXPECT_LE(s->pivot.y, 1) << key;
    }
}

TEST_F(ArtTest, BodyPartsFitInsideTheirCells) {
    // A part that touches its cell's border was cut off by its frame.
    for (const auto& sheet : reg().LoadAll<render::SpriteSheet>("Skin")) {
        for (const auto& part : sheet->sprites) {
            const auto& r = part->rect;
            // The strongest alpha found on the four border lines of the cell. Values below 40 are
            // let through, so a faint soft edge may reach the border but a solid shape may not.
            int worst = 0;
            for (int x = r.x; x < r.x + r.width; ++x)
                worst = std::max({worst, int{sheet->image->GetPixel(x, r.y).a},
                                  int{sheet->image->GetPixel(x, r.y + r.height - 1).a}});
            for (int y = r.y; y < r.y + r.height; ++y)
                worst = std::max({worst, int{sheet->image->GetPixel(r.x, y).a},
                                  int{sheet->image->GetPixel(r.x + r.width - 1, y).a}});
            EXPECT_LT(worst, 40) << sheet->name << " " << part->name;
        }
    }
}

TEST_F(ArtTest, DistinctSkinsDrawDistinctPixels) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> looks, icons;
    for (const auto& skin : reg().LoadAll<SkinSO>("SkinSO")) {
        auto sheet = reg().Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        ASSERT_TRUE(sheet);
        // Body and head are joined into one look, so two skins may share one of these parts as
        // long as the other differs.
        std::vector<uint8_t> bytes = RectBytes(*sheet->sprites[0]);
        std::vector<uint8_t> head = RectBytes(*sheet->sprites[1]);
        bytes.insert(bytes.end(), head.begin(), head.end());
        looks.push_back({skin->skinName, bytes});
        icons.push_back({skin->skinName, RectBytes(*skin->icon)});
    }
    // Starting j at i + 1 compares each pair once and never a skin with itself. looks and icons
    // are filled in the same loop, so one index means the same skin in both.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            EXPECT_NE(looks[i].second, looks[j].second) << looks[i].first << " vs " << looks[j].first;
            EXPECT_NE(icons[i].second, icons[j].second) << icons[i].first << " vs " << icons[j].first;
        }
}

TEST_F(ArtTest, DrawingTwiceGivesIdenticalPixels) {
    engine::ResourceRegistry again;
    assets::RegisterArt(again);
    auto first = AllSprites(reg()), second = AllSprites(again);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [key, s] : first) {
        // Must come before the lookup below, since operator[] would insert a null sprite for an
        // unknown key and the comparisons would then dereference it.
        ASSERT_TRUE(second.count(key)) << key;
        const auto& t = second[key];
        EXPECT_EQ(s->rect, t->rect) << key;
        EXPECT_EQ(s->pivot, t->pivot) << key;
        EXPECT_EQ(RectBytes(*s), RectBytes(*t)) << key;
        EXPECT_NE(s->image, t->image) << key;  // really drawn again, not shared
    }
}

struct Extent {
    // The limits start inverted, so the first opaque pixel sets all four. A part without opaque
    // pixels keeps these values and fails the position checks.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

// World extent of a part's opaque pixels when placed at `slot`.
Extent PartExtent(const render::Sprite& s, int slot) {
    Extent e;
    engine::Vector2 o = assets::PenguinPartOffset(slot);
    float sign = assets::PenguinPartFlipX(slot) ? -1.f : 1.f;
    for (int py = 0; py < s.rect.height; ++py)
        for (int px = 0; px < s.rect.width; ++px) {
            if (s.image->GetPixel(s.rect.x + px, s.rect.y + py).a <= 128) continue;
            // Measures from the pixel's centre to the pivot, mirrored for a flipped slot. With a
            // width of 100, a pivot of 0.5 and 100 pixels per unit, column 0 lies at (0.5 - 50) /
            // 100 = -0.495 from the slot, or at +0.495 when flipped.
            float x = o.x + sign * (px + 0.5f - s.pivot.x * s.rect.width) / s.pixelsPerUnit;
            // Image rows run downwards while world y runs upwards, and the pivot is measured from
            // the bottom, hence 1 - pivot.y. With a height of 100 and a pivot of 0.5, row 0 lies
            // 0.495 above the slot.
            float y = o.y + ((1 - s.pivot.y) * s.rect.height - (py + 0.5f)) / s.pixelsPerUnit;
            e.minX = std::min(e.minX, x);
            e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y);
            e.maxY = std::max(e.maxY, y);
        }
    return e;
}

TEST_F(ArtTest, PartsAtTheirSlotOffsetsAssembleAStandingPenguin) {
    auto belt = reg().Load<render::Sprite>("Sprites/BeltBlue");
    ASSERT_TRUE(belt);
    for (const auto& skin : reg().LoadAll<SkinSO>("SkinSO")) {
        auto sheet = reg().Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        ASSERT_TRUE(sheet);
        // Both flippers use sheet sprite 4, and slot 5 mirrors it. The belt in slot 3 comes from
        // its own sprite, not from the skin's sheet.
        Extent body = PartExtent(*sheet->sprites[0], 0), head = PartExtent(*sheet->sprites[1], 1),
               feet = PartExtent(*sheet->sprites[2], 2), waist = PartExtent(*belt, 3),
               right = PartExtent(*sheet->sprites[4], 4), left = PartExtent(*sheet->sprites[4], 5);
        SCOPED_TRACE(skin->skinName);
        EXPECT_NEAR(feet.minY, -assets::kPenguinHeight / 2, 0.02f);   // soles on the ground line
        EXPECT_LT(head.minY, body.maxY);                              // head sits on the body
        EXPECT_LT(body.minY, feet.maxY);                              // body stands on the feet
        EXPECT_GT(waist.minY, body.minY);                             // belt round the middle
        EXPECT_LT(waist.maxY, body.maxY);
        EXPECT_NEAR(right.maxX, -left.minX, 0.01f);                   // flippers mirror each other
        EXPECT_GT(right.maxX, body.maxX);                             // and stick out at the sides
        EXPECT_LT(right.minX, body.maxX);
        EXPECT_NEAR(body.minX, -body.maxX, 0.02f);
    }
    // A penguin without anything on its crown is 0.9 units from soles to crown.
    auto emperor = reg().Load<render::SpriteSheet>("Skin/1_Emperor");
    ASSERT_TRUE(emperor);
    // Measured on this one skin because others may wear something that rises above the crown. The
    // root is at mid-height, so the crown lies half the height above it.
    EXPECT_NEAR(PartExtent(*emperor->sprites[1], 1).maxY, assets::kPenguinHeight / 2, 0.02f);
}

TEST(PenguinSlots, TableOfOffsetsOrdersAndFlips) {
    engine::Vector2 right = assets::PenguinPartOffset(4), left = assets::PenguinPartOffset(5);
    EXPECT_FLOAT_EQ(right.x, -left.x);
    EXPECT_FLOAT_EQ(right.y, left.y);
    EXPECT_GT(right.x, 0);
    // Slots past either end of the table give a zero offset instead of reading outside it.
    EXPECT_EQ(assets::PenguinPartOffset(6), engine::Vector2(0, 0));
    EXPECT_EQ(assets::PenguinPartOffset(-1), engine::Vector2(0, 0));
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) EXPECT_EQ(assets::PenguinPartFlipX(slot), slot == 5);
    // Head over flippers over belt over body over feet.
    EXPECT_GT(assets::PenguinPartSortingOrder(1), assets::PenguinPartSortingOrder(4));
    // Each check links one layer to the next, so together they fix the whole order from feet to
    // glasses.
    EXPECT_GT(assets::PenguinPartSortingOrder(4), assets::PenguinPartSortingOrder(3));
    EXPECT_GT(assets::PenguinPartSortingOrder(3), assets::PenguinPartSortingOrder(0));
    EXPECT_GT(assets::PenguinPartSortingOrder(0), assets::PenguinPartSortingOrder(2));
    EXPECT_GT(assets::kGlassesSortingOrder, assets::kHatSortingOrder);
    EXPECT_GT(assets::kHatSortingOrder, assets::PenguinPartSortingOrder(1));
    EXPECT_GT(assets::PenguinHatOffset().y, assets::PenguinGlassesOffset().y);
    EXPECT_GT(assets::PenguinGlassesOffset().y, assets::PenguinPartOffset(1).y);
}

TEST_F(ArtTest, FloesStandOnTheirPivot) {
    // The pivot row is the standing surface: ice just below it, nothing a few pixels above it.
    for (const char* name : {"IceFloe", "IceFloe0", "IceFloe1", "IceFloe2", "IceFloe3", "IceFloeSmall", "FragileFloe"}) {
        auto s = reg().Load<render::Sprite>(std::string("Sprites/") + name);
        ASSERT_TRUE(s) << name;
        // The pivot counts from the bottom and rows from the top: with a pivot of 0.75 and a
        // height of 40 the surface is row 10, so rows 6 and 13 are sampled below.
        int surfaceRow = static_cast<int>(std::lround((1 - s->pivot.y) * s->rect.height));
        // Leaves out a tenth of the width at each end, where the floe's outline may curve away; a
        // sprite 100 wide is checked from column 10 to 89.
        int from = s->rect.width / 10, to = s->rect.width - from;
        for (int x = from; x < to; ++x) {
            EXPECT_LT(s->image->GetPixel(s->rect.x + x, s->rect.y + surfaceRow - 4).a, 10) << name << " x " << x;
            EXPECT_GT(s->image->GetPixel(s->rect.x + x, s->rect.y + surfaceRow + 3).a, 200) << name << " x " << x;
        }
        EXPECT_FLOAT_EQ(s->pivot.x, 0.5f) << name;
    }
}

TEST_F(ArtTest, BandsTileSideBySide) {
    // Water and lava repeat along x: the first and last columns meet without a step.
    for (const char* name : {"Water", "Lava"}) {
        auto s = reg().Load<render::Sprite>(std::string("Sprites/") + name);
        ASSERT_TRUE(s) << name;
        int firstOpaque = -1, lastOpaque = -1;
        // Finds the topmost opaque row of the first and the last column and stops once both are
        // known. Columns and rows are read in image coordinates, which relies on the sprite's rect
        // starting at the image's origin.
        for (int y = 0; y < s->rect.height && (firstOpaque < 0 || lastOpaque < 0); ++y) {
            if (firstOpaque < 0 && s->image->GetPixel(0, y).a > 128) firstOpaque = y;
            if (lastOpaque < 0 && s->image->GetPixel(s->rect.width - 1, y).a > 128) lastOpaque = y;
        }
        EXPECT_GE(firstOpaque, 0) << name;
        // One row of difference is allowed between the two edges. The check before it matters
        // here: with no opaque pixel in either column both would be -1 and seem to meet.
        EXPECT_LE(std::abs(firstOpaque - lastOpaque), 1) << name;
        EXPECT_EQ(s->image->GetPixel(0, s->rect.height - 1), s->image->GetPixel(s->rect.width - 1, s->rect.height - 1))
            << name;
    }
}

}  // namespace
