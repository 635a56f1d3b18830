/*
 * Paints the penguin's hats and glasses with cairo and returns them as sprites. Each painter works
 * in coordinates where (0, 0) is the pivot and y grows downward, layering shapes from back to
 * front. A shared wrapper makes a canvas for a given box, shifts the origin, runs the painter and
 * converts the pivot for the sprite. The two functions at the end pair each painter with its box,
 * so a painter that grows may need a larger box there.
 */
#include "assets/accessory_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "assets/art_draw.h"
#include "assets/penguin_art.h"

namespace assets {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kGold{1.0, 0.78, 0.20};

// Draws in a local space whose origin is the pivot; (x0, y0, w, h) is the drawn box, y down.
std::shared_ptr<render::Sprite> Accessory(const std::string& name, double x0, double y0, int w, int h,
                                          const std::function<void(cairo_t*)>& draw) {
    CairoCanvas canvas(w, h);
    // Moves the box's top-left corner to canvas pixel (0, 0). For the beanie's box at (-34, -46),
    // the local origin lands on pixel (34, 46).
    cairo_translate(canvas.cr(), -x0, -y0);
    draw(canvas.cr());
    // The pivot is a fraction of the sprite, measured from the bottom, while drawing measures from
    // the top. The beanie gives x = 34/68 = 0.5 and y = (-46 + 54)/54, about 0.15, which is 8
    // pixels above the lower edge.
    engine::Vector2 pivot{static_cast<float>(-x0 / w), static_cast<float>((y0 + h) / h)};
    return CanvasSprite(canvas, name, pivot, kPenguinPixelsPerUnit);
}

Rgb Edge(Rgb c) { return Darken(c, 0.6); }

void Beanie(cairo_t* cr) {
    Rgb wool{0.15, 0.70, 0.68}, stripe{1.0, 0.95, 0.9};
    // Kept as a lambda because the path is needed twice: for the fill and clip, and again for the
    // outline.
    auto dome = [&] {
        cairo_move_to(cr, -29, 0);
        cairo_curve_to(cr, -29, -37, 29, -37, 29, 0);
        cairo_close_path(cr);
    };
    dome();
    FillVertical(cr, -28, Lighten(wool, 0.25), 0, Darken(wool, 0.15), true);
    // The stripe is a plain rectangle from -30 to 30, wider than the dome, so the clip trims it to
    // the curve. Restoring lifts the clip, without which the cuff and pompom would be cut off too.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, -30, -19, 60, 5);
    SetColor(cr, stripe);
    cairo_fill(cr);
    cairo_restore(cr);
    // The clip used up the path, so it is built again. Outlining after the stripe keeps the edge
    // line on top of the stripe's ends.
    dome();
    Stroke(cr, Edge(wool), 2.2);
    // Ribbed cuff.
    RoundedRect(cr, -31, -9, 62, 13, 5);
    FillVertical(cr, -9, Lighten(wool, 0.1), 4, Darken(wool, 0.25), true);
    Stroke(cr, Edge(wool), 2);
    for (double x = -26; x <= 26; x += 5) {
        cairo_move_to(cr, x, -7);
        cairo_line_to(cr, x, 2);
    }
    Stroke(cr, Darken(wool, 0.35), 1.2, 0.7);
    // Pompom.
    for (int i = 0; i < 8; ++i) {
        // Eight puffs sit 45 degrees apart on a circle of radius 3.5 and are gathered in one path.
        double a = i * M_PI / 4;
        Ellipse(cr, 3.5 * std::cos(a), -31 + 3.5 * std::sin(a), 5, 5);
    }
    // Stroked before the fill, so the fill hides the inner half of the line and the seams between
    // puffs, leaving a single rim around the whole pompom.
    cairo_set_line_width(cr, 2.2);
    SetColor(cr, Darken(stripe, 0.35));
    cairo_stroke_preserve(cr);
    FillRadial(cr, -2, -34, 10, kWhite, Darken(stripe, 0.08));
}

// The brim is painted first so that the body stands in front of its middle; the lid comes last.
void TopHat(cairo_t* cr) {
    Rgb felt{0.14, 0.13, 0.17}, band{0.85, 0.18, 0.22};
    Ellipse(cr, 0, -1, 34, 6);
    FillVertical(cr, -7, Lighten(felt, 0.25), 5, felt, true);
    Stroke(cr, Darken(felt, 0.7), 2);
    cairo_move_to(cr, -20, -2);
    cairo_line_to(cr, -22, -52);
    cairo_line_to(cr, 22, -52);
    cairo_line_to(cr, 20, -2);
    cairo_curve_to(cr, 8, 1, -8, 1, -20, -2);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(-22, 0, 22, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, felt.r, felt.g, felt.b);
    // The light stop lies at -22 + 0.3 * 44 = -8.8, left of centre, which makes the flat shape
    // look round.
    cairo_pattern_add_color_stop_rgb(p, 0.3, 0.32, 0.31, 0.38);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.05, 0.07);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only the local one.
    cairo_pattern_destroy(p);
    Stroke(cr, Darken(felt, 0.7), 2);
    // The band follows the tapering sides, which widen from 20 at y = -2 to 22 at y = -52. At y =
    // -16 that gives about 20.6, and at y = -8 about 20.3; changing the body's slope means
    // changing these too.
    cairo_move_to(cr, -20.6, -16);
    cairo_line_to(cr, 20.6, -16);
    cairo_line_to(cr, 20.3, -8);
    cairo_curve_to(cr, 8, -5.5, -8, -5.5, -20.3, -8);
    cairo_close_path(cr);
    FillVertical(cr, -16, Lighten(band, 0.2), -6, Darken(band, 0.2));
    // The radius of 22 matches the body's top corners, so the lid covers its straight upper edge.
    Ellipse(cr, 0, -52, 22, 4);
    FillVertical(cr, -56, {0.38, 0.37, 0.44}, -48, felt, true);
    Stroke(cr, Darken(felt, 0.7), 1.6);
}

