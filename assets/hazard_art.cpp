// Hazards: bird, crocodile, spider and its web, spikes, trap ball.
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "assets/world_parts.h"

namespace assets::world {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kInk{0.06, 0.06, 0.10};

// Adds one closed polygon to the current path without clearing it. Callers use this to collect
// several polygons, such as the teeth or scutes, and paint them with one fill. The path therefore
// has to be used up before an unrelated shape begins.
void Poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

}  // namespace

// Painted from back to front, facing left. The far wing's root corners at (54, 32) and (64, 36)
// lie inside the body ellipse and vanish under it, while the near wing comes last and covers part
// of the body.
SpritePtr Bird() {
    CairoCanvas canvas(96, 64);
    cairo_t* cr = canvas.cr();
    Rgb grey{0.62, 0.68, 0.76}, edge{0.20, 0.26, 0.36}, beak{1.0, 0.62, 0.12};
    // Far wing.
    cairo_move_to(cr, 54, 32);
    cairo_curve_to(cr, 60, 18, 70, 8, 84, 4);
    cairo_curve_to(cr, 80, 14, 72, 26, 64, 36);
    cairo_close_path(cr);
    // The trailing true keeps the path after the fill, so that the Stroke below can outline the
    // same shape without building it again.
    FillVertical(cr, 4, Darken(grey, 0.25), 36, Darken(grey, 0.1), true);
    Stroke(cr, edge, 1.8);
    // Tail.
    Poly(cr, {{68, 34}, {90, 28}, {86, 36}, {91, 44}, {68, 42}});
    SetColor(cr, Lighten(grey, 0.5));
    cairo_fill_preserve(cr);
    Stroke(cr, edge, 1.8);
    // Body and head.
    Ellipse(cr, 50, 38, 24, 12);
    FillVertical(cr, 26, kWhite, 50, {0.82, 0.86, 0.92}, true);
    Stroke(cr, edge, 2);
    Ellipse(cr, 28, 31, 11.5, 11);
    FillRadial(cr, 25, 27, 14, kWhite, {0.86, 0.89, 0.94}, true);
    Stroke(cr, edge, 2);
    // Beak.
    Poly(cr, {{18, 29}, {4, 34}, {18, 37}});
    FillVertical(cr, 29, Lighten(beak, 0.3), 37, Darken(beak, 0.15), true);
    Stroke(cr, Darken(beak, 0.55), 1.4);
    // Angry eye.
    Ellipse(cr, 25, 29, 2.6, 3);
    SetColor(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, 20, 23.5);
    cairo_line_to(cr, 30, 26.5);
    Stroke(cr, kInk, 2.2);
    // Near wing, raised.
    cairo_move_to(cr, 42, 34);
    cairo_curve_to(cr, 44, 20, 52, 8, 66, 2);
    cairo_curve_to(cr, 64, 12, 62, 24, 58, 36);
    cairo_close_path(cr);
    FillVertical(cr, 2, Lighten(grey, 0.15), 36, grey, true);
    Stroke(cr, edge, 2);
    cairo_move_to(cr, 66, 2);
    cairo_curve_to(cr, 63, 6, 61, 10, 60.5, 13);
    Stroke(cr, kInk, 3);
    return CanvasSprite(canvas, "Bird", {0.5f, 0.5f}, 100);
}

