// The penguin shop's art: action buttons, cards, name boards, the stage pedestal and glyphs.
#include "assets/shop_art.h"

#include <string>

#include "assets/art_draw.h"

namespace assets {

namespace {

using SpritePtr = std::shared_ptr<render::Sprite>;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.10, 0.20, 0.40};

// Gives each shop sprite the same centred pivot and scale, so only the canvas size decides how
// large a piece is in the world.
SpritePtr Finish(const CairoCanvas& canvas, const std::string& name) {
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, 100);
}

SpritePtr BuyButton() {
    CairoCanvas canvas(240, 88);
    cairo_t* cr = canvas.cr();
    ChunkyButtonFace(cr, 240, 88, {1.0, 0.74, 0.30}, {0.93, 0.46, 0.10});
    // A coin on the left.
    Ellipse(cr, 40, 40, 20, 20);
    FillVertical(cr, 20, {1.0, 0.92, 0.45}, 60, {0.95, 0.68, 0.12}, true);
    Stroke(cr, {0.55, 0.34, 0.06}, 3);
    Ellipse(cr, 40, 40, 11, 11);
    Stroke(cr, {0.75, 0.50, 0.08}, 2.5);
    // Caption and coin share the centre line y = 40, a little above the canvas's middle at 44.
    OutlinedCaption(cr, "Buy", 138, 40, {0.55, 0.24, 0.02});
    return Finish(canvas, "ShopButtonBuy");
}

SpritePtr EquipButton() {
    CairoCanvas canvas(240, 88);
    cairo_t* cr = canvas.cr();
    ChunkyButtonFace(cr, 240, 88, {0.52, 0.88, 0.42}, {0.18, 0.62, 0.26});
    // A check mark on the left.
    cairo_move_to(cr, 24, 40);
    cairo_line_to(cr, 36, 54);
    cairo_line_to(cr, 58, 26);
    Stroke(cr, {0.08, 0.32, 0.12}, 13);
    // The same mark is laid again in a narrower white line, which leaves (13 - 7) / 2 = 3 pixels
    // of dark green on each side.
    cairo_move_to(cr, 24, 40);
    cairo_line_to(cr, 36, 54);
    cairo_line_to(cr, 58, 26);
    Stroke(cr, kWhite, 7);
    OutlinedCaption(cr, "Equip", 142, 40, {0.06, 0.30, 0.10});
    return Finish(canvas, "ShopButtonEquip");
}

SpritePtr Card() {
    CairoCanvas canvas(256, 320);
    cairo_t* cr = canvas.cr();
    // The shadow goes down first. It ends at y = 314 and the face at 306, so it shows mainly as a
    // strip along the bottom.
    RoundedRect(cr, 8, 14, 240, 300, 28);
    SetColor(cr, kNavy, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 6, 6, 244, 300, 28);
    FillVertical(cr, 6, {0.92, 0.98, 1.0}, 306, {0.62, 0.82, 0.98}, true);
    Stroke(cr, {0.30, 0.52, 0.80}, 5);
    // Frost streaks and a few snow dots.
    ArtRandom rnd(73);
    for (int i = 0; i < 14; ++i) {
        Ellipse(cr, rnd.Range(30, 226), rnd.Range(40, 280), rnd.Range(2, 4.5), rnd.Range(2, 4.5));
        SetColor(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
    // A translucent gloss bar, painted after the dots so that it also veils those near the top.
    RoundedRect(cr, 22, 18, 212, 40, 18);
    SetColor(cr, kWhite, 0.45);
    cairo_fill(cr);
    return Finish(canvas, "ShopCard");
}

SpritePtr Plank() {
    CairoCanvas canvas(224, 64);
    cairo_t* cr = canvas.cr();
    // The dark slab reaches y = 60 while the face stops at 54, and the strip left between them
    // reads as the board's thickness.
    RoundedRect(cr, 4, 8, 216, 52, 14);
    SetColor(cr, {0.05, 0.14, 0.32});
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, 216, 50, 14);
    FillVertical(cr, 4, {0.30, 0.58, 0.92}, 54, {0.14, 0.34, 0.70}, true);
    Stroke(cr, {0.06, 0.16, 0.36}, 3);
    // Both studs go into one path and are filled together. They mirror each other: 18 from the
    // left edge and 224 - 206 = 18 from the right.
    Ellipse(cr, 18, 18, 4, 4);
    Ellipse(cr, 206, 18, 4, 4);
    SetColor(cr, kWhite, 0.7);
    cairo_fill(cr);
    return Finish(canvas, "ShopPlank");
}

SpritePtr Pedestal() {
    CairoCanvas canvas(256, 64);
    cairo_t* cr = canvas.cr();
    // The same ellipse drawn 10 pixels lower in a darker blue becomes the side of the disc once
    // the top is painted over it.
    Ellipse(cr, 128, 38, 120, 22);
    SetColor(cr, {0.35, 0.58, 0.82});
    cairo_fill(cr);
    Ellipse(cr, 128, 28, 120, 22);
    FillRadial(cr, 100, 20, 130, kWhite, {0.70, 0.88, 1.0}, true);
    Stroke(cr, {0.40, 0.62, 0.86}, 3);
    return Finish(canvas, "ShopPedestal");
}

SpritePtr TrialIcon() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 6, 10, 52, 38, 7);
    OutlinedFill(cr, kWhite, kNavy, 3.2);
    cairo_move_to(cr, 26, 19);
    cairo_line_to(cr, 42, 29);
    cairo_line_to(cr, 26, 39);
    cairo_close_path(cr);
    SetColor(cr, {0.93, 0.40, 0.12});
    cairo_fill(cr);
    cairo_move_to(cr, 22, 56);
    cairo_line_to(cr, 42, 56);
    Stroke(cr, kNavy, 5);
    return Finish(canvas, "ShopIconTrial");
}

SpritePtr Arrow() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    auto chevron = [&] {
        cairo_move_to(cr, 22, 12);
        cairo_line_to(cr, 44, 32);
        cairo_line_to(cr, 22, 52);
    };
    // Stroked twice from the same points: 17 wide in navy, then 10 in white, which leaves a border
    // of 3.5 pixels.
    chevron();
    Stroke(cr, kNavy, 17);
    chevron();
    Stroke(cr, kWhite, 10);
    return Finish(canvas, "ShopIconArrow");
}

}  // namespace

std::vector<SpritePtr> DrawShopSprites() {
    return {BuyButton(), EquipButton(), Card(), Plank(), Pedestal(), TrialIcon(), Arrow()};
}

void RegisterShopArt(engine::ResourceRegistry& registry) {
    // One name stands for the whole set, since the loop below registers all the sprites together.
    // A repeated call therefore returns before anything is drawn again.
    if (registry.Has("Sprites/ShopButtonBuy")) return;
    for (const auto& sprite : DrawShopSprites()) registry.Register<render::Sprite>("Sprites/" + sprite->name, sprite);
}

}  // namespace assets