void Crown(cairo_t* cr) {
    // The outline's points, paired by index with the heights below: even entries are tips, odd
    // ones the dips between them.
    const double xs[] = {-24, -18, -12, -6, 0, 6, 12, 18, 24};
    const double ys[] = {-30, -15, -25, -15, -35, -15, -25, -15, -30};
    cairo_move_to(cr, -24, 2);
    for (int i = 0; i < 9; ++i) cairo_line_to(cr, xs[i], ys[i]);
    cairo_line_to(cr, 24, 2);
    cairo_curve_to(cr, 10, 4, -10, 4, -24, 2);
    cairo_close_path(cr);
    FillVertical(cr, -35, Lighten(kGold, 0.5), 3, Darken(kGold, 0.25), true);
    Stroke(cr, Darken(kGold, 0.55), 2);
    RoundedRect(cr, -25, -9, 50, 10, 3);
    FillVertical(cr, -9, Lighten(kGold, 0.3), 1, Darken(kGold, 0.3), true);
    Stroke(cr, Darken(kGold, 0.55), 1.6);
    // Steps by two to put a ball on the tips only. The middle one reaches -35 - 1.5 - 3 = -39.5,
    // and half its outline brings it to -40, the very top of the crown's box.
    for (int i = 0; i < 9; i += 2) {
        Ellipse(cr, xs[i], ys[i] - 1.5, 3, 3);
        FillRadial(cr, xs[i] - 1, ys[i] - 2.5, 3.5, kWhite, kGold, true);
        Stroke(cr, Darken(kGold, 0.55), 1);
    }
    Rgb gems[3] = {{0.9, 0.15, 0.3}, {0.2, 0.5, 1.0}, {0.2, 0.8, 0.4}};
    for (int i = 0; i < 3; ++i) {
        double x = -14 + i * 14;
        Ellipse(cr, x, -4, 3.6, 3.2);
        FillRadial(cr, x - 1, -5, 4, Lighten(gems[i], 0.6), gems[i], true);
        Stroke(cr, Darken(gems[i], 0.5), 1);
    }
    Sparkle(cr, 9, -22, 4.5, kWhite);
}

