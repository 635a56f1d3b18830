// The log skin: the same part frames as a penguin, cut from a brown log.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "assets/penguin_parts.h"

namespace assets::penguin {

namespace {

constexpr Rgb kBark{0.52, 0.34, 0.18};
constexpr Rgb kBarkDark{0.30, 0.18, 0.09};
constexpr Rgb kWood{0.94, 0.77, 0.52};
constexpr Rgb kRing{0.72, 0.50, 0.29};
constexpr Rgb kLeaf{0.45, 0.72, 0.25};

// Bark shaded like a cylinder lit from the left.
void BarkFill(cairo_t* cr, double x0, double x1) {
    // Fills the current path and keeps it, so callers build the shape first and can stroke it
    // afterwards. x0 and x1 should be the shape's left and right edges: for the body's -33 to 33
    // the lightest line falls near x = -12.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    Rgb a = Darken(kBark, 0.3), b = Lighten(kBark, 0.15), c = Darken(kBark, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.32, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Growth rings of a cut end: concentric, slightly off-centre, with a crack.
void CutEnd(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Ellipse(cr, cx, cy, rx, ry);
    FillRadial(cr, cx - rx * 0.25, cy - ry * 0.25, std::max(rx, ry) * 1.2, Lighten(kWood, 0.35), Darken(kWood, 0.12));
    for (double k : {0.82, 0.62, 0.42, 0.22}) {
        // Smaller rings move further right and down. At the head's size the ring at 0.82 shifts by
        // about 0.4 px to the right and the one at 0.22 by about 1.6 px.
        Ellipse(cr, cx + (1 - k) * rx * 0.08, cy + (1 - k) * ry * 0.05, rx * k, ry * k);
        // The floor of 0.8 keeps the rings visible on small ends: the head's rings are 1.53 px
        // wide, but the twig's would be only about 0.2 px.
        Stroke(cr, kRing, std::max(0.8, rx * 0.06), 0.85);
    }
    Ellipse(cr, cx + rx * 0.06, cy, rx * 0.06, ry * 0.06);
    SetColor(cr, Darken(kRing, 0.3));
    cairo_fill(cr);
}

}  // namespace

// Draws around x = 0 with negative coordinates, straight onto the caller's context, so the caller
// has to set up the transform beforehand.
void DrawLogBody(cairo_t* cr) {
    RoundedRect(cr, -33, -20, 66, 72, 14);
    BarkFill(cr, -33, 33);
    Stroke(cr, Darken(kBark, 0.6), 2.6);

    cairo_save(cr);
    RoundedRect(cr, -33, -20, 66, 72, 14);
    cairo_clip(cr);
    // The fixed local seed gives the same grain on every call, so the log doesn't change when it
    // is drawn again.
    ArtRandom rnd(7);
    for (double x : {-24.0, -13.0, -2.0, 9.0, 19.0, 28.0}) {
        double wob = rnd.Range(-2.5, 2.5);
        cairo_move_to(cr, x, -22);
        // The control points lean in opposite directions and bend the line into a slight S. With
        // wob = 2 the line at x = -24 is pulled towards -22, then -26, and ends at -23. The light
        // line beside it reuses wob to stay parallel, and the clip trims the ends at both edges.
        cairo_curve_to(cr, x + wob, 0, x - wob, 24, x + wob * 0.5, 54);
        Stroke(cr, kBarkDark, 2.2, 0.75);
        cairo_move_to(cr, x + 2, -22);
        cairo_curve_to(cr, x + 2 + wob, 0, x + 2 - wob, 24, x + 2 + wob * 0.5, 54);
        Stroke(cr, Lighten(kBark, 0.3), 1, 0.45);
    }
    // Bark rings: the ridges where the trunk once put on a growth spurt.
    for (double y : {4.0, 40.0}) {
        cairo_move_to(cr, -34, y);
        cairo_curve_to(cr, -12, y + 4, 12, y + 4, 34, y);
        Stroke(cr, kBarkDark, 2.4, 0.6);
    }
    cairo_restore(cr);

    // A knot.
    Ellipse(cr, 12, 20, 6.5, 8.5);
    FillRadial(cr, 11, 18, 9, Darken(kBark, 0.1), kBarkDark, true);
    Stroke(cr, Darken(kBarkDark, 0.3), 1.4);
    Ellipse(cr, 12, 20, 3, 4.2);
    Stroke(cr, kRing, 1.3);
    // Moss at the foot of the log.
    for (auto [x, y, r] : {std::tuple{-26.0, 47.0, 5.0}, {-20.0, 50.0, 4.0}, {-29.0, 42.0, 3.0}}) Ellipse(cr, x, y, r, r * 0.8);
    // The three overlapping patches share one fill, so their 0.85 alpha doesn't build up where
    // they meet.
    SetColor(cr, kLeaf, 0.85);
    cairo_fill(cr);
}

void DrawLogHead(cairo_t* cr) {
    Ellipse(cr, 0, -28, 31, 29);
    FillRadial(cr, -8, -38, 40, kBark, kBarkDark, true);
    Stroke(cr, Darken(kBark, 0.6), 2.6);
    // The cut face is 5.5 px smaller than the bark ellipse on every side, which leaves a rim of
    // bark around it.
    CutEnd(cr, 0, -28, 25.5, 23.5);
    cairo_move_to(cr, 2, -28);
    cairo_line_to(cr, 10, -21);
    cairo_line_to(cr, 14, -19);
    cairo_line_to(cr, 21, -12);
    Stroke(cr, kBarkDark, 1.5, 0.8);
}

void DrawLogFeet(cairo_t* cr) {
    for (int s : {-1, 1}) {
        double x = s * 15;
        RoundedRect(cr, x - 12, 47, 24, 10.5, 5);
        // Passing the foot's own edges shades it as a separate small cylinder instead of a slice
        // of the body's gradient.
        BarkFill(cr, x - 12, x + 12);
        Stroke(cr, Darken(kBark, 0.6), 2);
        cairo_move_to(cr, x - 8, 52);
        cairo_line_to(cr, x + 8, 52);
        Stroke(cr, kBarkDark, 1.4, 0.6);
    }
}

void DrawLogTail(cairo_t* cr) {
    cairo_move_to(cr, -8, 46);
    cairo_line_to(cr, 8, 47);
    cairo_line_to(cr, 2, 57);
    cairo_close_path(cr);
    SetColor(cr, kWood);
    cairo_fill_preserve(cr);
    Stroke(cr, Darken(kBark, 0.5), 1.6);
}

void DrawLogFlipper(cairo_t* cr) {
    // Each Stroke needs the path afresh. The dark pass is 12 px wide and the bark pass 8 px, so 2
    // px of outline remain on either side.
    auto branch = [&] {
        cairo_move_to(cr, 23, -4);
        cairo_curve_to(cr, 33, 1, 39, 13, 41, 30);
    };
    branch();
    Stroke(cr, Darken(kBark, 0.6), 12);
    branch();
    Stroke(cr, kBark, 8);
    cairo_move_to(cr, 26, -3);
    cairo_curve_to(cr, 33, 3, 37, 13, 39, 27);
    Stroke(cr, Lighten(kBark, 0.3), 1.8, 0.6);
    // The twig's cut tip and a leaf.
    CutEnd(cr, 41, 30.5, 3.6, 2.6);
    cairo_move_to(cr, 35, 10);
    cairo_line_to(cr, 43, 4);
    Stroke(cr, Darken(kBark, 0.6), 5);
    cairo_move_to(cr, 35, 10);
    cairo_line_to(cr, 43, 4);
    Stroke(cr, kBark, 2.8);
    // The translation and rotation matter only while the ellipse is added. Cairo keeps the
    // finished path across the restore, so the leaf stays tilted while the gradient and stroke
    // below work in the flipper's own coordinates, with the leaf centred on row 1.
    cairo_save(cr);
    cairo_translate(cr, 45, 1);
    cairo_rotate(cr, -0.7);
    Ellipse(cr, 0, 0, 5.2, 3);
    cairo_restore(cr);
    FillVertical(cr, -3, Lighten(kLeaf, 0.3), 5, Darken(kLeaf, 0.15), true);
    Stroke(cr, Darken(kLeaf, 0.5), 1.1);
}

}  // namespace assets::penguin
