// Scenery: water and lava bands, mountain ranges, sky, snowflake, cloud.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "assets/world_parts.h"

namespace assets::world {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr double kBandLine = 10;  // mean surface row of the water and lava bands
// Used both for the bottom of the water band and for the whole of WaterDeep, so the two meet
// without a step in colour when stacked.
constexpr Rgb kDeepWater{0.10, 0.38, 0.72};

// Surface height at x; both periods divide 256 so the band tiles seamlessly.
double Wave(double x) { return kBandLine + 3 * std::sin(2 * M_PI * x / 128) + 1.5 * std::sin(2 * M_PI * x / 64 + 1); }

// Leaves the path open, so a caller can stroke it as a surface line or close it through the bottom
// corners. The last point falls on x = 256, where the height equals that at x = 0, about 11.26, so
// neighbouring tiles join. A positive dy moves the line down.
void WavePath(cairo_t* cr, double dy) {
    cairo_move_to(cr, 0, Wave(0) + dy);
    for (double x = 2; x <= 256; x += 2) cairo_line_to(cr, x, Wave(x) + dy);
}

void Band(cairo_t* cr, Rgb top, Rgb mid, Rgb bottom) {
    WavePath(cr, 0);
    cairo_line_to(cr, 256, 64);
    cairo_line_to(cr, 0, 64);
    cairo_close_path(cr);
    // The gradient starts at row 6, close to the highest a crest could reach: 10 - 3 - 1.5 = 5.5.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, 64);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Puts the sprite's origin on the mean surface line, counting the pivot from the bottom: (64 - 10)
// / 64 = 0.84375. Changing kBandLine moves the drawing and the pivot together.
engine::Vector2 BandPivot() { return {0.5f, static_cast<float>((64 - kBandLine) / 64)}; }

}  // namespace

SpritePtr Water() {
    CairoCanvas canvas(256, 64);
    cairo_t* cr = canvas.cr();
    Band(cr, {0.40, 0.76, 0.97}, {0.18, 0.52, 0.85}, kDeepWater);
    WavePath(cr, 5);
    Stroke(cr, {0.70, 0.90, 1.0}, 2.5, 0.35);
    WavePath(cr, 0);
    Stroke(cr, kWhite, 3, 0.9);
    // The glints form one path with a single stroke. The furthest ends at 214 + 18 = 232, so none
    // is cut by the tile's edge at 256.
    for (auto [x, y, len] : {std::tuple{28.0, 26.0, 16.0}, {96.0, 34.0, 22.0}, {160.0, 24.0, 14.0}, {214.0, 38.0, 18.0}}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
    }
    Stroke(cr, kWhite, 2, 0.35);
    return CanvasSprite(canvas, "Water", BandPivot(), 100);
}

SpritePtr WaterDeep() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    SetColor(cr, kDeepWater);
    cairo_paint(cr);
    for (auto [x, y, r] : {std::tuple{18.0, 40.0, 2.5}, {24.0, 30.0, 1.6}, {46.0, 16.0, 2.0}}) {
        Ellipse(cr, x, y, r, r);
        Stroke(cr, Lighten(kDeepWater, 0.45), 1, 0.5);
    }
    return CanvasSprite(canvas, "WaterDeep", {0.5f, 0.5f}, 100);
}

SpritePtr Lava() {
    CairoCanvas canvas(256, 64);
    cairo_t* cr = canvas.cr();
    Band(cr, {1.0, 0.62, 0.12}, {0.88, 0.26, 0.06}, {0.55, 0.08, 0.04});
    // The clip holds the crust patches and bubbles below the wavy surface, whatever positions the
    // tables give them.
    cairo_save(cr);
    WavePath(cr, 0);
    cairo_line_to(cr, 256, 64);
    cairo_line_to(cr, 0, 64);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (auto [x, y, rx] : {std::tuple{40.0, 36.0, 14.0}, {120.0, 46.0, 18.0}, {190.0, 32.0, 12.0}, {232.0, 52.0, 10.0}}) {
        Ellipse(cr, x, y, rx, rx * 0.45);
        SetColor(cr, {0.45, 0.08, 0.04}, 0.55);
        cairo_fill(cr);
    }
    for (auto [x, y, r] : {std::tuple{70.0, 24.0, 3.0}, {150.0, 28.0, 4.0}, {210.0, 20.0, 2.5}}) {
        Ellipse(cr, x, y, r, r);
        FillRadial(cr, x - 1, y - 1, r, {1.0, 0.95, 0.6}, {1.0, 0.6, 0.1});
    }
    // The clip must be lifted before the crest is stroked, since half of that line's width lies
    // above the surface and would be cut away.
    cairo_restore(cr);
    WavePath(cr, 4);
    Stroke(cr, {1.0, 0.85, 0.35}, 3, 0.5);
    WavePath(cr, 0);
    Stroke(cr, {1.0, 0.96, 0.60}, 3);
    return CanvasSprite(canvas, "Lava", BandPivot(), 100);
}

