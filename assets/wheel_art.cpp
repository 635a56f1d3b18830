// The fortune wheel: its face, rim, hub, pointer, separators, the reward's sunburst and the
// owned mark.
#include "assets/wheel_art.h"

#include <cmath>
#include <string>

#include "assets/art_draw.h"

namespace assets {

namespace {

using SpritePtr = std::shared_ptr<render::Sprite>;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.10, 0.20, 0.40};
constexpr Rgb kGold{1.0, 0.78, 0.22};
constexpr Rgb kGoldDeep{0.85, 0.55, 0.10};
constexpr double kPi = 3.14159265358979323846;

SpritePtr Face() {
    CairoCanvas canvas(512, 512);
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, 256, 256, 252, 0, 2 * kPi);
    FillRadial(cr, 236, 220, 280, kWhite, {0.66, 0.84, 0.98});
    // Faint frost rings.
    for (double r : {90.0, 170.0, 236.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, 256, 256, r, 0, 2 * kPi);
        Stroke(cr, kWhite, 3, 0.55);
    }
    // Sparkles are centred at most 230 px out and have a size of at most 7, so they stay within
    // the disc's radius of 252 and need no clipping.
    ArtRandom rnd(7);
    for (int i = 0; i < 26; ++i) {
        double a = rnd.Range(0, 2 * kPi), r = rnd.Range(40, 230);
        Sparkle(cr, 256 + r * std::cos(a), 256 + r * std::sin(a), rnd.Range(3, 7), kWhite, 0.7);
    }
    return CanvasSprite(canvas, "WheelFace", {0.5f, 0.5f}, 100);
}

SpritePtr Rim() {
    CairoCanvas canvas(576, 576);
    cairo_t* cr = canvas.cr();
    const double c = 288;
    cairo_new_path(cr);
    // The rings share radius 270 and are stacked from wide to narrow: 30 px of navy covers
    // 255..285 and 20 px of gold covers 260..280, leaving 5 px of navy on both sides. The shadow's
    // lower edge falls at 288 + 5 + 270 + 13 = 576, exactly the canvas edge, so a larger shift
    // would be cut off.
    cairo_arc(cr, c, c + 5, 270, 0, 2 * kPi);
    Stroke(cr, kNavy, 26, 0.35);  // shadow
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 270, 0, 2 * kPi);
    Stroke(cr, kNavy, 30);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 270, 0, 2 * kPi);
    Stroke(cr, kGoldDeep, 20);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 272, kPi * 1.05, kPi * 1.7);
    Stroke(cr, kGold, 8, 0.9);
    for (int i = 0; i < 24; ++i) {
        // Bulbs sit 15 degrees apart. Their count is even, so the two colours still alternate
        // where bulb 23 meets bulb 0; an odd count would put two alike side by side.
        double a = i * 2 * kPi / 24;
        double x = c + 270 * std::cos(a), y = c + 270 * std::sin(a);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 7, 0, 2 * kPi);
        FillRadial(cr, x - 2, y - 2, 8, kWhite, i % 2 ? Rgb{1.0, 0.95, 0.60} : Rgb{1.0, 0.70, 0.40});
    }
    return CanvasSprite(canvas, "WheelRim", {0.5f, 0.5f}, 100);
}

SpritePtr Hub() {
    CairoCanvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, 64, 66, 56, 0, 2 * kPi);
    SetColor(cr, kNavy, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, 64, 62, 54, 0, 2 * kPi);
    FillRadial(cr, 52, 46, 64, {1.0, 0.95, 0.60}, kGoldDeep, true);
    Stroke(cr, kNavy, 5);
    StarPath(cr, 64, 62, 30, 13, 5);
    OutlinedFill(cr, kWhite, kGoldDeep, 3);
    return CanvasSprite(canvas, "WheelHub", {0.5f, 0.5f}, 100);
}

SpritePtr Pointer() {
    CairoCanvas canvas(96, 128);
    cairo_t* cr = canvas.cr();
    auto path = [&](double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, 48, 122 + dy);
        cairo_line_to(cr, 14, 46 + dy);
        // No new sub-path here: cairo_arc itself adds the short line from the current point, (14,
        // 46) when dy is 0, to the arc's start. The arc runs over the top, a little more than a
        // half circle, and closing the path draws the other side down to the tip.
        cairo_arc(cr, 48, 40 + dy, 36, kPi * 0.97, kPi * 2.03);
        cairo_close_path(cr);
    };
    path(4);
    SetColor(cr, kNavy, 0.35);
    cairo_fill(cr);
    path(0);
    FillVertical(cr, 4, {1.0, 0.45, 0.40}, 122, {0.78, 0.10, 0.12}, true);
    Stroke(cr, kNavy, 5);
    cairo_arc(cr, 48, 40, 13, 0, 2 * kPi);
    FillRadial(cr, 44, 36, 14, kWhite, kGold);
    return CanvasSprite(canvas, "WheelPointer", {0.5f, 0.5f}, 100);
}

SpritePtr Line() {
    CairoCanvas canvas(8, 256);
    cairo_t* cr = canvas.cr();
    // Thin near the hub, full width at the rim (the top of the image).
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, 7, 0);
    cairo_line_to(cr, 5, 256);
    cairo_line_to(cr, 3, 256);
    cairo_close_path(cr);
    SetColor(cr, kNavy, 0.75);
    cairo_fill(cr);
    // The pivot counts from the bottom, so y = 0 is the narrow end, and turning the sprite swings
    // its wide end around the hub.
    return CanvasSprite(canvas, "WheelLine", {0.5f, 0}, 100);
}

SpritePtr Rays() {
    CairoCanvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < 16; ++i) {
        // Each ray covers 11.25 degrees of a 22.5 degree step, so rays and gaps are equally wide.
        // All 16 collect in one path and are filled at once with a gradient that fades to nothing
        // at radius 126, which hides the outer arcs.
        double a0 = i * 2 * kPi / 16, a1 = a0 + kPi / 16;
        cairo_move_to(cr, 128, 128);
        cairo_arc(cr, 128, 128, 126, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 128, 10, 128, 128, 126);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.92, 0.50, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.78, 0.22, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // This disc goes on last to cover the point where the wedges meet.
    cairo_arc(cr, 128, 128, 60, 0, 2 * kPi);
    FillRadial(cr, 128, 128, 60, {1.0, 1.0, 0.85}, {1.0, 0.85, 0.40});
    return CanvasSprite(canvas, "WheelRays", {0.5f, 0.5f}, 100);
}

SpritePtr Check() {
    CairoCanvas canvas(48, 48);
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, 24, 24, 21, 0, 2 * kPi);
    FillVertical(cr, 3, {0.45, 0.90, 0.50}, 45, {0.15, 0.62, 0.30}, true);
    Stroke(cr, kWhite, 3);
    cairo_move_to(cr, 13, 25);
    cairo_line_to(cr, 21, 33);
    cairo_line_to(cr, 35, 16);
    Stroke(cr, kWhite, 5);
    return CanvasSprite(canvas, "WheelCheck", {0.5f, 0.5f}, 100);
}

}  // namespace

std::vector<SpritePtr> DrawWheelSprites() { return {Face(), Rim(), Hub(), Pointer(), Line(), Rays(), Check()}; }

void RegisterWheelArt(engine::ResourceRegistry& registry) {
    // WheelFace, the first sprite registered below, marks the set as present. A call that finds it
    // returns before anything is drawn.
    if (registry.Has("Sprites/WheelFace")) return;
    for (const auto& sprite : DrawWheelSprites()) registry.Register<render::Sprite>("Sprites/" + sprite->name, sprite);
}

}  // namespace assets
