// Backdrop art: far sky pictures, icebergs, a cloud bank and the background fish.
#include "assets/backdrop_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "assets/art_draw.h"

namespace assets {

namespace {

using SpritePtr = std::shared_ptr<render::Sprite>;
constexpr Rgb kWhite{1, 1, 1};

// Soft disc whose alpha falls to 0 at radius r, so its rim does not show. It expects no path in
// progress, since cairo_arc() would join an existing current point to the disc with a line.
void RadialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Sun low in a warm haze.
SpritePtr SunBackdrop() {
    CairoCanvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    // The haze fades out inside the picture, so no edge of it shows against the sky.
    RadialGlow(cr, 128, 104, 100, {1.0, 0.95, 0.75}, 0.55);
    Ellipse(cr, 128, 104, 26, 26);
    // The highlight sits 8 px up and left of the disc's centre, which makes the sun look round;
    // parts of the disc beyond 30 px from it keep the outer colour.
    FillRadial(cr, 120, 96, 30, {1.0, 1.0, 0.92}, {1.0, 0.86, 0.45});
    // Three haze streaks, each lower, shorter and thinner: widths 5, 4 and 3, running from x = 20
    // to 236, 50 to 216 and 80 to 196.
    for (int i = 0; i < 3; ++i) {
        double y = 150 + i * 22;
        cairo_move_to(cr, 20 + i * 30, y);
        cairo_curve_to(cr, 80, y - 8, 170, y + 8, 236 - i * 20, y);
        Stroke(cr, kWhite, 5 - i, 0.25);
    }
    return CanvasSprite(canvas, "Backdrop0", {0.5f, 0.5f}, 40);
}

// Curtains of polar light.
SpritePtr AuroraBackdrop() {
    CairoCanvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    // The fixed seed keeps the picture the same on every run; adding or removing a draw from rnd
    // shifts every random shape after it.
    ArtRandom rnd(211);
    static constexpr Rgb kBands[3] = {{0.45, 1.0, 0.70}, {0.40, 0.85, 1.0}, {0.75, 0.55, 1.0}};
    for (int band = 0; band < 3; ++band) {
        double base = 70 + band * 34;
        for (double x = 0; x < 256; x += 3) {
            // Sine waves sway the curtain and the random part frays its upper edge. At the
            // extremes the strips lie between y = 42 (70 - 18 - 10) and 216 (138 + 18 + 60), so no
            // band is cut off by the 256 px picture.
            double top = base + 18 * std::sin(x / 40 + band * 1.7) - rnd.Range(0, 10);
            double len = 40 + 20 * std::sin(x / 23 + band);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, top + len);
            Rgb c = kBands[band];
            cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
            // Brightest at 70 percent of the way down and clear at both ends, so the strips have
            // no hard top or bottom.
            cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, 0.32);
            cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, p);
            // The strip is as wide as the loop's step of 3, so strips meet without gaps or doubled
            // alpha.
            cairo_rectangle(cr, x, top, 3, len);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    for (int i = 0; i < 14; ++i) Sparkle(cr, rnd.Range(8, 248), rnd.Range(6, 70), rnd.Range(1.5, 3.5), kWhite, 0.8);
    return CanvasSprite(canvas, "Backdrop1", {0.5f, 0.5f}, 40);
}

// A pale daytime moon with thin clouds.
SpritePtr MoonBackdrop() {
    CairoCanvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    RadialGlow(cr, 70, 70, 60, kWhite, 0.35);
    Ellipse(cr, 70, 70, 20, 20);
    SetColor(cr, {0.96, 0.98, 1.0}, 0.85);
    cairo_fill(cr);
    for (auto [x, y, r] : {std::tuple{64.0, 64.0, 4.0}, {77.0, 74.0, 3.0}, {68.0, 80.0, 2.5}}) {
        Ellipse(cr, x, y, r, r);
        SetColor(cr, {0.80, 0.86, 0.95}, 0.7);
        cairo_fill(cr);
    }
    for (int i = 0; i < 3; ++i) {
        // Each cloud starts 25 px further right and is 20 px shorter than the one above. A radius
        // of half the height gives round ends.
        RoundedRect(cr, 100 + i * 25, 120 + i * 30, 120 - i * 20, 10, 5);
        SetColor(cr, kWhite, 0.35);
        cairo_fill(cr);
    }
    return CanvasSprite(canvas, "Backdrop2", {0.5f, 0.5f}, 40);
}

SpritePtr Icebergs() {
    const int w = 512, h = 128;
    CairoCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    ArtRandom rnd(307);
    Rgb ice{0.78, 0.88, 0.98};
    double x = 0;
    // Each pass moves x on by at least 50 + 10 px, so the loop ends after nine bergs at most; the
    // last one may run past the right edge and be clipped.
    while (x < w) {
        double width = rnd.Range(50, 110), height = rnd.Range(30, 100);
        double peak = x + width * rnd.Range(0.3, 0.7);
        // Outline from the base over a left shoulder, the peak and a right shoulder. For width 100
        // and height 80 the shoulders are at x + 12, y = 84 and x + 85, y = 80, with the peak at y
        // = 48.
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + width * 0.12, h - height * 0.55);
        cairo_line_to(cr, peak, h - height);
        cairo_line_to(cr, x + width * 0.85, h - height * 0.6);
        cairo_line_to(cr, x + width, h);
        cairo_close_path(cr);
        // The path is kept so that the next line can outline the same shape.
        FillVertical(cr, h - height, Lighten(ice, 0.5), h, ice, true);
        Stroke(cr, Darken(ice, 0.3), 2, 0.8);
        // Shade on the right face.
        cairo_move_to(cr, peak, h - height);
        cairo_line_to(cr, x + width * 0.85, h - height * 0.6);
        cairo_line_to(cr, x + width, h);
        cairo_line_to(cr, peak + 4, h);
        cairo_close_path(cr);
        SetColor(cr, Darken(ice, 0.25), 0.35);
        cairo_fill(cr);
        x += width + rnd.Range(10, 60);
    }
    return CanvasSprite(canvas, "Icebergs", {0.5f, 0.0f}, 64);
}

