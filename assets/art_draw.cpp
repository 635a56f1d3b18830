/*
 * Helpers that draw on a cairo context, where y grows downward: the caller lays down a path, then
 * a fill or stroke helper sets the source and paints it, consuming the path unless told to
 * preserve it. Source, line width, caps and font stay set on the context afterwards, so a caller
 * cannot count on its earlier settings. CanvasSprite() finally turns the finished canvas into a
 * sprite.
 */
#include "assets/art_draw.h"

#include <cmath>

namespace assets {

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Lighten(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darken(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void FillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    // With preserve the path survives for a following Stroke(); pixels above y0 or below y1 take
    // the nearest end colour.
    if (preserve) cairo_fill_preserve(cr); else cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    if (preserve) cairo_fill_preserve(cr); else cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Stroke(cairo_t* cr, Rgb c, double width, double alpha) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    SetColor(cr, c, alpha);
    cairo_stroke(cr);
}

void OutlinedFill(cairo_t* cr, Rgb fill, Rgb outline, double outlineWidth) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The pen straddles the path, so its width is doubled and the fill then hides the inner half:
    // 3 strokes 6 px and leaves 3 outside.
    cairo_set_line_width(cr, outlineWidth * 2);
    SetColor(cr, outline);
    cairo_stroke_preserve(cr);
    SetColor(cr, fill);
    cairo_fill(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half the tip spacing: 5 points give 10 vertices 36 degrees
        // apart, starting at -90 degrees, which is up on the canvas.
        double a = -M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? rOuter : rInner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

double ArtRandom::Next() {
    // xorshift32: tiny, fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dropping the low 8 bits leaves 24, so dividing by 2^24 stays below 1. The constructor sets
    // the lowest bit, which keeps the state from being zero, where xorshift would stick.
    return (state_ >> 8) / 16777216.0;
}

std::shared_ptr<render::Sprite> CanvasSprite(const CairoCanvas& canvas, const std::string& name,
                                             engine::Vector2 pivot, float pixelsPerUnit) {
    return render::Sprite::FromImage(canvas.ToImage(name), pivot, pixelsPerUnit, name);
}

void ChunkyButtonFace(cairo_t* cr, int w, int h, Rgb top, Rgb bottom) {
    RoundedRect(cr, 4, 10, w - 8, h - 14, 24);
    SetColor(cr, Darken(bottom, 0.35));
    cairo_fill(cr);
    // The face ends at h - 12 and the lip at h - 4, so 8 px of lip show below it.
    RoundedRect(cr, 4, 4, w - 8, h - 16, 24);
    FillVertical(cr, 4, top, h - 12, bottom, true);
    Stroke(cr, Darken(bottom, 0.45), 3);
    RoundedRect(cr, 18, 10, w - 36, (h - 16) * 0.36, 14);
    SetColor(cr, {1, 1, 1}, 0.30);
    cairo_fill(cr);
}

void OutlinedCaption(cairo_t* cr, const char* text, double cx, double cy, Rgb rim, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    double x = cx - ext.width / 2 - ext.x_bearing, y = cy - ext.height / 2 - ext.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    Stroke(cr, rim, 6);
    // Stroke() consumed the glyph path, so it is laid down again from the same point; the white
    // fill then covers the inner 3 px of the rim.
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

}  // namespace assets
