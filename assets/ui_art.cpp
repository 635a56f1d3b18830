// Interface pieces: button, panel, glyph icons and the wind arrow.
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "assets/world_parts.h"
#include "platform/engine/log.h"

namespace assets::world {

namespace {

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.10, 0.20, 0.40};
// In OutlinedStroke this much navy shows on each side of the white core, so a 4 px line takes up 4
// + 2 * 3.2 = 10.4 px in all.
constexpr double kGlyphOutline = 3.2;

// A stroked glyph line: navy outline, white core.
void OutlinedStroke(cairo_t* cr, const std::function<void()>& path, double width) {
    // The path is built afresh for each pass because stroking uses it up. The wide navy pass must
    // come first; in the other order it would cover the white core.
    path();
    Stroke(cr, kNavy, width + 2 * kGlyphOutline);
    path();
    Stroke(cr, kWhite, width);
}

// The body keeps to x = 10..32, which leaves the right half of the 64 px canvas for the waves or
// the cross that DrawGlyph adds.
void Speaker(cairo_t* cr) {
    cairo_move_to(cr, 10, 25);
    cairo_line_to(cr, 20, 25);
    cairo_line_to(cr, 32, 13);
    cairo_line_to(cr, 32, 51);
    cairo_line_to(cr, 20, 39);
    cairo_line_to(cr, 10, 39);
    cairo_close_path(cr);
    OutlinedFill(cr, kWhite, kNavy, kGlyphOutline);
}

void DrawGlyph(cairo_t* cr, const std::string& name) {
    if (name == "IconPause") {
        RoundedRect(cr, 17, 13, 11, 38, 3);
        RoundedRect(cr, 36, 13, 11, 38, 3);
        OutlinedFill(cr, kWhite, kNavy, kGlyphOutline);
    } else if (name == "IconSoundOn") {
        Speaker(cr);
        OutlinedStroke(cr, [&] {
            // With a current point left over, cairo_arc would join it to the arc by a straight
            // line, so the path is cleared first. The arc opens 0.85 radians, about 49 degrees, to
            // either side of straight right.
            cairo_new_path(cr);
            cairo_arc(cr, 32, 32, 9, -0.85, 0.85);
        }, 4);
        OutlinedStroke(cr, [&] {
            cairo_new_path(cr);
            cairo_arc(cr, 32, 32, 18, -0.85, 0.85);
        }, 4);
    } else if (name == "IconSoundOff") {
        Speaker(cr);
        OutlinedStroke(cr, [&] {
            cairo_move_to(cr, 40, 25);
            cairo_line_to(cr, 53, 39);
            cairo_move_to(cr, 53, 25);
            cairo_line_to(cr, 40, 39);
        }, 4.5);
    } else if (name == "IconShare") {
        // The connecting lines go first so that the three discs cover their ends.
        OutlinedStroke(cr, [&] {
            cairo_move_to(cr, 19, 32);
            cairo_line_to(cr, 45, 17);
            cairo_move_to(cr, 19, 32);
            cairo_line_to(cr, 45, 47);
        }, 4);
        for (auto [x, y] : {std::pair{19.0, 32.0}, {45.0, 17.0}, {45.0, 47.0}}) Ellipse(cr, x, y, 7.5, 7.5);
        OutlinedFill(cr, kWhite, kNavy, kGlyphOutline);
    } else if (name == "IconHome") {
        const double pts[][2] = {{32, 9},  {55, 30}, {48, 30}, {48, 54}, {37, 54}, {37, 41},
                                 {27, 41}, {27, 54}, {16, 54}, {16, 30}, {9, 30}};
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
        cairo_close_path(cr);
        OutlinedFill(cr, kWhite, kNavy, kGlyphOutline);
    } else if (name == "IconReplay") {
        // Nearly a full turn, open at the top; the head points along the turn at its end.
        double a0 = -0.12 * M_PI, a1 = 1.5 * M_PI, cx = 32, cy = 34, r = 16;
        OutlinedStroke(cr, [&] {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, a0, a1);
        }, 6);
        // With y pointing down, the end angle 1.5 * pi is the top of the circle: (px, py) = (32,
        // 18), the tangent is (1, 0) and the outward normal (0, -1). The head's tip lands at (44,
        // 18), its back corners at (29, 9) and (29, 27). Changing a1 turns the head along with it.
        double px = cx + r * std::cos(a1), py = cy + r * std::sin(a1);
        double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, px + tx * 12, py + ty * 12);
        cairo_line_to(cr, px - tx * 3 + nx * 9, py - ty * 3 + ny * 9);
        cairo_line_to(cr, px - tx * 3 - nx * 9, py - ty * 3 - ny * 9);
        cairo_close_path(cr);
        OutlinedFill(cr, kWhite, kNavy, kGlyphOutline);
    } else {
        // Nothing is drawn for an unknown name, but Icon still returns a blank 64x64 sprite
        // carrying it, so this log line is the sign of a misspelling.
        engine::LogError("assets: no icon named '" + name + "'");
    }
}

}  // namespace

