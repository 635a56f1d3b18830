// Pickups (fish, gem) and the marks of play: aim marker, flight-preview dot, smoke puff.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "assets/world_parts.h"

namespace assets::world {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.09, 0.16, 0.32};

// Centres a design of (dw x dh) pixels in the canvas, scaled to fit with a small margin.
void FitDesign(cairo_t* cr, int w, int h, double dw, double dh) {
    // The smaller ratio keeps the whole design inside the canvas at its true proportions, and 0.94
    // leaves 3% free at each end of the tighter side. A 64x40 design on a 128x128 canvas gives
    // min(2, 3.2) * 0.94 = 1.88, so it is 120.32 wide with 3.84 pixels spare left and right.
    double k = std::min(w / dw, h / dh) * 0.94;
    // The translation has to precede the scale: it is worked out in canvas pixels, and after
    // cairo_scale it would itself be multiplied by k.
    cairo_translate(cr, (w - dw * k) / 2, (h - dh * k) / 2);
    cairo_scale(cr, k, k);
}

}  // namespace

// All coordinates below are in the 64x40 design space set up by FitDesign, so the picture follows
// whatever canvas size is asked for. Layers go back to front: the tail and top fin are painted
// first, so that the body covers the places where they join it.
SpritePtr Fish(const std::string& name, int width, int height, float pixelsPerUnit) {
    CairoCanvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    FitDesign(cr, width, height, 64, 40);
    Rgb body{1.0, 0.60, 0.14}, belly{1.0, 0.88, 0.40}, edge = Darken(body, 0.55);
    // Tail.
    cairo_move_to(cr, 13, 20);
    cairo_curve_to(cr, 8, 14, 4, 8, 2, 6);
    cairo_curve_to(cr, 6, 14, 6, 26, 2, 34);
    cairo_curve_to(cr, 4, 32, 8, 26, 13, 20);
    cairo_close_path(cr);
    FillVertical(cr, 6, Lighten(body, 0.2), 34, Darken(body, 0.2), true);
    Stroke(cr, edge, 1.8);
    // Top fin.
    cairo_move_to(cr, 20, 9);
    cairo_curve_to(cr, 24, 1, 34, 1, 38, 8);
    cairo_close_path(cr);
    SetColor(cr, Darken(body, 0.1));
    cairo_fill_preserve(cr);
    Stroke(cr, edge, 1.6);
    // Body with a pale belly.
    Ellipse(cr, 32, 20, 21, 13);
    // The gradient spans exactly the body ellipse, centre 20 plus or minus 13, so the lightest
    // tone falls on the back and the belly colour on the lowest row.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 7, 0, 33);
    cairo_pattern_add_color_stop_rgb(p, 0, Lighten(body, 0.25).r, Lighten(body, 0.25).g, Lighten(body, 0.25).b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(p, 1, belly.r, belly.g, belly.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to a source pattern, so ours can be released as soon as
    // the fill is done. The preserved path then serves for the outline.
    cairo_pattern_destroy(p);
    Stroke(cr, edge, 2);
    // Scales.
    for (double x : {22.0, 29.0}) {
        for (double y : {15.0, 22.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 3.5, -M_PI / 2, M_PI / 2);
        }
    }
    Stroke(cr, Darken(body, 0.25), 1.1, 0.6);
    // Gill, eye, mouth, side fin.
    cairo_move_to(cr, 40, 11);
    cairo_curve_to(cr, 37, 16, 37, 24, 40, 29);
    Stroke(cr, Darken(body, 0.3), 1.4, 0.8);
    Ellipse(cr, 45, 16.5, 4.6, 4.6);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, edge, 1);
    // The pupil sits 1.3 to the right of the eye's centre, which makes the fish look the way it
    // swims. The small glint must come last or the pupil would hide it.
    Ellipse(cr, 46.3, 17, 2.4, 2.6);
    SetColor(cr, {0.05, 0.05, 0.1});
    cairo_fill(cr);
    Ellipse(cr, 47, 15.8, 0.9, 0.9);
    SetColor(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, 50, 24);
    cairo_curve_to(cr, 51.5, 25.5, 52.5, 25.5, 53.5, 24.5);
    Stroke(cr, edge, 1.4);
    cairo_move_to(cr, 31, 24);
    cairo_curve_to(cr, 27, 28, 24, 30, 22, 29);
    cairo_curve_to(cr, 24, 26, 26, 24, 31, 24);
    SetColor(cr, Darken(body, 0.15));
    cairo_fill(cr);
    Ellipse(cr, 33, 12.5, 8, 2.2);
    SetColor(cr, kWhite, 0.45);
    cairo_fill(cr);
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, pixelsPerUnit);
}