void Cap(cairo_t* cr) {
    Rgb red{0.88, 0.20, 0.20};
    // The visor goes first because the dome, which extends to x = 27, has to cover its inner end
    // at 16 to 18.
    cairo_move_to(cr, 16, -5);
    cairo_curve_to(cr, 32, -8, 50, -6, 53, 0);
    cairo_curve_to(cr, 50, 4, 32, 5, 18, 3);
    cairo_close_path(cr);
    FillVertical(cr, -8, Darken(red, 0.05), 5, Darken(red, 0.35), true);
    Stroke(cr, Edge(red), 2);
    cairo_move_to(cr, -27, 2);
    cairo_curve_to(cr, -27, -33, 27, -33, 27, 2);
    cairo_curve_to(cr, 10, -1, -10, -1, -27, 2);
    cairo_close_path(cr);
    FillRadial(cr, -8, -20, 36, Lighten(red, 0.35), Darken(red, 0.15), true);
    Stroke(cr, Edge(red), 2.2);
    cairo_move_to(cr, 0, -24);
    cairo_curve_to(cr, -3, -14, -3, -6, -2, 0);
    // The second move starts a separate seam from the same point, so both curves are stroked
    // together. The button drawn next hides where they meet.
    cairo_move_to(cr, 0, -24);
    cairo_curve_to(cr, 10, -16, 14, -8, 15, 0);
    Stroke(cr, Darken(red, 0.35), 1.2, 0.8);
    Ellipse(cr, 0, -24.5, 3.2, 2.2);
    SetColor(cr, Darken(red, 0.2));
    cairo_fill(cr);
    StarPath(cr, -12, -11, 6, 2.6, 5);
    SetColor(cr, kWhite);
    cairo_fill(cr);
}

void SantaHat(cairo_t* cr) {
    Rgb red{0.86, 0.14, 0.16};
    cairo_move_to(cr, -27, -4);
    cairo_curve_to(cr, -24, -40, 6, -60, 30, -46);
    cairo_curve_to(cr, 38, -40, 42, -30, 44, -20);
    cairo_curve_to(cr, 34, -30, 26, -32, 20, -30);
    cairo_curve_to(cr, 22, -20, 25, -10, 27, -4);
    cairo_close_path(cr);
    FillRadial(cr, -6, -36, 50, Lighten(red, 0.3), Darken(red, 0.2), true);
    Stroke(cr, Edge(red), 2.2);
    auto fur = [&](double cx, double cy, double rx, double ry) {
        Ellipse(cr, cx, cy, rx, ry);
        cairo_set_line_width(cr, 2.2);
        SetColor(cr, {0.72, 0.76, 0.82});
        cairo_stroke_preserve(cr);
        FillRadial(cr, cx - rx * 0.3, cy - ry * 0.4, std::max(rx, ry) * 1.3, kWhite, {0.88, 0.90, 0.94});
    };
    // The fur band spans y = -11 to 4 and hides the hat's lower edge at -4.
    RoundedRect(cr, -33, -11, 66, 15, 7.5);
    cairo_set_line_width(cr, 2.2);
    SetColor(cr, {0.72, 0.76, 0.82});
    cairo_stroke_preserve(cr);
    FillVertical(cr, -11, kWhite, 4, {0.86, 0.88, 0.93});
    for (double x = -26; x <= 26; x += 13) {
        Ellipse(cr, x, -5, 3, 2);
        SetColor(cr, {0.80, 0.83, 0.89}, 0.8);
        cairo_fill(cr);
    }
    // Drawn last, over the drooping tip that ends at (44, -20).
    fur(44, -18, 8, 8);
}

void Sunglasses(cairo_t* cr) {
    Rgb frame{0.08, 0.08, 0.10};
    cairo_move_to(cr, -26, -5);
    cairo_line_to(cr, 26, -5);
    Stroke(cr, frame, 2.2);
    for (int s : {-1, 1}) {
        // The sign mirrors the lens position: the left one covers -20.5 to -1.5, the right one 1.5
        // to 20.5. The bar drawn earlier shows through the gap as the bridge.
        RoundedRect(cr, s * 11 - 9.5, -7, 19, 13, 5.5);
        FillVertical(cr, -7, {0.25, 0.28, 0.36}, 6, {0.03, 0.03, 0.05}, true);
        Stroke(cr, frame, 2);
        // The offset is not mirrored, so both glints sit on the left of their lens, as if lit from
        // one side.
        cairo_move_to(cr, s * 11 - 5, -4);
        cairo_line_to(cr, s * 11 - 1, -4);
        Stroke(cr, kWhite, 1.6, 0.7);
    }
}