// The lower jaw and the back run down to row 100, the canvas bottom, and the pivot sits there too,
// so the sprite's position is the line where the animal breaks the water.
SpritePtr Crocodile() {
    CairoCanvas canvas(160, 100);
    cairo_t* cr = canvas.cr();
    Rgb green{0.30, 0.62, 0.28}, pale{0.72, 0.84, 0.46}, edge{0.10, 0.26, 0.10}, mouth{0.88, 0.36, 0.40};
    // Back with scutes, behind the head.
    cairo_move_to(cr, 92, 100);
    cairo_curve_to(cr, 100, 76, 130, 66, 158, 92);
    cairo_line_to(cr, 160, 100);
    cairo_close_path(cr);
    FillVertical(cr, 70, Lighten(green, 0.1), 100, Darken(green, 0.2), true);
    Stroke(cr, edge, 2.2);
    for (int i = 0; i < 5; ++i) {
        // The sine makes the scutes follow the hump of the back, and the last two drop another 4
        // px where it falls away. For i = 2 the row is 78 - 6 = 72; for i = 4 it is about 76.1 + 4
        // = 80.1.
        double x = 104 + i * 11, y = 78 - 6 * std::sin((i + 0.5) / 5.0 * M_PI) + (i > 2 ? 4 : 0);
        Poly(cr, {{x - 5, y + 3}, {x, y - 6}, {x + 5, y + 3}});
    }
    SetColor(cr, Darken(green, 0.2));
    cairo_fill(cr);
    // Open mouth.
    Poly(cr, {{16, 84}, {96, 72}, {20, 40}});
    // The mouth goes under both jaws, which are painted next and hide its three corners. Painted
    // later, it would cover the jaws' inner edges.
    SetColor(cr, mouth);
    cairo_fill(cr);
    // Lower jaw resting on the water.
    cairo_move_to(cr, 96, 100);
    cairo_line_to(cr, 12, 100);
    cairo_curve_to(cr, 8, 92, 10, 84, 18, 82);
    cairo_line_to(cr, 100, 76);
    cairo_close_path(cr);
    FillVertical(cr, 76, green, 100, pale, true);
    Stroke(cr, edge, 2.2);
    // Upper jaw, raised.
    cairo_move_to(cr, 112, 58);
    cairo_curve_to(cr, 90, 40, 50, 26, 20, 26);
    cairo_curve_to(cr, 10, 26, 8, 36, 16, 42);
    cairo_line_to(cr, 104, 78);
    cairo_close_path(cr);
    FillVertical(cr, 26, Lighten(green, 0.2), 78, Darken(green, 0.1), true);
    Stroke(cr, edge, 2.2);
    // Teeth along both jaws.
    for (int i = 0; i < 6; ++i) {
        // Dividing by 6 rather than 5 stops t at 5/6, which keeps the teeth away from the hinge.
        double t = i / 6.0;
        // The two rows follow the slopes of the jaw edges. For i = 3 the upper tooth sits at (59,
        // 59) and points down, and the lower one at (57, 80) and points up.
        double ux = 24 + t * 70, uy = 44 + t * 30;
        Poly(cr, {{ux - 3, uy - 1}, {ux + 1, uy + 7}, {ux + 4, uy + 2}});
        double lx = 22 + t * 70, ly = 83 - t * 6;
        Poly(cr, {{lx - 3, ly + 1}, {lx + 1, ly - 7}, {lx + 4, ly}});
    }
    SetColor(cr, kWhite);
    // The twelve teeth form one path, so a single fill and a single thin stroke finish them
    // together.
    cairo_fill_preserve(cr);
    Stroke(cr, {0.6, 0.6, 0.55}, 0.8);
    // Nostril bump, eye bump and eye.
    Ellipse(cr, 20, 28, 3, 2);
    SetColor(cr, edge);
    cairo_fill(cr);
    Ellipse(cr, 104, 50, 12, 10);
    FillRadial(cr, 100, 46, 14, Lighten(green, 0.3), green, true);
    Stroke(cr, edge, 2);
    Ellipse(cr, 102, 50, 6, 5.5);
    FillRadial(cr, 100, 48, 7, {1.0, 0.95, 0.4}, {0.95, 0.75, 0.1}, true);
    Stroke(cr, edge, 1.2);
    Ellipse(cr, 102, 50, 1.6, 4.5);
    SetColor(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, 93, 42);
    cairo_line_to(cr, 110, 46);
    Stroke(cr, edge, 2.6);
    // Foam where it breaks the surface.
    for (int i = 0; i < 10; ++i) Ellipse(cr, 8 + i * 16, 98, 9, 4);
    // Ten ellipses 18 px wide stand 16 px apart and overlap slightly. Filling them as one path
    // keeps the 0.85 alpha even, where separate fills would show brighter patches at the overlaps.
    // Their lower edge at row 102 is cut off by the canvas.
    SetColor(cr, kWhite, 0.85);
    cairo_fill(cr);
    return CanvasSprite(canvas, "Crocodile", {0.5f, 0.0f}, 100);
}

