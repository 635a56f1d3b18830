// The wardrobe's art: confirm buttons, the lock badge, row glyphs and the exchange cards.
#include "assets/wardrobe_art.h"

#include <cmath>
#include <string>

#include "assets/art_draw.h"

namespace assets {

namespace {

using SpritePtr = std::shared_ptr<render::Sprite>;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.10, 0.20, 0.40};

// Shared ending of the sprites here: pivot in the centre and 100 pixels per unit, so a 240x88
// button measures 2.4 by 0.88 units. The name given here later becomes part of the registry path.
SpritePtr Finish(const CairoCanvas& canvas, const std::string& name) {
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, 100);
}

// A padlock with its body centred on (cx, cy), `s` pixels across.
void Padlock(cairo_t* cr, double cx, double cy, double s, Rgb body) {
    // A new sub-path keeps cairo_arc from drawing a line from an earlier point. With y pointing
    // down, pi to 2 * pi is the upper half of the circle, which forms the shackle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.2, s * 0.3, M_PI, 2 * M_PI);
    Stroke(cr, kNavy, s * 0.22);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.2, s * 0.3, M_PI, 2 * M_PI);
    Stroke(cr, {0.80, 0.84, 0.90}, s * 0.11);
    // The body goes on after the shackle so that its navy edge, reaching up to cy - 0.215 * s,
    // overlaps the shackle's ends at cy - 0.2 * s.
    RoundedRect(cr, cx - s * 0.45, cy - s * 0.18, s * 0.9, s * 0.66, s * 0.12);
    FillVertical(cr, cy - s * 0.18, Lighten(body, 0.3), cy + s * 0.48, body, true);
    Stroke(cr, kNavy, s * 0.07);
    Ellipse(cr, cx, cy + s * 0.1, s * 0.08, s * 0.08);
    SetColor(cr, kNavy);
    cairo_fill(cr);
}

SpritePtr OkButton() {
    CairoCanvas canvas(240, 88);
    cairo_t* cr = canvas.cr();
    ChunkyButtonFace(cr, 240, 88, {0.52, 0.88, 0.42}, {0.18, 0.62, 0.26});
    auto check = [cr] {
        cairo_move_to(cr, 40, 40);
        cairo_line_to(cr, 52, 54);
        cairo_line_to(cr, 74, 26);
    };
    check();
    Stroke(cr, {0.08, 0.32, 0.12}, 13);
    check();
    Stroke(cr, kWhite, 7);
    OutlinedCaption(cr, "OK", 146, 40, {0.06, 0.30, 0.10});
    return Finish(canvas, "WardrobeButtonOk");
}

SpritePtr LockedButton() {
    CairoCanvas canvas(240, 88);
    cairo_t* cr = canvas.cr();
    ChunkyButtonFace(cr, 240, 88, {0.78, 0.80, 0.84}, {0.52, 0.55, 0.60});
    Padlock(cr, 120, 40, 46, {0.95, 0.72, 0.20});
    return Finish(canvas, "WardrobeButtonLocked");
}

SpritePtr LockBadge() {
    CairoCanvas canvas(200, 64);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 4, 8, 192, 52, 26);
    SetColor(cr, {0.30, 0.08, 0.06});
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, 192, 50, 25);
    FillVertical(cr, 4, {0.98, 0.44, 0.32}, 54, {0.80, 0.20, 0.16}, true);
    Stroke(cr, {0.40, 0.10, 0.08}, 3);
    // The disc spans x = 10..58, which keeps the right half of the badge free, and its white sets
    // the padlock off from the red.
    Ellipse(cr, 34, 29, 24, 24);
    SetColor(cr, kWhite, 0.85);
    cairo_fill(cr);
    Padlock(cr, 34, 30, 30, {0.95, 0.72, 0.20});
    return Finish(canvas, "WardrobeLockBadge");
}