void RoundGlasses(cairo_t* cr) {
    Rgb rim{0.72, 0.50, 0.14};
    cairo_move_to(cr, -26, -3);
    cairo_line_to(cr, -19, -2);
    cairo_move_to(cr, 26, -3);
    cairo_line_to(cr, 19, -2);
    cairo_move_to(cr, -3, -1);
    cairo_curve_to(cr, -1, -4, 1, -4, 3, -1);
    Stroke(cr, rim, 2);
    for (int s : {-1, 1}) {
        Ellipse(cr, s * 11, 0, 8.5, 8.5);
        SetColor(cr, {0.75, 0.9, 1.0}, 0.28);
        cairo_fill_preserve(cr);
        // A wide dark stroke under a narrow light one leaves (3.4 - 1.6)/2 = 0.9 of dark edge on
        // each side of the rim. The ellipse is added again in between because the first stroke
        // uses up the path.
        Stroke(cr, Darken(rim, 0.35), 3.4);
        Ellipse(cr, s * 11, 0, 8.5, 8.5);
        Stroke(cr, Lighten(rim, 0.3), 1.6);
        // cairo_arc draws a line from any current point to the arc's start, so the path is emptied
        // first. With y down, 3.6 to 4.6 radians is the upper left of the lens.
        cairo_new_path(cr);
        cairo_arc(cr, s * 11, 0, 5.5, 3.6, 4.6);
        Stroke(cr, kWhite, 1.5, 0.8);
    }
}

void StarGlasses(cairo_t* cr) {
    Rgb pink{1.0, 0.35, 0.70};
    cairo_move_to(cr, -26, -2);
    cairo_line_to(cr, 26, -2);
    Stroke(cr, Darken(pink, 0.4), 2);
    for (int s : {-1, 1}) {
        StarPath(cr, s * 11.5, 0.5, 11.5, 5.6, 5);
        SetColor(cr, Lighten(pink, 0.5), 0.45);
        cairo_fill_preserve(cr);
        Stroke(cr, Darken(pink, 0.45), 3.6);
        StarPath(cr, s * 11.5, 0.5, 11.5, 5.6, 5);
        Stroke(cr, pink, 2);
    }
    Sparkle(cr, 19, -8, 3.5, kWhite);
}

void Monocle(cairo_t* cr) {
    // The chain is drawn before the lens so that the rim covers its upper end, about 8.6 from the
    // lens centre against a radius of 9.
    cairo_move_to(cr, 18, 5);
    cairo_curve_to(cr, 22, 14, 16, 22, 20, 32);
    double dash[] = {1.5, 2.2};
    cairo_set_dash(cr, dash, 2, 0);
    Stroke(cr, Darken(kGold, 0.2), 1.8);
    // The dash pattern stays set on the context, so without this reset the rim would come out
    // dotted as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    Ellipse(cr, 11, 0, 9, 9);
    SetColor(cr, {0.8, 0.92, 1.0}, 0.3);
    cairo_fill_preserve(cr);
    Stroke(cr, Darken(kGold, 0.5), 4);
    Ellipse(cr, 11, 0, 9, 9);
    Stroke(cr, kGold, 2.2);
    cairo_new_path(cr);
    cairo_arc(cr, 11, 0, 6, 3.6, 4.6);
    Stroke(cr, kWhite, 1.5, 0.85);
}

}  // namespace

// Entry 0 holds no sprite, and each other entry's index equals the number in its sprite's name, so
// the order matters. The numbers are the box's left, top, width and height around the pivot.
std::vector<std::shared_ptr<render::Sprite>> DrawHats() {
    return {nullptr,
            Accessory("Hat1_Beanie", -34, -46, 68, 54, Beanie),
            Accessory("Hat2_TopHat", -36, -58, 72, 66, TopHat),
            Accessory("Hat3_Crown", -30, -40, 60, 46, Crown),
            Accessory("Hat4_Cap", -32, -34, 88, 42, Cap),
            Accessory("Hat5_SantaHat", -38, -60, 92, 70, SantaHat)};
}

// Same layout as the hats, with an empty entry 0. The monocle's box is taller because its chain
// hangs down to y = 32; its lower edge is at -12 + 46 = 34.
std::vector<std::shared_ptr<render::Sprite>> DrawGlasses() {
    return {nullptr,
            Accessory("Glasses1_Sunglasses", -28, -12, 56, 24, Sunglasses),
            Accessory("Glasses2_Round", -28, -12, 56, 24, RoundGlasses),
            Accessory("Glasses3_Star", -28, -14, 56, 28, StarGlasses),
            Accessory("Glasses4_Monocle", -26, -12, 52, 46, Monocle)};
}

}  // namespace assets