SpritePtr Gem(const std::string& name, int size, float pixelsPerUnit) {
    CairoCanvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    FitDesign(cr, size, size, 48, 48);
    Rgb base{0.92, 0.22, 0.62};
    Rgb edge = Darken(base, 0.55);
    // Paints one facet as a filled polygon with a thin seam. The seam colour comes from the base
    // and not from the facet's own colour, so neighbours share one line tone. The final
    // cairo_stroke clears the path, which lets the next facet start afresh.
    auto facet = [&](std::initializer_list<std::pair<double, double>> pts, Rgb c) {
        bool first = true;
        for (auto [x, y] : pts) {
            if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        SetColor(cr, c);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        SetColor(cr, Darken(base, 0.3), 0.6);
        cairo_stroke(cr);
    };
    // Crown: table and its four slopes; pavilion: the point below.
    facet({{14, 9}, {34, 9}, {30, 18}, {18, 18}}, Lighten(base, 0.55));
    facet({{14, 9}, {18, 18}, {4, 18}}, Lighten(base, 0.25));
    facet({{34, 9}, {44, 18}, {30, 18}}, Mix(base, {1, 0.6, 0.8}, 0.4));
    // The three lower facets reuse the crown's corners on y = 18 and meet at (24, 43), so the rows
    // join without gaps. Moving one of these points means moving it in each facet that shares it
    // and in the silhouette below.
    facet({{4, 18}, {18, 18}, {24, 43}}, base);
    facet({{18, 18}, {30, 18}, {24, 43}}, Lighten(base, 0.3));
    facet({{30, 18}, {44, 18}, {24, 43}}, Darken(base, 0.2));
    // The silhouette is traced again after the facets so that its thicker edge covers the outer
    // halves of their seams.
    cairo_move_to(cr, 14, 9);
    cairo_line_to(cr, 34, 9);
    cairo_line_to(cr, 44, 18);
    cairo_line_to(cr, 24, 43);
    cairo_line_to(cr, 4, 18);
    cairo_close_path(cr);
    Stroke(cr, edge, 2.2);
    cairo_move_to(cr, 19, 22);
    cairo_line_to(cr, 23, 34);
    Stroke(cr, kWhite, 1.8, 0.6);
    Sparkle(cr, 35, 10, 6, kWhite);
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, pixelsPerUnit);
}

SpritePtr AimMarker() {
    CairoCanvas canvas(48, 48);
    cairo_t* cr = canvas.cr();
    auto tri = [&] {
        cairo_move_to(cr, 9, 10);
        cairo_line_to(cr, 39, 10);
        cairo_line_to(cr, 24, 38);
        cairo_close_path(cr);
    };
    // The triangle is rebuilt for each pass, widest first. A stroke is centred on its edge, so
    // navy reaches 4.5 pixels out and white 2.5, leaving a navy rim of 2. The fill then hides the
    // halves that lie inside.
    tri();
    Stroke(cr, kNavy, 9);
    tri();
    Stroke(cr, kWhite, 5);
    tri();
    FillVertical(cr, 10, {1.0, 0.93, 0.35}, 38, {1.0, 0.55, 0.10});
    cairo_move_to(cr, 14, 13.5);
    cairo_line_to(cr, 30, 13.5);
    Stroke(cr, kWhite, 2, 0.7);
    return CanvasSprite(canvas, "AimMarker", {0.5f, 0.5f}, 100);
}

SpritePtr TrajectoryDot() {
    CairoCanvas canvas(16, 16);
    cairo_t* cr = canvas.cr();
    // The glow fades from radius 3 to radius 8, and gradients pad beyond their ends, so painting
    // the whole canvas leaves the corners transparent. The dot with its rim reaches 4.6 + 0.6 =
    // 5.2, so the halo shows only outside that.
    cairo_pattern_t* glow = cairo_pattern_create_radial(8, 8, 3, 8, 8, 8);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    Ellipse(cr, 8, 8, 4.6, 4.6);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, {0.25, 0.50, 0.80}, 1.2, 0.7);
    return CanvasSprite(canvas, "TrajectoryDot", {0.5f, 0.5f}, 100);
}

SpritePtr Smoke() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    for (auto [x, y, r] : {std::tuple{24.0, 36.0, 17.0}, {40.0, 36.0, 16.0}, {32.0, 25.0, 17.0}, {32.0, 40.0, 15.0}}) {
        // The inner circle is shifted up and left to put the bright spot there. The outer circle
        // matches the ellipse filled below, so opacity reaches zero right at the puff's edge and
        // no rim shows where puffs overlap.
        cairo_pattern_t* p = cairo_pattern_create_radial(x - 3, y - 4, 1, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 0.95, 0.97, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.93, 0.98, 0);
        cairo_set_source(cr, p);
        Ellipse(cr, x, y, r, r);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    return CanvasSprite(canvas, "Smoke", {0.5f, 0.5f}, 100);
}

}  // namespace assets::world