// Hangs from its pivot at the top centre, where the thread begins. The thread ends at row 30,
// under the head ellipse that starts at row 27.
SpritePtr Spider() {
    CairoCanvas canvas(64, 80);
    cairo_t* cr = canvas.cr();
    Rgb body{0.22, 0.14, 0.30}, edge{0.05, 0.03, 0.08};
    cairo_move_to(cr, 32, 0);
    cairo_line_to(cr, 32, 30);
    Stroke(cr, {0.92, 0.94, 0.98}, 1.4);
    // Legs, four a side, bent at the knee.
    for (int s : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            // The sign s mirrors one formula to both sides. For s = 1 and i = 0 the leg runs from
            // (38, 44) over the knee at (48, 32) to the foot at (57, 52). Lower legs reach further
            // out and down, ending at (60, 73) for i = 3.
            double y0 = 44 + i * 4, kx = 32 + s * (16 + i * 2), ky = 32 + i * 8, fx = 32 + s * (25 + i), fy = 52 + i * 7;
            cairo_move_to(cr, 32 + s * 6, y0);
            cairo_line_to(cr, kx, ky);
            cairo_line_to(cr, fx, fy);
        }
    }
    // Strokes the eight legs at once, before the body, whose ellipse then covers their inner ends.
    Stroke(cr, edge, 3.4);
    Ellipse(cr, 32, 52, 15, 14);
    FillRadial(cr, 27, 46, 18, Lighten(body, 0.35), body, true);
    Stroke(cr, edge, 2);
    Ellipse(cr, 32, 36, 10, 9);
    FillRadial(cr, 29, 33, 12, Lighten(body, 0.3), body, true);
    Stroke(cr, edge, 2);
    for (int s : {-1, 1}) {
        Ellipse(cr, 32 + s * 4.5, 35, 3.6, 4);
        SetColor(cr, kWhite);
        cairo_fill(cr);
        Ellipse(cr, 32 + s * 4.5, 36, 1.8, 2.2);
        SetColor(cr, {0.85, 0.1, 0.15});
        cairo_fill(cr);
        Poly(cr, {{32 + s * 1.5, 42}, {32 + s * 4, 42}, {32 + s * 2.5, 47}});
        SetColor(cr, kWhite);
        cairo_fill(cr);
    }
    // Marking on the back.
    Poly(cr, {{32, 47}, {36, 53}, {32, 59}, {28, 53}});
    SetColor(cr, {0.85, 0.15, 0.25});
    cairo_fill(cr);
    Ellipse(cr, 26, 48, 3.5, 2);
    SetColor(cr, kWhite, 0.35);
    cairo_fill(cr);
    return CanvasSprite(canvas, "Spider", {0.5f, 1.0f}, 100);
}

SpritePtr SpiderWeb() {
    CairoCanvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    const double c = 64;
    const int spokes = 9;
    // Builds the spokes and ring threads as one path. It is a lambda because the path is needed
    // twice: first for a wide dark stroke, then for a thin pale one on top, which leaves a soft
    // dark edge around the threads.
    auto web = [&] {
        for (int i = 0; i < spokes; ++i) {
            double a = i * 2 * M_PI / spokes + 0.2;
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + 61 * std::cos(a), c + 61 * std::sin(a));
        }
        for (double r : {12.0, 23.0, 35.0, 47.0, 58.0}) {
            for (int i = 0; i < spokes; ++i) {
                // The last segment's a1 is a full turn beyond the first spoke's angle, so the ring
                // closes without wrapping the index.
                double a0 = i * 2 * M_PI / spokes + 0.2, a1 = (i + 1) * 2 * M_PI / spokes + 0.2, am = (a0 + a1) / 2;
                // Threads sag toward the centre between spokes.
                cairo_move_to(cr, c + r * std::cos(a0), c + r * std::sin(a0));
                // Both control points share one spot at 88% of the radius. On the ring of radius
                // 58 the middle of the curve lies about 51.9 px from the centre, against 54.5 px
                // for a straight thread.
                cairo_curve_to(cr, c + r * 0.88 * std::cos(am), c + r * 0.88 * std::sin(am),
                               c + r * 0.88 * std::cos(am), c + r * 0.88 * std::sin(am),
                               c + r * std::cos(a1), c + r * std::sin(a1));
            }
        }
    };
    web();
    Stroke(cr, {0.30, 0.38, 0.50}, 2.6, 0.45);
    web();
    Stroke(cr, {0.96, 0.97, 1.0}, 1.3, 0.95);
    return CanvasSprite(canvas, "SpiderWeb", {0.5f, 0.5f}, 100);
}