SpritePtr CloudBank() {
    const int w = 512, h = 96;
    CairoCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    ArtRandom rnd(401);
    // Overlapping puffs at uneven heights: the bank's lower edge is as round as its top.
    for (double x = 34; x < w - 34; x += rnd.Range(18, 32)) {
        double r = rnd.Range(16, 30);
        // The centre lies between y = 34 and 54 and the vertical radius stays below 22.5, so puffs
        // keep within about 11 to 77 of the 96 rows. With the 34 px side margins none is cut off.
        double cy = h * 0.5 - rnd.Range(-6, 14);
        Ellipse(cr, x, cy, r, r * 0.75);
    }
    // All puffs form one path filled once, so a single gradient runs through the bank and overlaps
    // leave no seams.
    FillVertical(cr, 10, kWhite, h - 10, {0.84, 0.90, 0.98});
    return CanvasSprite(canvas, "CloudBank", {0.5f, 0.5f}, 64);
}

// A row of snowy pines standing on the shore, for the forest levels' backdrop.
SpritePtr ForestTrees() {
    const int w = 512, h = 160;
    CairoCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    ArtRandom rnd(613);
    for (double x = 8; x < w - 8; x += rnd.Range(18, 34)) {
        double height = rnd.Range(70, 150), half = height * 0.26;
        Rgb green = Darken({0.16, 0.46, 0.30}, rnd.Range(0, 0.35));
        // Trunk, then three tiers of needles, each with snow on its top edge.
        cairo_rectangle(cr, x - 3, h - 12, 6, 12);
        SetColor(cr, {0.36, 0.22, 0.12});
        cairo_fill(cr);
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers rise by 0.27 of the height and are 0.46 high, so the top one ends at 0.54 +
            // 0.46 = 1 full height above h - 10. The tallest tree, just under 150, thus still fits
            // the 160 px canvas. Upper tiers are painted later and overlap the lower ones.
            double base = h - 10 - tier * height * 0.27, top = base - height * 0.46;
            double spread = half * (1.0 - tier * 0.22);
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + spread, base);
            cairo_line_to(cr, x - spread, base);
            cairo_close_path(cr);
            SetColor(cr, green);
            cairo_fill(cr);
            cairo_move_to(cr, x, top);
            // The snow reaches 42 percent down the tier but 45 percent of its spread, so it juts
            // slightly over the needles.
            cairo_line_to(cr, x + spread * 0.45, top + (base - top) * 0.42);
            cairo_line_to(cr, x - spread * 0.45, top + (base - top) * 0.42);
            cairo_close_path(cr);
            SetColor(cr, kWhite, 0.9);
            cairo_fill(cr);
        }
    }
    return CanvasSprite(canvas, "ForestTrees", {0.5f, 0.0f}, 64);
}

