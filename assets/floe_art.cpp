// Ice floes: flat-topped slabs with a snow cap and a jagged underwater side.
#include <cmath>
#include <string>
#include <vector>

#include "assets/world_parts.h"

namespace assets::world {

namespace {

// Six rows stay free above the flat top, which leaves room for the outer half of the 2.4 px
// outline.
constexpr double kSurface = 6;  // the standing surface's pixel row
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kIceEdge{0.20, 0.46, 0.72};

enum class FloeStyle { Plain, Crevice, Holes, Fragile };

struct Pt {
    double x, y;
};

// Points run clockwise on screen, starting at the left shoulder. PathOf relies on the first four
// being the two top corners in this order; whatever follows from index 4 is joined by straight
// lines.
std::vector<Pt> Outline(double w, double h, ArtRandom& rnd) {
    std::vector<Pt> pts;
    double r = 6;
    pts.push_back({4, kSurface + r});
    pts.push_back({4 + r, kSurface});
    pts.push_back({w - 4 - r, kSurface});
    pts.push_back({w - 4, kSurface + r});
    // Right side slopes in as it goes under water.
    pts.push_back({w - 4 - rnd.Range(2, 6), h * 0.45});
    pts.push_back({w - rnd.Range(16, 26), h - rnd.Range(4, 10)});
    // The underside gets n - 1 inner corners, walked from right to left to keep the outline in
    // order. A width of 300 gives n = 8 and seven corners, 32 px apart before the jitter of up to
    // 6 px, so neighbours can't swap places.
    int n = static_cast<int>(w / 34);
    for (int i = n - 1; i >= 1; --i) {
        double x = 22 + (w - 44) * i / n + rnd.Range(-6, 6);
        pts.push_back({x, h - rnd.Range(2, 14)});
    }
    pts.push_back({rnd.Range(16, 26), h - rnd.Range(4, 10)});
    pts.push_back({4 + rnd.Range(2, 6), h * 0.45});
    return pts;
}

// Needs at least the four corner points from Outline. It drops any earlier path and leaves the new
// one current, and Floe calls it again for the fill, the clip and the outline because cairo_fill
// and cairo_clip use the path up.
void PathOf(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    // Rounded top corners, straight facets below.
    cairo_curve_to(cr, pts[0].x, kSurface + 2, pts[1].x - 4, kSurface, pts[1].x, pts[1].y);
    cairo_line_to(cr, pts[2].x, pts[2].y);
    cairo_curve_to(cr, pts[2].x + 4, kSurface, pts[3].x, kSurface + 2, pts[3].x, pts[3].y);
    for (size_t i = 4; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

// Paints the slab, then the details clipped to its silhouette, then the rim and outline on top.
// Outline and the later details draw from one seeded generator, so an added or removed Range call
// changes the shapes that come after it.
SpritePtr Floe(const std::string& name, int w, int h, uint32_t seed, FloeStyle style) {
    CairoCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    ArtRandom rnd(seed);
    std::vector<Pt> pts = Outline(w, h, rnd);
    bool fragile = style == FloeStyle::Fragile;

    Rgb top = fragile ? Rgb{0.86, 0.97, 1.0} : Rgb{0.93, 0.98, 1.0};
    Rgb mid = fragile ? Rgb{0.58, 0.88, 0.96} : Rgb{0.68, 0.87, 0.98};
    Rgb deep = fragile ? Rgb{0.30, 0.66, 0.84} : Rgb{0.34, 0.64, 0.90};
    double alpha = fragile ? 0.9 : 1.0;

    PathOf(cr, pts);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kSurface, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.38, mid.r, mid.g, mid.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, deep.r, deep.g, deep.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // The facets, snow, cracks and holes are drawn larger than the slab and rely on this clip to
    // trim them. The restore further down lifts it, so that the outline can show its full width.
    cairo_save(cr);
    PathOf(cr, pts);
    cairo_clip(cr);
    // Facets: pale wedges catching the light.
    for (int i = 0; i < w / 60 + 1; ++i) {
        // One wedge per 60 px of width plus one: six for a 300 px floe, three for a 150 px one.
        double x = rnd.Range(20, w - 40);
        cairo_move_to(cr, x, kSurface + 14);
        cairo_line_to(cr, x + rnd.Range(18, 34), kSurface + 14);
        cairo_line_to(cr, x + rnd.Range(4, 20), h);
        cairo_close_path(cr);
        SetColor(cr, kWhite, 0.16);
        cairo_fill(cr);
    }
    // Snow cap with a wavy lower edge.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    double capDepth = h * 0.16;
    cairo_line_to(cr, w, kSurface + capDepth);
    for (double x = w; x >= 0; x -= 10) {
        // The edge is a 2.2 px wave plus a 5 px drip wherever the fmod term falls below 9. It uses
        // the seed directly, not the generator. With seed 11, x = 300 gives 2333 mod 53 = 1 and a
        // drip, while x = 290 gives 34 and none.
        double y = kSurface + capDepth + 2.2 * std::sin(x * 0.21 + seed) + (std::fmod(x * 7.3 + seed * 13, 53) < 9 ? 5 : 0);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    FillVertical(cr, kSurface, kWhite, kSurface + capDepth + 5, {0.86, 0.94, 1.0});
    if (style == FloeStyle::Crevice) {
        double x = w * rnd.Range(0.55, 0.7);
        cairo_move_to(cr, x, kSurface + capDepth);
        cairo_line_to(cr, x - 6, kSurface + capDepth + 12);
        cairo_line_to(cr, x + 4, kSurface + capDepth + 24);
        cairo_line_to(cr, x - 2, h);
        Stroke(cr, {0.25, 0.52, 0.80}, 2.2, 0.8);
    }
    if (style == FloeStyle::Holes) {
        for (int i = 0; i < 3; ++i) {
            double x = rnd.Range(40, w - 40), y = rnd.Range(h * 0.5, h * 0.8);
            Ellipse(cr, x, y, rnd.Range(5, 9), rnd.Range(3, 5));
            SetColor(cr, {0.22, 0.50, 0.80}, 0.5);
            cairo_fill(cr);
        }
    }
    if (fragile) {
        // Cracks running from the surface down through the slab.
        for (int c = 0; c < 3; ++c) {
            double x = w * (0.25 + 0.25 * c) + rnd.Range(-10, 10), y = kSurface;
            cairo_move_to(cr, x, y);
            // Starting from row 6 of a 70 px slab, steps of 8 to 15 px take five to eight
            // segments. The last may overshoot the bottom, where the clip cuts it.
            while (y < h) {
                x += rnd.Range(-9, 9);
                y += rnd.Range(8, 15);
                cairo_line_to(cr, x, y);
            }
            Stroke(cr, {0.14, 0.36, 0.58}, 2.2, 0.85);
        }
    }
    cairo_restore(cr);

    // A bright rim along the standing surface.
    cairo_move_to(cr, 10, kSurface + 1.5);
    cairo_line_to(cr, w - 10, kSurface + 1.5);
    Stroke(cr, kWhite, 2.2);
    PathOf(cr, pts);
    Stroke(cr, fragile ? Rgb{0.16, 0.42, 0.62} : kIceEdge, 2.4);
    for (int i = 0; i < 2; ++i) Sparkle(cr, rnd.Range(24, w - 24), kSurface + rnd.Range(4, 10), 4.5, kWhite);

    // Puts the pivot on the standing surface, measured from the bottom edge: for a height of 80 it
    // is 74 / 80 = 0.925.
    engine::Vector2 pivot{0.5f, static_cast<float>((h - kSurface) / h)};
    return CanvasSprite(canvas, name, pivot, 100);
}

}  // namespace

SpritePtr IceFloe(int variant) {
    static constexpr FloeStyle kStyles[4] = {FloeStyle::Plain, FloeStyle::Crevice, FloeStyle::Plain, FloeStyle::Holes};
    // The mask keeps the style index within 0 to 3, while name and seed use the full variant.
    // Variant 5 thus has the Crevice style of variant 1, but is called IceFloe5 and has its own
    // shape from seed 46.
    return Floe("IceFloe" + std::to_string(variant), 300, 80, 11 + variant * 7, kStyles[variant & 3]);
}

SpritePtr IceFloeSmall() { return Floe("IceFloeSmall", 150, 60, 41, FloeStyle::Plain); }

SpritePtr FragileFloe() { return Floe("FragileFloe", 200, 70, 53, FloeStyle::Fragile); }

}  // namespace assets::world
