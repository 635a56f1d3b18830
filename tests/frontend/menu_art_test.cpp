// The menu's drawn art: every sprite shows something, the glyphs are told apart, and the title
// fits its canvas without being cut at the edges.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "assets/menu_art.h"
#include "platform/engine/resources.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"

namespace {

// Checks the drawn menu sprites by reading their pixels. Counting the pixels with alpha above 32
// between two columns, given relative to the sprite's own rect, tells whether a sprite shows
// something and where the title's ink lies. The raw pixels of a sprite serve as a key for finding
// two that look the same.
int OpaqueIn(const render::Sprite& s, int x0, int x1) {
    int n = 0;
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y)
        for (int x = s.rect.x + x0; x < s.rect.x + x1; ++x) n += s.image->GetPixel(x, y).a > 32;
    return n;
}

// Reads only the sprite's rect, row by row, so sprites that share one image are still told apart.
std::vector<uint8_t> Bytes(const render::Sprite& s) {
    std::vector<uint8_t> out;
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y)
        for (int x = s.rect.x; x < s.rect.x + s.rect.width; ++x) {
            auto p = s.image->GetPixel(x, y);
            out.insert(out.end(), {p.r, p.g, p.b, p.a});
        }
    return out;
}

TEST(MenuArt, EverySpriteIsRegisteredOnceAndShowsSomething) {
    engine::ResourceRegistry reg;
    assets::RegisterMenuArt(reg);
    assets::RegisterMenuArt(reg);  // a second call adds nothing
    std::set<std::string> names;
    std::map<std::vector<uint8_t>, std::string> looks;
    for (const auto& s : assets::DrawMenuSprites()) {
        ASSERT_TRUE(s && s->image) << s->name;
        EXPECT_TRUE(names.insert(s->name).second) << s->name;
        EXPECT_EQ(reg.Load<render::Sprite>("Sprites/" + s->name)->name, s->name);
        // More than a twentieth of the area must be opaque: over 200 pixels for a sprite of 100 by
        // 40.
        EXPECT_GT(OpaqueIn(*s, 0, s->rect.width), s->rect.width * s->rect.height / 20) << s->name;
        // The insertion fails when an earlier sprite has the same pixels, and the entry found then
        // names it.
        auto [it, fresh] = looks.emplace(Bytes(*s), s->name);
        EXPECT_TRUE(fresh) << s->name << " looks like " << it->second;
    }
    EXPECT_EQ(names.size(), 15u);
}

TEST(MenuArt, TheTitleFitsItsCanvas) {
    engine::ResourceRegistry reg;
    assets::RegisterMenuArt(reg);
    auto title = reg.Load<render::Sprite>("Sprites/MenuTitle");
    ASSERT_TRUE(title);
    // Four empty columns at each side show that no letter is cut off at the edge.
    EXPECT_EQ(OpaqueIn(*title, 0, 4), 0);
    EXPECT_EQ(OpaqueIn(*title, title->rect.width - 4, title->rect.width), 0);
    // Ink in both outer quarters shows that the title also spans its canvas and is not merely
    // small.
    EXPECT_GT(OpaqueIn(*title, 0, title->rect.width / 4), 0);
    EXPECT_GT(OpaqueIn(*title, title->rect.width * 3 / 4, title->rect.width), 0);
}

}  // namespace