// The variant chooses rock colour, random seed and number of peaks, and must not be negative
// because it indexes kRock through a remainder. Variant 4 takes colour 1, seed 225 and 3 peaks.
SpritePtr Mountain(int variant) {
    const int w = 512, h = 256;
    CairoCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    static constexpr Rgb kRock[3] = {{0.40, 0.53, 0.72}, {0.56, 0.68, 0.84}, {0.70, 0.74, 0.90}};
    Rgb rock = kRock[variant % 3];
    // One generator supplies the ridge and then the snow edges in sequence, so adding or moving a
    // Range call reshapes everything drawn from it afterwards.
    ArtRandom rnd(101 + variant * 31);

    struct Pt { double x, y; };
    std::vector<Pt> ridge;  // valley, peak, valley, peak, ..., valley
    int peaks = 3 + variant % 2;
    double span = static_cast<double>(w) / peaks;
    ridge.push_back({0, rnd.Range(150, 200)});
    for (int i = 0; i < peaks; ++i) {
        // A peak strays at most 15% of a span from its middle and an inner valley at most 10% from
        // its boundary, so x keeps increasing and the ridge never folds back. Peaks have y below
        // 90 and valleys above 130, with smaller y being higher.
        ridge.push_back({span * (i + 0.5) + rnd.Range(-span * 0.15, span * 0.15), rnd.Range(14, 90)});
        // The last valley gets no sideways shift, so the ridge ends exactly on the right edge.
        ridge.push_back({span * (i + 1) + (i + 1 < peaks ? rnd.Range(-span * 0.1, span * 0.1) : 0), rnd.Range(130, 190)});
    }
    auto range = [&] {
        cairo_move_to(cr, 0, h);
        for (const Pt& p : ridge) cairo_line_to(cr, p.x, p.y);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
    };
    range();
    FillVertical(cr, 0, Lighten(rock, 0.1), h, Darken(rock, 0.12), true);
    Stroke(cr, Darken(rock, 0.35), 2);

    cairo_save(cr);
    range();
    cairo_clip(cr);
    // Peaks sit at the odd indices with a valley on either side. Three peaks make 7 points, so i
    // takes 1, 3 and 5.
    for (size_t i = 1; i + 1 < ridge.size(); i += 2) {
        Pt peak = ridge[i], left = ridge[i - 1], right = ridge[i + 1];
        // The face away from the light.
        cairo_move_to(cr, peak.x, peak.y);
        cairo_line_to(cr, right.x, right.y);
        cairo_line_to(cr, right.x, h);
        cairo_line_to(cr, peak.x + (right.x - peak.x) * 0.2, h);
        cairo_close_path(cr);
        SetColor(cr, Darken(rock, 0.3), 0.35);
        cairo_fill(cr);
        // Snow cap with a ragged lower edge.
        double t = 0.38;
        // The cap's corners lie 38% of the way down each slope. From a peak at (64, 50) to a
        // valley at (128, 150) that gives (88.32, 88).
        Pt r{peak.x + (right.x - peak.x) * t, peak.y + (right.y - peak.y) * t};
        Pt l{peak.x + (left.x - peak.x) * t, peak.y + (left.y - peak.y) * t};
        cairo_move_to(cr, peak.x, peak.y);
        cairo_line_to(cr, r.x, r.y);
        int teeth = 5;
        for (int k = 1; k < teeth; ++k) {
            double f = static_cast<double>(k) / teeth;
            double x = r.x + (l.x - r.x) * f, y = r.y + (l.y - r.y) * f;
            // Walking from the right corner to the left, odd steps hang 6 to 14 pixels below the
            // straight line and even ones rise up to 6 above it, which makes the teeth.
            cairo_line_to(cr, x, y + (k % 2 ? rnd.Range(6, 14) : -rnd.Range(0, 6)));
        }
        cairo_line_to(cr, l.x, l.y);
        cairo_close_path(cr);
        FillVertical(cr, peak.y, kWhite, std::max(l.y, r.y) + 10, {0.86, 0.92, 1.0});
    }
    // Haze toward the foot of the range.
    cairo_rectangle(cr, 0, 0, w, h);
    // Drawn while the clip still holds, so the haze whitens the rock and leaves the sky around it
    // transparent. Above half height it has no effect.
    cairo_pattern_t* haze = cairo_pattern_create_linear(0, h * 0.5, 0, h);
    cairo_pattern_add_color_stop_rgba(haze, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(haze, 1, 1, 1, 1, 0.35);
    cairo_set_source(cr, haze);
    cairo_fill(cr);
    cairo_pattern_destroy(haze);
    cairo_restore(cr);
    // The pivot is at the middle of the foot, so a range stands on its position. At 64 pixels per
    // unit it is 8 units wide and 4 high.
    return CanvasSprite(canvas, "Mountain" + std::to_string(variant), {0.5f, 0.0f}, 64);
}

// A sky: a vertical gradient through three colours, top to horizon.
SpritePtr SkyGradient(const std::string& name, Rgb top, Rgb middle, Rgb horizon) {
    CairoCanvas canvas(64, 256);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.6, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(p, 1, horizon.r, horizon.g, horizon.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, 32);
}

SpritePtr Sky() { return SkyGradient("Sky", {0.26, 0.54, 0.90}, {0.60, 0.81, 0.97}, {0.90, 0.96, 1.0}); }

// The lava world's sky: smoke-dark at the top, glowing over the lava at the horizon.
SpritePtr LavaSky() { return SkyGradient("LavaSky", {0.22, 0.08, 0.12}, {0.62, 0.20, 0.12}, {1.0, 0.58, 0.22}); }

SpritePtr Snowflake() {
    CairoCanvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    auto flake = [&] {
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3 - M_PI / 2, ca = std::cos(a), sa = std::sin(a);
            cairo_move_to(cr, 16, 16);
            cairo_line_to(cr, 16 + 13 * ca, 16 + 13 * sa);
            for (double side : {-1.0, 1.0}) {
                // Each arm carries two twigs that leave it 8 pixels from the centre, turned 0.7
                // radians (about 40 degrees) to either side.
                double b = a + side * 0.7;
                cairo_move_to(cr, 16 + 8 * ca, 16 + 8 * sa);
                cairo_line_to(cr, 16 + 8 * ca + 4.5 * std::cos(b), 16 + 8 * sa + 4.5 * std::sin(b));
            }
        }
    };
    flake();
    Stroke(cr, {0.45, 0.65, 0.90}, 4, 0.5);
    flake();
    Stroke(cr, kWhite, 2);
    Ellipse(cr, 16, 16, 2.5, 2.5);
    SetColor(cr, kWhite);
    cairo_fill(cr);
    return CanvasSprite(canvas, "Snowflake", {0.5f, 0.5f}, 100);
}

SpritePtr Cloud() {
    CairoCanvas canvas(160, 80);
    cairo_t* cr = canvas.cr();
    auto puffs = [&] {
        for (auto [x, y, r] : {std::tuple{38.0, 50.0, 20.0}, {66.0, 36.0, 25.0}, {100.0, 34.0, 24.0}, {126.0, 50.0, 18.0},
                               {84.0, 52.0, 22.0}}) {
            Ellipse(cr, x, y, r, r);
        }
        RoundedRect(cr, 20, 46, 124, 24, 12);
    };
    // Outline first, fill second: the fill hides the arcs where the circles cross and the inner
    // half of the 4-pixel line, leaving a 2-pixel rim around the joined shape. In the other order
    // the cloud would show its separate circles.
    puffs();
    cairo_set_line_width(cr, 4);
    SetColor(cr, {0.70, 0.80, 0.92});
    cairo_stroke(cr);
    puffs();
    FillVertical(cr, 10, kWhite, 70, {0.86, 0.91, 0.98});
    Ellipse(cr, 64, 24, 12, 5);
    SetColor(cr, kWhite, 0.8);
    cairo_fill(cr);
    return CanvasSprite(canvas, "Cloud", {0.5f, 0.5f}, 100);
}

}  // namespace assets::world