SpritePtr HatIcon() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 18, 10, 28, 34, 4);
    OutlinedFill(cr, {0.20, 0.22, 0.30}, kNavy, 3);
    cairo_rectangle(cr, 18, 34, 28, 6);
    SetColor(cr, {0.90, 0.25, 0.25});
    cairo_fill(cr);
    Ellipse(cr, 32, 46, 26, 7);
    OutlinedFill(cr, {0.20, 0.22, 0.30}, kNavy, 3);
    return Finish(canvas, "WardrobeIconHat");
}

SpritePtr GlassesIcon() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    for (double cx : {18.0, 46.0}) {
        Ellipse(cr, cx, 34, 12, 10);
        FillVertical(cr, 24, {0.55, 0.80, 1.0}, 44, {0.20, 0.45, 0.80}, true);
        Stroke(cr, kNavy, 4);
    }
    // The bridge ends at x = 28 and 36, within the lens outlines, which at y = 30 run near x = 29
    // and 35. All of them are navy, so no seam shows.
    cairo_move_to(cr, 28, 30);
    cairo_curve_to(cr, 30, 25, 34, 25, 36, 30);
    Stroke(cr, kNavy, 4);
    Ellipse(cr, 14, 30, 3, 2.5);
    SetColor(cr, kWhite, 0.8);
    cairo_fill(cr);
    return Finish(canvas, "WardrobeIconGlasses");
}

SpritePtr OfferCard() {
    CairoCanvas canvas(230, 150);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 8, 12, 214, 134, 22);
    SetColor(cr, kNavy, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 6, 6, 218, 134, 22);
    FillVertical(cr, 6, {0.92, 0.98, 1.0}, 140, {0.62, 0.82, 0.98}, true);
    Stroke(cr, {0.30, 0.52, 0.80}, 4);
    RoundedRect(cr, 16, 90, 198, 40, 16);
    SetColor(cr, {0.16, 0.36, 0.70}, 0.9);
    cairo_fill(cr);
    // The specks' centres stop at y = 80 and their radii at 3.5, so they stay clear of the price
    // band that begins at y = 90.
    ArtRandom rnd(29);
    for (int i = 0; i < 8; ++i) {
        Ellipse(cr, rnd.Range(20, 210), rnd.Range(16, 80), rnd.Range(1.5, 3.5), rnd.Range(1.5, 3.5));
        SetColor(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
    return Finish(canvas, "WardrobeOfferCard");
}

SpritePtr SwapIcon() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    auto arrows = [cr](Rgb c, double width) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 32, 18, M_PI * 1.1, M_PI * 1.9);
        Stroke(cr, c, width);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 32, 18, M_PI * 0.1, M_PI * 0.9);
        Stroke(cr, c, width);
        for (int side : {1, -1}) {
            // Side 1 puts a head at the right, pointing down from (42, 23) and (56, 23) to (49,
            // 32); side -1 puts one at the left, pointing up to (15, 32). With the arcs they read
            // as a clockwise turn.
            double x = 32 + side * 17, y = 32 - side * 6;
            cairo_move_to(cr, x - 7, y - side * 3);
            cairo_line_to(cr, x, y + side * 6);
            cairo_line_to(cr, x + 7, y - side * 3);
            Stroke(cr, c, width);
        }
    };
    // The whole figure is done in navy before any white, so the navy edge of a head cannot cut
    // across the white of an arc.
    arrows(kNavy, 10);
    arrows(kWhite, 5);
    return Finish(canvas, "WardrobeIconSwap");
}

}  // namespace

std::vector<SpritePtr> DrawWardrobeSprites() {
    return {OkButton(), LockedButton(), LockBadge(), HatIcon(), GlassesIcon(), OfferCard(), SwapIcon()};
}

void RegisterWardrobeArt(engine::ResourceRegistry& registry) {
    // One name stands in for the whole set. It has to match the name OkButton gives its sprite; if
    // they drifted apart, this check would no longer stop a second call from drawing and
    // registering the set again.
    if (registry.Has("Sprites/WardrobeButtonOk")) return;
    for (const auto& sprite : DrawWardrobeSprites()) registry.Register<render::Sprite>("Sprites/" + sprite->name, sprite);
}

}  // namespace assets