SpritePtr Spike() {
    CairoCanvas canvas(64, 48);
    cairo_t* cr = canvas.cr();
    Rgb steel{0.66, 0.70, 0.78}, edge{0.16, 0.18, 0.24};
    // The two short outer spikes come first and the tall middle one last, so it stands in front of
    // them. Only the first entry names std::tuple; the others take their type from it.
    for (auto [x0, x1, tip] : {std::tuple{3.0, 25.0, 12.0}, {39.0, 61.0, 12.0}, {19.0, 45.0, 2.0}}) {
        double mx = (x0 + x1) / 2;
        Poly(cr, {{x0, 42}, {mx, tip}, {x1, 42}});
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, Lighten(steel, 0.5).r, Lighten(steel, 0.5).g, Lighten(steel, 0.5).b);
        cairo_pattern_add_color_stop_rgb(p, 0.5, steel.r, steel.g, steel.b);
        // The stops at 0.5 and 0.52 lie almost together, which turns the gradient into a hard
        // ridge below the tip. On the middle spike the change from light to dark takes place
        // between x = 32 and 32.52.
        cairo_pattern_add_color_stop_rgb(p, 0.52, Darken(steel, 0.25).r, Darken(steel, 0.25).g, Darken(steel, 0.25).b);
        cairo_pattern_add_color_stop_rgb(p, 1, Darken(steel, 0.45).r, Darken(steel, 0.45).g, Darken(steel, 0.45).b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        Stroke(cr, edge, 2);
        cairo_move_to(cr, mx - 1, tip + 5);
        cairo_line_to(cr, x0 + 5, 40);
        Stroke(cr, kWhite, 1.2, 0.6);
    }
    // The base bar spans rows 40 to 47 and is painted last to hide the spikes' feet at row 42.
    RoundedRect(cr, 1, 40, 62, 7, 3);
    FillVertical(cr, 40, steel, 47, Darken(steel, 0.4), true);
    Stroke(cr, edge, 1.8);
    return CanvasSprite(canvas, "Spike", {0.5f, 0.0f}, 100);
}

SpritePtr TrapBall() {
    CairoCanvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    Rgb iron{0.32, 0.34, 0.40}, edge{0.06, 0.07, 0.10};
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4, w = 0.28;
        // A spike's base corners lie 17 px from the centre, inside the ball's radius of 19, so the
        // ball painted later hides them. The tips reach 30 px, just within the 32 px half-width of
        // the canvas.
        Poly(cr, {{32 + 17 * std::cos(a - w), 32 + 17 * std::sin(a - w)},
                  {32 + 30 * std::cos(a), 32 + 30 * std::sin(a)},
                  {32 + 17 * std::cos(a + w), 32 + 17 * std::sin(a + w)}});
    }
    cairo_set_line_width(cr, 3.6);
    SetColor(cr, edge);
    // Here the stroke precedes the fill, which then covers its inner half and leaves about 1.8 px
    // of dark edge outside. The fill is called without the trailing true, so the spikes' path is
    // gone before the ball's ellipse is added.
    cairo_stroke_preserve(cr);
    FillRadial(cr, 26, 26, 34, {0.85, 0.87, 0.92}, {0.40, 0.42, 0.48});
    Ellipse(cr, 32, 32, 19, 19);
    FillRadial(cr, 25, 24, 26, Lighten(iron, 0.45), Darken(iron, 0.4), true);
    Stroke(cr, edge, 2.2);
    Ellipse(cr, 25, 23, 5, 3);
    SetColor(cr, kWhite, 0.55);
    cairo_fill(cr);
    return CanvasSprite(canvas, "TrapBall", {0.5f, 0.5f}, 100);
}

}  // namespace assets::world