SpritePtr Button() {
    CairoCanvas canvas(192, 72);
    cairo_t* cr = canvas.cr();
    // The darker shape sits 5 px lower than the face and shows as a rim beneath it. Radius 30 is
    // half the height of 60, which rounds the ends into half circles.
    RoundedRect(cr, 4, 8, 184, 60, 30);
    SetColor(cr, {0.52, 0.66, 0.82});
    cairo_fill(cr);
    RoundedRect(cr, 4, 3, 184, 60, 30);
    FillVertical(cr, 3, kWhite, 63, {0.82, 0.91, 0.99}, true);
    Stroke(cr, {0.42, 0.58, 0.78}, 2.5);
    RoundedRect(cr, 18, 8, 156, 20, 10);
    SetColor(cr, kWhite, 0.55);
    cairo_fill(cr);
    return CanvasSprite(canvas, "Button", {0.5f, 0.5f}, 100);
}

SpritePtr Panel() {
    CairoCanvas canvas(256, 192);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 3, 3, 250, 186, 24);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 192);
    // Opaque: a panel over another hides the one below.
    cairo_pattern_add_color_stop_rgba(p, 0, 0.98, 0.99, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.84, 0.92, 0.99, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Stroke(cr, {0.36, 0.60, 0.86}, 4.5);
    RoundedRect(cr, 9, 9, 238, 174, 19);
    Stroke(cr, kWhite, 2, 0.85);
    return CanvasSprite(canvas, "Panel", {0.5f, 0.5f}, 100);
}

SpritePtr Dim() {
    // Night blue, darker towards the edges, so the box in the middle stands out.
    CairoCanvas canvas(64, 96);
    cairo_t* cr = canvas.cr();
    // The corners lie about 57.7 px from the centre, inside the outer radius of 60, so the
    // darkening runs all the way into them. Alpha stays below 1 throughout, which keeps the screen
    // underneath visible.
    cairo_pattern_t* p = cairo_pattern_create_radial(32, 48, 8, 32, 48, 60);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.02, 0.06, 0.14, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.01, 0.03, 0.08, 0.78);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return CanvasSprite(canvas, "Dim", {0.5f, 0.5f}, 100);
}

SpritePtr Icon(const std::string& name) {
    CairoCanvas canvas(64, 64);
    DrawGlyph(canvas.cr(), name);
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, 100);
}

SpritePtr Arrow() {
    CairoCanvas canvas(96, 48);
    cairo_t* cr = canvas.cr();
    // Points left as drawn (wind blowing toward -x); the wind control mirrors it for +x.
    auto path = [&] {
        cairo_move_to(cr, 89, 17);
        cairo_line_to(cr, 42, 17);
        cairo_line_to(cr, 42, 6);
        cairo_line_to(cr, 7, 24);
        cairo_line_to(cr, 42, 42);
        cairo_line_to(cr, 42, 31);
        cairo_line_to(cr, 89, 31);
        cairo_close_path(cr);
    };
    // The outline is stroked before the fill here, so the fill covers its inner half and 3 of the
    // 6 px remain outside the shape.
    path();
    Stroke(cr, kNavy, 6);
    path();
    FillVertical(cr, 6, kWhite, 42, {0.74, 0.89, 1.0});
    cairo_move_to(cr, 84, 20.5);
    cairo_line_to(cr, 44, 20.5);
    Stroke(cr, kWhite, 2, 0.8);
    return CanvasSprite(canvas, "Arrow", {0.5f, 0.5f}, 100);
}

}  // namespace assets::world
