/*
 * Paints the logo in one pass from back to front: the ice disc and its rim, the sea and floe
 * clipped to that disc, then the penguin, its scarf and the sparkles. Later shapes cover earlier
 * ones, so the order of the blocks is part of the picture. Colour, line width and line cap stay
 * set on the shared cairo context from one block to the next; the sparkles, for instance, get
 * their round ends from the scarf. The canvas lives only for the call, and its image becomes the
 * returned sprite.
 */
#include "assets/logo_art.h"

#include <cmath>

#include "assets/cairo_canvas.h"

namespace assets {

std::shared_ptr<render::Sprite> DrawLogo() {
    const int size = 400;
    CairoCanvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    double c = size / 2.0;

    // Ice badge: a radial gradient disc with a bright rim.
    cairo_pattern_t* ice = cairo_pattern_create_radial(c - 60, c - 80, 20, c, c, 190);
    cairo_pattern_add_color_stop_rgb(ice, 0, 0.93, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(ice, 0.6, 0.55, 0.82, 0.96);
    cairo_pattern_add_color_stop_rgb(ice, 1, 0.16, 0.45, 0.78);
    Ellipse(cr, c, c, 188, 188);
    cairo_set_source(cr, ice);
    cairo_fill_preserve(cr);
    // The context holds its own reference to a pattern set as its source, so ours can be dropped
    // here.
    cairo_pattern_destroy(ice);
    // The 10 px rim is centred on the radius of 188 and reaches 193, inside the canvas's
    // half-width of 200.
    cairo_set_line_width(cr, 10);
    SetRgb(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);

    // Water band at the bottom of the badge.
    cairo_save(cr);
    // A radius of 183 is the rim's inner edge, so the water can't paint over the rim.
    Ellipse(cr, c, c, 183, 183);
    cairo_clip(cr);
    cairo_pattern_t* sea = cairo_pattern_create_linear(0, 270, 0, size);
    cairo_pattern_add_color_stop_rgb(sea, 0, 0.10, 0.38, 0.70);
    cairo_pattern_add_color_stop_rgb(sea, 1, 0.04, 0.18, 0.42);
    cairo_move_to(cr, 0, 285);
    // The wave swings 6 px around row 285 and repeats about every 126 px, roughly three times
    // across the canvas. Its highest crest, row 279, lies below the gradient's start at 270.
    for (int x = 0; x <= size; x += 10) cairo_line_to(cr, x, 285 + 6 * std::sin(x * 0.05));
    cairo_line_to(cr, size, size);
    cairo_line_to(cr, 0, size);
    cairo_close_path(cr);
    cairo_set_source(cr, sea);
    cairo_fill(cr);
    cairo_pattern_destroy(sea);
    // The floe the penguin stands on.
    SetRgb(cr, 0.97, 0.99, 1.0);
    RoundedRect(cr, 105, 262, 190, 34, 14);
    cairo_fill(cr);
    cairo_restore(cr);

    // Penguin: dark body, white belly, orange beak and feet.
    SetRgb(cr, 0.09, 0.12, 0.20);
    Ellipse(cr, c, 190, 62, 82);
    cairo_fill(cr);
    Ellipse(cr, c, 118, 44, 40);
    cairo_fill(cr);
    SetRgb(cr, 0.98, 0.98, 1.0);
    Ellipse(cr, c, 205, 42, 62);
    cairo_fill(cr);
    Ellipse(cr, c - 15, 116, 11, 13);
    Ellipse(cr, c + 15, 116, 11, 13);
    cairo_fill(cr);
    SetRgb(cr, 0.05, 0.05, 0.1);
    // Both pupils sit 2 px right of the centres of their eye whites, so the penguin glances to the
    // right.
    Ellipse(cr, c - 13, 118, 5, 6);
    Ellipse(cr, c + 17, 118, 5, 6);
    cairo_fill(cr);
    SetRgb(cr, 1.0, 0.62, 0.12);
    cairo_move_to(cr, c - 12, 134);
    cairo_line_to(cr, c + 12, 134);
    cairo_line_to(cr, c, 150);
    cairo_close_path(cr);
    cairo_fill(cr);
    Ellipse(cr, c - 24, 268, 18, 7);
    Ellipse(cr, c + 24, 268, 18, 7);
    cairo_fill(cr);
    // Red scarf: the rope between the two penguins of the game.
    SetRgb(cr, 0.86, 0.16, 0.20);
    RoundedRect(cr, c - 40, 150, 80, 14, 7);
    cairo_fill(cr);
    cairo_move_to(cr, c + 24, 158);
    cairo_curve_to(cr, c + 70, 170, c + 95, 150, c + 130, 175);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);

    // Sparkles.
    SetRgb(cr, 1, 1, 1, 0.95);
    for (auto [x, y, r] : {std::tuple{95.0, 105.0, 9.0}, {300.0, 80.0, 7.0}, {320.0, 200.0, 5.0}}) {
        cairo_move_to(cr, x - r, y);
        cairo_line_to(cr, x + r, y);
        cairo_move_to(cr, x, y - r);
        cairo_line_to(cr, x, y + r);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    return render::Sprite::FromImage(canvas.ToImage("Logo"), {0.5f, 0.5f}, 100, "Logo");
}

}  // namespace assets
