// Shared pieces of the procedural art: colours, gradient fills, outlines, a seeded random
// source and the step from a finished canvas to sprites.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "assets/cairo_canvas.h"
#include "platform/render/sprite.h"

namespace assets {

// A colour with 0..1 channels.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Linear blend: t 0 gives a, 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);
// Toward white by t (0..1).
Rgb Lighten(Rgb c, double t);
// Toward black by t (0..1).
Rgb Darken(Rgb c, double t);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1);

// Fills the current path with a vertical gradient (pixels y0 -> y1); keeps the path when preserve.
void FillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, bool preserve = false);
// Fills the current path with a radial gradient from a highlight point out to radius r.
void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, bool preserve = false);
// Strokes the current path (consumed) with round joins; width in pixels.
void Stroke(cairo_t* cr, Rgb c, double width, double alpha = 1);
// Cartoon glyph: the current path gets an outline of `outlineWidth` outside a flat fill (path consumed).
void OutlinedFill(cairo_t* cr, Rgb fill, Rgb outline, double outlineWidth);
// A star path with `points` tips (rOuter, rInner in pixels); tip 0 points up.
void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points);
// A four-armed sparkle, filled.
void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1);

// A chunky button face over a w×h canvas: darker lip below, gradient face, soft shine on top.
void ChunkyButtonFace(cairo_t* cr, int w, int h, Rgb top, Rgb bottom);
// White bold text centred on (cx, cy) with a `rim`-coloured outline; `size` in pixels.
void OutlinedCaption(cairo_t* cr, const char* text, double cx, double cy, Rgb rim, double size = 40);

// Deterministic numbers for irregular shapes: the same seed draws the same art every run.
class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed) : state_((seed * 2654435761u + 12345u) | 1u) {}
    // Uniform in [0, 1).
    double Next();
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t state_;
};

// The whole canvas as one sprite; pivot 0..1 from the bottom-left, ppu = pixels per world unit.
std::shared_ptr<render::Sprite> CanvasSprite(const CairoCanvas& canvas, const std::string& name,
                                             engine::Vector2 pivot, float pixelsPerUnit);

}  // namespace assets
