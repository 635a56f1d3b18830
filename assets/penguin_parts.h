// The penguin's parts drawn in "penguin space": pixels at 128 per world unit, origin at the
// penguin's root (its centre), x to the picture's right, y DOWN (cairo's way). The soles touch
// y = +57.6, the crown y = -57.6. Used by the sheet, icon and belt builders of penguin_art.
#pragma once
#include <cairo.h>

#include "assets/penguin_art.h"

namespace assets::penguin {

// A part's drawing box and its joint (the sprite pivot), both in penguin space.
struct PartFrame {
    double x0, y0, width, height;
    double jointX, jointY;
};

inline constexpr PartFrame kBodyFrame{-44, -28, 88, 88, 0, 16};
inline constexpr PartFrame kHeadFrame{-48, -92, 96, 104, 0, -28};
inline constexpr PartFrame kFeetFrame{-32, 42, 64, 20, 0, 52};
inline constexpr PartFrame kTailFrame{-12, 42, 24, 18, 0, 50};
inline constexpr PartFrame kFlipperFrame{16, -14, 36, 56, 27, -4};
inline constexpr PartFrame kBeltFrame{-42, 17, 84, 24, 0, 26};
inline constexpr double kHatJointY = -46;      // brim line on the crown
inline constexpr double kGlassesJointY = -34;  // eye line

// Feathered (and metal) parts.
void DrawBody(cairo_t* cr, const PenguinLook& look);
void DrawHead(cairo_t* cr, const PenguinLook& look);
void DrawFeet(cairo_t* cr, const PenguinLook& look);
void DrawTail(cairo_t* cr, const PenguinLook& look);
void DrawFlipper(cairo_t* cr, const PenguinLook& look);
void DrawBeltShape(cairo_t* cr, Rgb colour);

// The log's parts, same frames.
void DrawLogBody(cairo_t* cr);
void DrawLogHead(cairo_t* cr);
void DrawLogFeet(cairo_t* cr);
void DrawLogTail(cairo_t* cr);
void DrawLogFlipper(cairo_t* cr);

}  // namespace assets::penguin