// The lava world's far picture: a smoking volcano with a glowing crater.
SpritePtr VolcanoBackdrop() {
    CairoCanvas canvas(256, 256);
    cairo_t* cr = canvas.cr();
    // The glow is drawn first so that the mountain covers its middle and only the light around it
    // remains.
    RadialGlow(cr, 128, 120, 110, {1.0, 0.45, 0.15}, 0.5);
    cairo_move_to(cr, 20, 256);
    cairo_curve_to(cr, 70, 210, 95, 150, 108, 128);
    cairo_line_to(cr, 148, 128);
    cairo_curve_to(cr, 161, 150, 186, 210, 236, 256);
    cairo_close_path(cr);
    FillVertical(cr, 128, {0.36, 0.18, 0.16}, 256, {0.18, 0.08, 0.08});
    // The 20 px half-width spans x = 108 to 148, exactly the flat rim of the cone.
    Ellipse(cr, 128, 130, 20, 5);
    SetColor(cr, {1.0, 0.62, 0.18});
    cairo_fill(cr);
    // Ash rising and thinning out inside the picture.
    for (int i = 0; i < 5; ++i) RadialGlow(cr, 128 + 10 * std::sin(i * 1.3), 104 - i * 20, 18 + i * 5, {0.35, 0.30, 0.30}, 0.5);
    return CanvasSprite(canvas, "Volcano", {0.5f, 0.5f}, 40);
}

// Higher variants are shorter and slimmer: lengths 30, 27 and 24. The length shrinks by 3 each
// time, so variant must stay below 10 for a body to remain; only the tone wraps around.
SpritePtr BgFish(int variant) {
    CairoCanvas canvas(48, 24);
    cairo_t* cr = canvas.cr();
    static constexpr Rgb kTone[3] = {{0.06, 0.22, 0.45}, {0.08, 0.28, 0.52}, {0.04, 0.18, 0.38}};
    Rgb c = kTone[variant % 3];
    double len = 30 - variant * 3;
    // Tail then body, a dim silhouette facing right.
    cairo_move_to(cr, 48 - len - 4, 12);
    cairo_line_to(cr, 48 - len - 12, 5);
    cairo_line_to(cr, 48 - len - 12, 19);
    cairo_close_path(cr);
    SetColor(cr, c, 0.55);
    cairo_fill(cr);
    // The centre moves with the length so that the nose stays at x = 42 in every variant, which
    // lets the eye below use a fixed position.
    Ellipse(cr, 48 - len / 2 - 6, 12, len / 2, 6.5 - variant * 0.7);
    SetColor(cr, c, 0.6);
    cairo_fill(cr);
    Ellipse(cr, 48 - 12, 10, 1.6, 1.6);
    SetColor(cr, Lighten(c, 0.6), 0.7);
    cairo_fill(cr);
    return CanvasSprite(canvas, "BgFish" + std::to_string(variant), {0.5f, 0.5f}, 100);
}

}  // namespace

// Each function has its own canvas and, where it needs one, its own seed, so adding or reordering
// sprites leaves the other pictures unchanged.
std::vector<SpritePtr> DrawBackdropSprites() {
    std::vector<SpritePtr> out{SunBackdrop(), AuroraBackdrop(), MoonBackdrop(), Icebergs(), CloudBank(),
                               ForestTrees(), VolcanoBackdrop()};
    for (int i = 0; i < kBgFishCount; ++i) out.push_back(BgFish(i));
    return out;
}

void RegisterBackdropArt(engine::ResourceRegistry& registry) {
    // One entry stands for the whole set: if the Icebergs sprite were renamed, this check would no
    // longer see that the set is registered.
    if (registry.Has("Scenery/Icebergs")) return;
    // The key comes from the name given to CanvasSprite(), so changing that name changes the path
    // it is loaded by.
    for (const auto& s : DrawBackdropSprites()) registry.Register<render::Sprite>("Scenery/" + s->name, s);
}

}  // namespace assets
