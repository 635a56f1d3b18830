/*
 * Paints the feathered and metal penguin's parts, and the belt, with Cairo in one shared space: x
 * = 0 is the centre line, y grows downwards, the head's top is at -57 and the soles are near 58.
 * The caller moves that space onto its canvas first; the parts then use absolute coordinates and
 * so fit together without further offsets. Each part builds a path, fills it while keeping it,
 * then strokes the outline, and later layers cover earlier ones. The look's colours and enum
 * choices select the details. Cairo's save and restore cover the transform and clip but not the
 * path, which many shapes here rely on.
 */
#include "assets/penguin_parts.h"

#include <cmath>
#include <utility>

namespace assets::penguin {

namespace {

constexpr Rgb kWhite{1, 1, 1};
// Outline width of the body, head and flippers. Cairo centres a stroke on its path, so 1.3 of it
// lies outside the shape: the head's top at -57 is inked up to -58.3.
constexpr double kOutline = 2.6;

// Taking the outline from the fill colour keeps it in the skin's own hue instead of plain black.
Rgb OutlineOf(Rgb c) { return Darken(c, 0.62); }

// Three-stop radial fill: a lit point, the base colour, a shaded rim.
void ShadedFill(cairo_t* cr, double cx, double cy, double r, Rgb base, bool metal, bool preserve) {
    // Both circles share a centre, so the colour depends only on the distance from (cx, cy).
    // Beyond r Cairo extends the last stop, so parts of the shape outside the circle keep the rim
    // colour. Callers put the centre up and to the left to match the light.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    Rgb lit = Lighten(base, metal ? 0.62 : 0.28);
    Rgb rim = Darken(base, metal ? 0.38 : 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
    // Metal reaches its base colour sooner and has wider contrast at both ends, which gives a
    // smaller, harder highlight than feathers.
    cairo_pattern_add_color_stop_rgb(p, metal ? 0.45 : 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, rim.r, rim.g, rim.b);
    cairo_set_source(cr, p);
    // With preserve the path stays current, so the caller can stroke the outline without building
    // it again.
    if (preserve) cairo_fill_preserve(cr); else cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one made here.
    cairo_pattern_destroy(p);
}

bool IsMetal(const PenguinLook& look) { return look.material == PenguinMaterial::Metal; }

// Runs clockwise from the top (0, -21) to the widest point at x = 37, down to y = 53 and back up.
// The left half repeats the right with x negated, so a change to one side needs the same change on
// the other. It starts a new path, which lets DrawBody use it both to fill and to clip.
void BodyPath(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -21);
    cairo_curve_to(cr, 22, -21, 38, 2, 37, 26);
    cairo_curve_to(cr, 36, 45, 22, 53, 0, 53);
    cairo_curve_to(cr, -22, 53, -36, 45, -37, 26);
    cairo_curve_to(cr, -38, 2, -22, -21, 0, -21);
    cairo_close_path(cr);
}

// Sits inside BodyPath, from y = -8 to 50 and about 26 to each side, so a rim of back colour shows
// all round. BellyFill's gradient uses the same two y values; move them together.
void BellyPath(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -8);
    cairo_curve_to(cr, 16, -8, 27, 10, 26, 28);
    cairo_curve_to(cr, 25, 43, 14, 50, 0, 50);
    cairo_curve_to(cr, -14, 50, -25, 43, -26, 28);
    cairo_curve_to(cr, -27, 10, -16, -8, 0, -8);
    cairo_close_path(cr);
}

// The highlight's centre is 0.7 up and left of the rivet's, matching the light on the larger
// shapes.
void Rivet(cairo_t* cr, double x, double y, Rgb base) {
    Ellipse(cr, x, y, 2.2, 2.2);
    FillRadial(cr, x - 0.7, y - 0.7, 2.4, Lighten(base, 0.7), Darken(base, 0.3));
}

// A scar sewn shut: a line with cross ticks.
void Stitches(cairo_t* cr, double x0, double y0, double x1, double y1, int ticks) {
    Rgb thread{0.16, 0.14, 0.12};
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Stroke(cr, thread, 1.8);
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // The unit normal scaled to 3.5, so each tick reaches that far to both sides of the scar. The
    // two ends must differ, because the length is a divisor. From (-17, 6) to (12, 16) the length
    // is about 30.7 and the normal about (-1.14, 3.31).
    double nx = -dy / len * 3.5, ny = dx / len * 3.5;
    for (int i = 1; i <= ticks; ++i) {
        // Dividing by ticks + 1 keeps the ticks off the ends of the line: five ticks fall at 1/6
        // to 5/6.
        double t = static_cast<double>(i) / (ticks + 1);
        double x = x0 + dx * t, y = y0 + dy * t;
        cairo_move_to(cr, x - nx, y - ny);
        cairo_line_to(cr, x + nx, y + ny);
    }
    Stroke(cr, thread, 1.5);
}

// Fills whatever path is current, which must be the belly, and keeps it for the caller's edge
// stroke. The throat colour has blended into the belly colour at 0.42 of the way, about y = 16.4,
// and the rest darkens slightly towards the bottom.
void BellyFill(cairo_t* cr, const PenguinLook& look) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -8, 0, 50);
    Rgb low = Darken(look.belly, 0.10);
    cairo_pattern_add_color_stop_rgb(p, 0, look.throat.r, look.throat.g, look.throat.b);
    cairo_pattern_add_color_stop_rgb(p, 0.42, look.belly.r, look.belly.g, look.belly.b);
    cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Runs after the belly oval and its edge are painted, so these details lie on top of them. Panel
// is the exception: DrawBody leaves out the oval and the plate takes its place.
void DrawBellyStyle(cairo_t* cr, const PenguinLook& look) {
    switch (look.bellyStyle) {
        case PenguinBelly::Plain:
            break;
        case PenguinBelly::Stitches:
            Stitches(cr, -17, 6, 12, 16, 5);
            Stitches(cr, 6, 36, 19, 44, 2);
            break;
        case PenguinBelly::Fur:
            // A fluffy edge: white puffs along the belly's outline.
            for (int i = 0; i < 14; ++i) {
                // Fourteen centres go round an ellipse just inside the belly's edge. At i = 0 the
                // puff is at (23.5, 21) and reaches x = 27.9, past the edge, so it breaks up the
                // smooth outline.
                double a = i * 2 * M_PI / 14;
                double x = 23.5 * std::cos(a), y = 21 + 25.5 * std::sin(a);
                Ellipse(cr, x, y, 4.4, 4.4);
            }
            SetColor(cr, Lighten(look.belly, 0.5));
            cairo_fill(cr);
            break;
        case PenguinBelly::Panel: {
            Rgb plate = Lighten(look.back, 0.25);
            // The plate covers y = -4 to 46, and the gradient below uses the same two ends. Its
            // colours come from the back colour, so it matches the body's shell.
            RoundedRect(cr, -19, -4, 38, 50, 8);
            FillVertical(cr, -4, Lighten(plate, 0.3), 46, Darken(plate, 0.15), true);
            Stroke(cr, OutlineOf(look.back), 1.8);
            Rgb lights[3] = {{0.95, 0.25, 0.25}, {1.0, 0.85, 0.2}, {0.3, 0.9, 0.4}};
            for (int i = 0; i < 3; ++i) {
                // Three lights at x = -10, 0 and 10, each with its highlight one unit up and left
                // of its centre.
                Ellipse(cr, -10 + i * 10, 8, 3.4, 3.4);
                FillRadial(cr, -11 + i * 10, 7, 4, Lighten(lights[i], 0.6), lights[i], true);
                Stroke(cr, Darken(lights[i], 0.5), 1);
            }
            for (int i = 0; i < 3; ++i) {
                // Three vent slots at y = 37, 40.2 and 43.4, gathered in one path and stroked
                // together after the loop.
                cairo_move_to(cr, -11, 37 + i * 3.2);
                cairo_line_to(cr, 11, 37 + i * 3.2);
            }
            Stroke(cr, Darken(plate, 0.45), 1.4);
            // Rivets sit 4 units in from both edges at each corner of the plate.
            for (auto [x, y] : {std::pair{-15.0, 0.0}, {15.0, 0.0}, {-15.0, 42.0}, {15.0, 42.0}}) Rivet(cr, x, y, plate);
            break;
        }
        case PenguinBelly::Stripes:
            cairo_save(cr);
            // The bars are wider than the belly, so the belly path is rebuilt as a clip to trim
            // them to its curve. They start at y = -4 and repeat every 9.5, the last ending at
            // 47.7. The restore lifts the clip for whatever is drawn next.
            BellyPath(cr);
            cairo_clip(cr);
            for (int i = 0; i < 6; ++i) cairo_rectangle(cr, -30, -4 + i * 9.5, 60, 4.2);
            SetColor(cr, look.mark, 0.9);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case PenguinBelly::Ribs:
            break;  // drawn across the whole body by DrawBody
    }
}

}  // namespace

// Paints from back to front: shell and outline, ribs, belly oval, belly style, gloss, sparkles.
// The order matters because each layer may cover the one before it.
void DrawBody(cairo_t* cr, const PenguinLook& look) {
    bool metal = IsMetal(look);
    BodyPath(cr);
    ShadedFill(cr, -14, 0, 62, look.back, metal, true);
    Stroke(cr, OutlineOf(look.back), kOutline);

    // Ribs go on before the belly so the oval hides their middle parts and they show only at the
    // sides. The lines run from y = -22 to 54, beyond the body's -21 to 53, and the clip trims
    // them at the silhouette.
    if (look.bellyStyle == PenguinBelly::Ribs) {
        cairo_save(cr);
        BodyPath(cr);
        cairo_clip(cr);
        for (double x : {-24.0, -12.0, 12.0, 24.0}) {
            cairo_move_to(cr, x * 0.45, -22);
            cairo_curve_to(cr, x * 1.25, 0, x * 1.25, 34, x * 0.5, 54);
        }
        Stroke(cr, Darken(look.back, 0.3), 2.2, 0.7);
        cairo_restore(cr);
    }
    // A panel brings its own plate, fill and edge, so the oval is skipped.
    if (look.bellyStyle != PenguinBelly::Panel) {
        BellyPath(cr);
        BellyFill(cr, look);
        Stroke(cr, Darken(look.belly, 0.25), 1.4, 0.8);
    }
    DrawBellyStyle(cr, look);

    // Gloss on the back where the light comes from (top left).
    cairo_save(cr);
    // The transform is only needed while the ellipse is added. The finished path survives the
    // restore, so the fill below still paints the tilted shape.
    cairo_translate(cr, -30, 10);
    cairo_rotate(cr, 0.35);
    Ellipse(cr, 0, 0, 2.8, 10);
    cairo_restore(cr);
    SetColor(cr, kWhite, metal ? 0.55 : 0.28);
    cairo_fill(cr);
    if (look.sparkles) {
        Sparkle(cr, -22, -4, 6, kWhite, 0.95);
        Sparkle(cr, 20, 42, 4, kWhite, 0.9);
    }
}

namespace {

// An ellipse from y = -57 to 1 and x = -31 to 31. Its lower part overlaps the top of the body at
// -21, which hides the join. DrawHead uses it as outline and as clip, and the eye patch's strap is
// clipped to it as well.
void HeadPath(cairo_t* cr) {
    cairo_new_path(cr);
    Ellipse(cr, 0, -28, 31, 29);
}

// Called before the head is filled, so the roots of antennae and stem, which start below the
// head's top at -57, end up hidden behind it.
void DrawCrownBehind(cairo_t* cr, const PenguinLook& look) {
    switch (look.crown) {
        case PenguinCrown::Antennae:
            for (int s : {-1, 1}) {
                // The same curve is stroked twice, 5.5 wide in the outline colour and then 3 wide
                // in the lighter one, leaving a dark rim of 1.25 on both sides. Stroking uses up
                // the path, so it is built again.
                cairo_move_to(cr, s * 10, -50);
                cairo_curve_to(cr, s * 12, -66, s * 20, -71, s * 22, -80);
                Stroke(cr, OutlineOf(look.head), 5.5);
                cairo_move_to(cr, s * 10, -50);
                cairo_curve_to(cr, s * 12, -66, s * 20, -71, s * 22, -80);
                Stroke(cr, Lighten(look.head, 0.1), 3);
                // The glow fades to zero opacity at radius 11, the same radius as the ellipse
                // filled with it, so no hard edge shows. It is painted before the ball so that the
                // ball stays crisp.
                cairo_pattern_t* glow = cairo_pattern_create_radial(s * 22, -82, 2, s * 22, -82, 11);
                cairo_pattern_add_color_stop_rgba(glow, 0, look.mark.r, look.mark.g, look.mark.b, 0.7);
                cairo_pattern_add_color_stop_rgba(glow, 1, look.mark.r, look.mark.g, look.mark.b, 0);
                cairo_set_source(cr, glow);
                Ellipse(cr, s * 22, -82, 11, 11);
                cairo_fill(cr);
                cairo_pattern_destroy(glow);
                Ellipse(cr, s * 22, -82, 5.5, 5.5);
                FillRadial(cr, s * 22 - 1.5, -84, 6, Lighten(look.mark, 0.7), look.mark, true);
                Stroke(cr, OutlineOf(look.mark), 1.4);
            }
            break;
        case PenguinCrown::Antenna: {
            Rgb metal = Lighten(look.head, 0.2);
            // Same double stroke as the paired antennae; widths 5 and 2.6 leave a rim of 1.2.
            cairo_move_to(cr, 0, -54);
            cairo_line_to(cr, 0, -74);
            Stroke(cr, OutlineOf(metal), 5);
            cairo_move_to(cr, 0, -54);
            cairo_line_to(cr, 0, -74);
            Stroke(cr, metal, 2.6);
            cairo_pattern_t* glow = cairo_pattern_create_radial(0, -78, 2, 0, -78, 12);
            cairo_pattern_add_color_stop_rgba(glow, 0, look.mark.r, look.mark.g, look.mark.b, 0.8);
            cairo_pattern_add_color_stop_rgba(glow, 1, look.mark.r, look.mark.g, look.mark.b, 0);
            cairo_set_source(cr, glow);
            Ellipse(cr, 0, -78, 12, 12);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
            Ellipse(cr, 0, -78, 5, 5);
            FillRadial(cr, -1.5, -80, 6, Lighten(look.mark, 0.7), look.mark, true);
            Stroke(cr, OutlineOf(look.mark), 1.3);
            break;
        }
        case PenguinCrown::Stem: {
            // The stem's green is fixed and doesn't follow the look's colours.
            Rgb green{0.36, 0.52, 0.18};
            cairo_move_to(cr, -4, -53);
            cairo_curve_to(cr, -4, -62, -1, -68, 4, -72);
            cairo_line_to(cr, 9, -68);
            cairo_curve_to(cr, 4, -64, 3, -59, 4, -53);
            cairo_close_path(cr);
            FillVertical(cr, -72, Lighten(green, 0.2), -53, Darken(green, 0.2), true);
            Stroke(cr, OutlineOf(green), 1.8);
            cairo_move_to(cr, 3, -62);
            cairo_curve_to(cr, 12, -66, 18, -60, 14, -56);
            cairo_curve_to(cr, 11, -53, 8, -57, 11, -59);
            Stroke(cr, Darken(green, 0.1), 1.6);
            cairo_save(cr);
            // The leaf is tilted while its path is built, but the fill comes after the restore, so
            // its gradient runs straight down from y = -66 to -58 and not along the leaf.
            cairo_translate(cr, -12, -62);
            cairo_rotate(cr, -0.5);
            Ellipse(cr, 0, 0, 8, 4);
            cairo_restore(cr);
            FillVertical(cr, -66, Lighten(green, 0.35), -58, green, true);
            Stroke(cr, OutlineOf(green), 1.4);
            break;
        }
        // Crest has no part behind the head; DrawHead paints it last through DrawCrest.
        case PenguinCrown::None:
        case PenguinCrown::Crest:
            break;
    }
}

void DrawCrest(cairo_t* cr, const PenguinLook& look) {
    for (int s : {-1, 1}) {
        // Plumes are painted from the outermost to the innermost, so the inner ones overlap the
        // outer. On the right side the tips go from (37, -51) at i = 2 to (25, -67) at i = 0.
        // Multiplying x by s mirrors the left side.
        for (int i = 2; i >= 0; --i) {
            double bx = s * (5 + i * 3), by = -45 + i;
            double tx = s * (25 + i * 6), ty = -67 + i * 8;
            cairo_move_to(cr, bx, by);
            cairo_curve_to(cr, s * (11 + i * 3), -54, s * (17 + i * 6), ty + 2, tx, ty);
            cairo_curve_to(cr, s * (16 + i * 6), ty + 9, s * (12 + i * 3), -47 + i, bx + s * 5, by + 2);
            cairo_close_path(cr);
            // The blend factor is 0, 0.3 and 0.6 from the inner plume outwards, which tells
            // neighbouring plumes apart.
            Rgb c = Mix(look.mark, Lighten(look.mark, 0.4), i * 0.3);
            FillVertical(cr, ty, Lighten(c, 0.3), by, c, true);
            Stroke(cr, Darken(look.mark, 0.45), 1.2);
        }
    }
}

// Relies on DrawHead's clip to the head, so shapes here may run past the silhouette and are cut at
// its edge. Beard and the knot of the ninja band reach outside the head and are therefore drawn
// after that clip is lifted.
void DrawHeadMarks(cairo_t* cr, const PenguinLook& look) {
    switch (look.headMark) {
        case PenguinHeadMark::EarPatch:
            for (int s : {-1, 1}) {
                cairo_save(cr);
                cairo_translate(cr, s * 25, -17);
                // The tilt is multiplied by s as well as the position, so the two patches mirror
                // each other.
                cairo_rotate(cr, s * -0.45);
                Ellipse(cr, 0, 0, 7.5, 12.5);
                cairo_restore(cr);
                FillRadial(cr, s * 23, -22, 14, Lighten(look.mark, 0.45), Darken(look.mark, 0.08));
            }
            break;
        case PenguinHeadMark::BrowBand:
            // cairo_arc joins a line from any current point, so the path is cleared first. With y
            // down, 270 degrees points up: the band runs from about (-20.8, -39.7) over (0, -53)
            // to (20.8, -39.7).
            cairo_new_path(cr);
            cairo_arc(cr, 0, -30, 23, 205 * M_PI / 180, 335 * M_PI / 180);
            Stroke(cr, look.belly, 7.5);
            break;
        case PenguinHeadMark::WhiteFace:
            Ellipse(cr, 0, -15, 27, 19);
            FillVertical(cr, -34, Lighten(look.belly, 0.3), 4, Darken(look.belly, 0.08));
            break;
        case PenguinHeadMark::ChinStrap:
            Ellipse(cr, 0, -20, 30, 23);
            FillVertical(cr, -43, Lighten(look.belly, 0.3), 4, Darken(look.belly, 0.08));
            cairo_new_path(cr);
            // The strap runs low across the throat, well below the beak, so it never reads as a mouth.
            cairo_arc(cr, 0, -44, 40, 52 * M_PI / 180, 128 * M_PI / 180);
            Stroke(cr, look.head, 2.2);
            break;
        case PenguinHeadMark::NinjaMask:
            // The light strip is the opening around the eyes, and the coloured band above it is
            // deliberately wider than the head so that the clip ends it at the silhouette.
            RoundedRect(cr, -26, -43, 52, 18, 9);
            FillVertical(cr, -43, Lighten(look.belly, 0.2), -25, Darken(look.belly, 0.1));
            cairo_rectangle(cr, -40, -53, 80, 8.5);
            FillVertical(cr, -53, Lighten(look.mark, 0.25), -44.5, Darken(look.mark, 0.2));
            break;
        case PenguinHeadMark::Stitches:
            Stitches(cr, -17, -52, 5, -47, 4);
            break;
        case PenguinHeadMark::Ribs:
            // Each rib bows outwards: x = 20 starts and ends at 10 with control points at 26. The
            // ends at -58 and 2 lie just outside the head and are clipped.
            for (double x : {-20.0, -9.0, 9.0, 20.0}) {
                cairo_move_to(cr, x * 0.5, -58);
                cairo_curve_to(cr, x * 1.3, -46, x * 1.3, -12, x * 0.5, 2);
            }
            Stroke(cr, Darken(look.head, 0.3), 2.0, 0.65);
            break;
        case PenguinHeadMark::None:
        case PenguinHeadMark::Beard:
            break;
    }
}

// Must run without the head clip, since the tails reach x = -44 and the head ends at -31. Both
// tails start from the same root, and the knot is painted after them to cover it.
void DrawNinjaKnot(cairo_t* cr, const PenguinLook& look) {
    Rgb c = look.mark;
    for (auto [ex, ey] : {std::pair{-44.0, -44.0}, {-42.0, -33.0}}) {
        cairo_move_to(cr, -27, -49);
        cairo_curve_to(cr, -34, -50, -40, ey - 6, ex, ey);
        cairo_line_to(cr, ex + 3, ey + 5);
        cairo_curve_to(cr, -38, ey, -33, -45, -27, -45);
        cairo_close_path(cr);
        FillVertical(cr, -50, Lighten(c, 0.2), ey + 5, Darken(c, 0.15), true);
        Stroke(cr, OutlineOf(c), 1.2);
    }
    Ellipse(cr, -27, -48, 4, 4.5);
    FillRadial(cr, -28, -49, 5, Lighten(c, 0.3), Darken(c, 0.1), true);
    Stroke(cr, OutlineOf(c), 1.2);
}

void DrawBeard(cairo_t* cr, const PenguinLook& look) {
    Rgb fur = Lighten(look.belly, 0.6);
    // The puffs and the oval are collected in one path, so the fill joins them into a single mass.
    for (auto [x, y] : {std::pair{-19.0, -18.0}, {-14.0, -10.0}, {-6.0, -5.0}, {6.0, -5.0}, {14.0, -10.0},
                        {19.0, -18.0}, {0.0, -4.0}}) {
        Ellipse(cr, x, y, 7, 7);
    }
    Ellipse(cr, 0, -15, 19, 10);
    cairo_set_line_width(cr, 2.4);
    SetColor(cr, Darken(fur, 0.18));
    // The outline is stroked before the fill. The fill then covers the inner half of the stroke
    // and the lines where puffs overlap, leaving only a contour 1.2 wide round the whole beard.
    cairo_stroke_preserve(cr);
    FillVertical(cr, -26, kWhite, 4, Darken(fur, 0.05));
}

// The pupil and its glint are shifted by fixed amounts, not mirrored, so both eyes look the same
// way.
void NormalEye(cairo_t* cr, double x, double y, Rgb pupil, Rgb outline) {
    Ellipse(cr, x, y, 7.5, 8.5);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, outline, 1.2);
    Ellipse(cr, x + 2, y + 1, 4.2, 4.8);
    SetColor(cr, pupil);
    cairo_fill(cr);
    Ellipse(cr, x + 3.3, y - 1.3, 1.6, 1.6);
    SetColor(cr, kWhite);
    cairo_fill(cr);
}

// Eyes are centred near y = -34, which is also the height of the glasses' pivot (34 / 128 =
// 0.265625), so moving them means moving the glasses too. No head clip is active here.
void DrawEyes(cairo_t* cr, const PenguinLook& look) {
    Rgb outline = OutlineOf(look.head);
    switch (look.eyes) {
        case PenguinEyes::Normal:
            for (int s : {-1, 1}) NormalEye(cr, s * 11, -34, look.pupil, outline);
            break;
        case PenguinEyes::Ring:
            for (int s : {-1, 1}) {
                Ellipse(cr, s * 11, -34, 7.5, 7.5);
                SetColor(cr, kWhite);
                cairo_fill(cr);
                Ellipse(cr, s * 11 + 1, -34, 4.6, 4.6);
                SetColor(cr, look.pupil);
                cairo_fill(cr);
                Ellipse(cr, s * 11 + 2.3, -35.6, 1.5, 1.5);
                SetColor(cr, kWhite);
                cairo_fill(cr);
            }
            break;
        case PenguinEyes::Fierce:
            for (int s : {-1, 1}) {
                NormalEye(cr, s * 11, -34, look.pupil, outline);
                // Lids slanting down toward the beak give the determined look.
                cairo_move_to(cr, s * 2.5, -45);
                // The lid is a wedge in the head's colour that covers the top of the finished eye,
                // so it has to come after NormalEye. Its lower edge goes from -40.5 on the outside
                // to -35.5 near the beak and is stroked again as a brow line.
                cairo_line_to(cr, s * 21, -45);
                cairo_line_to(cr, s * 20, -40.5);
                cairo_line_to(cr, s * 3.5, -35.5);
                cairo_close_path(cr);
                SetColor(cr, look.head);
                cairo_fill(cr);
                cairo_move_to(cr, s * 3.5, -35.5);
                cairo_line_to(cr, s * 20, -40.5);
                Stroke(cr, Darken(look.head, 0.5), 2.2);
            }
            break;
        case PenguinEyes::Patch:
            NormalEye(cr, 11, -34, look.pupil, outline);
            cairo_save(cr);
            HeadPath(cr);
            cairo_clip(cr);
            // The strap passes through the patch's centre: at x = -11 it is at about y = -33.9.
            // Its ends are trimmed by the head clip, and the patch is painted over it afterwards.
            cairo_move_to(cr, -32, -22);
            cairo_line_to(cr, 28, -56);
            Stroke(cr, {0.07, 0.06, 0.06}, 2.6);
            cairo_restore(cr);
            Ellipse(cr, -11, -34, 9, 9.5);
            FillRadial(cr, -13, -37, 11, {0.25, 0.22, 0.22}, {0.05, 0.04, 0.04}, true);
            Stroke(cr, {0.02, 0.02, 0.02}, 1.2);
            break;
        case PenguinEyes::Zombie: {
            Rgb sick{0.93, 0.95, 0.78};
            Ellipse(cr, -11, -34, 8.5, 9.5);
            SetColor(cr, sick);
            cairo_fill_preserve(cr);
            Stroke(cr, outline, 1.2);
            Ellipse(cr, -10, -33, 2.3, 2.3);
            SetColor(cr, look.pupil);
            cairo_fill(cr);
            Ellipse(cr, 11, -33, 7, 7);
            SetColor(cr, sick);
            cairo_fill_preserve(cr);
            Stroke(cr, outline, 1.2);
            Ellipse(cr, 12.5, -31.5, 3.2, 3.2);
            SetColor(cr, look.pupil);
            cairo_fill(cr);
            // A droopy lid over the right eye.
            cairo_save(cr);
            // The clip radius of 7.6 is the eye's 7 plus half of its 1.2 outline, so the lid
            // covers the outline too without spilling onto the head.
            Ellipse(cr, 11, -33, 7.6, 7.6);
            cairo_clip(cr);
            cairo_rectangle(cr, 2, -42, 18, 8.5);
            SetColor(cr, Darken(look.head, 0.12));
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_move_to(cr, 4, -33.5);
            cairo_line_to(cr, 18, -33.5);
            Stroke(cr, Darken(look.head, 0.5), 1.6);
            break;
        }
        // Here the pupil colour serves as the colour of the lamps and their glow. The visor is
        // painted first because the glow is see-through and needs the dark glass beneath it.
        case PenguinEyes::Visor: {
            RoundedRect(cr, -25, -43, 50, 17, 8.5);
            FillVertical(cr, -43, {0.16, 0.20, 0.26}, -26, {0.04, 0.05, 0.08}, true);
            Stroke(cr, OutlineOf(look.head), 1.8);
            for (int s : {-1, 1}) {
                double x = s * 10, y = -34.5;
                cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 1, x, y, 10);
                cairo_pattern_add_color_stop_rgba(glow, 0, look.pupil.r, look.pupil.g, look.pupil.b, 0.85);
                cairo_pattern_add_color_stop_rgba(glow, 1, look.pupil.r, look.pupil.g, look.pupil.b, 0);
                cairo_set_source(cr, glow);
                // The ellipse is lower than the glow's radius, which keeps the light between y =
                // -42 and -27, inside the visor's -43 to -26.
                Ellipse(cr, x, y, 10, 7.5);
                cairo_fill(cr);
                cairo_pattern_destroy(glow);
                Ellipse(cr, x, y, 5.5, 3.2);
                SetColor(cr, Lighten(look.pupil, 0.65));
                cairo_fill(cr);
            }
            Ellipse(cr, -14, -40, 6, 1.4);
            SetColor(cr, kWhite, 0.35);
            cairo_fill(cr);
            break;
        }
        case PenguinEyes::Alien:
            for (int s : {-1, 1}) {
                cairo_save(cr);
                cairo_translate(cr, s * 12, -34);
                // The slant is mirrored through s, while the glints below keep the same offset on
                // both eyes because they stand for one light source.
                cairo_rotate(cr, s * 0.45);
                Ellipse(cr, 0, 0, 10, 6.8);
                cairo_restore(cr);
                FillRadial(cr, s * 12 - 3, -37, 12, Lighten(look.pupil, 0.25), look.pupil, true);
                Stroke(cr, outline, 1.2);
                Ellipse(cr, s * 12 + 2.5, -36.5, 2.6, 1.8);
                SetColor(cr, kWhite, 0.9);
                cairo_fill(cr);
                Ellipse(cr, s * 12 - 3, -31.5, 1.2, 1.2);
                SetColor(cr, kWhite, 0.6);
                cairo_fill(cr);
            }
            break;
        case PenguinEyes::Carved: {
            Rgb hollow{0.28, 0.10, 0.02}, glow{1.0, 0.86, 0.25};
            for (int s : {-1, 1}) {
                // A dark triangle first, then a smaller glowing one inside it; the strip left
                // between them reads as the depth of the cut.
                cairo_move_to(cr, s * 4, -29);
                cairo_line_to(cr, s * 20, -29);
                cairo_line_to(cr, s * 13, -43);
                cairo_close_path(cr);
                SetColor(cr, hollow);
                cairo_fill(cr);
                cairo_move_to(cr, s * 7.5, -30.5);
                cairo_line_to(cr, s * 17, -30.5);
                cairo_line_to(cr, s * 12.5, -39);
                cairo_close_path(cr);
                SetColor(cr, glow, 0.95);
                cairo_fill(cr);
            }
            // The carved grin stands in for the beak.
            auto grin = [&](double k) {
                // Builds the grin's path and leaves the filling to the caller. Scaling happens
                // about (0, -15), so the 0.78 copy nests inside the full-size one and leaves a
                // dark rim. The restore drops the scale but keeps the path.
                cairo_save(cr);
                cairo_translate(cr, 0, -15);
                cairo_scale(cr, k, k);
                cairo_move_to(cr, -19, -4);
                double xs[] = {-12, -7, 0, 7, 12, 19};
                double ys[] = {-1, -5, -1, -5, -1, -4};
                for (int i = 0; i < 6; ++i) cairo_line_to(cr, xs[i], ys[i]);
                cairo_curve_to(cr, 11, 10, -11, 10, -19, -4);
                cairo_close_path(cr);
                cairo_restore(cr);
            };
            grin(1);
            SetColor(cr, hollow);
            cairo_fill(cr);
            grin(0.78);
            SetColor(cr, glow, 0.95);
            cairo_fill(cr);
            break;
        }
    }
}

// Painted after the eyes, so the beak lies over anything that reaches it. The optional stripe goes
// on before the mouth line, which stays visible above it.
void DrawBeak(cairo_t* cr, const PenguinLook& look) {
    cairo_move_to(cr, -7.5, -24);
    cairo_curve_to(cr, -3, -27, 3, -27, 7.5, -24);
    cairo_line_to(cr, 1.2, -13.5);
    cairo_curve_to(cr, 0.5, -12.6, -0.5, -12.6, -1.2, -13.5);
    cairo_close_path(cr);
    FillVertical(cr, -27, Lighten(look.beak, 0.3), -13, Darken(look.beak, 0.15), true);
    Stroke(cr, OutlineOf(look.beak), 1.5);
    if (look.beakStripe) {
        cairo_move_to(cr, -4.5, -21.5);
        cairo_curve_to(cr, -2, -20, 2, -20, 4.5, -21.5);
        Stroke(cr, look.mark, 2.2);
    }
    cairo_move_to(cr, -4.8, -22.5);
    cairo_curve_to(cr, -2, -21.2, 2, -21.2, 4.8, -22.5);
    Stroke(cr, Darken(look.beak, 0.4), 0.9, 0.6);
}

}  // namespace

// Order is the main rule here: crown behind, head, clipped marks, then the pieces that may leave
// the silhouette, then eyes, beak and crest. Eyes must follow the marks, or a white face or mask
// would cover them.
void DrawHead(cairo_t* cr, const PenguinLook& look) {
    bool metal = IsMetal(look);
    DrawCrownBehind(cr, look);
    HeadPath(cr);
    ShadedFill(cr, -10, -42, 46, look.head, metal, true);
    Stroke(cr, OutlineOf(look.head), kOutline);

    // Marks, cheeks and gloss are clipped to the head so none of them paints over its outline's
    // outer half. The restore must come before the knot and beard, which extend past it.
    cairo_save(cr);
    HeadPath(cr);
    cairo_clip(cr);
    DrawHeadMarks(cr, look);
    // Both cheeks are filled as one path, and the value is used directly as their opacity; zero or
    // less draws nothing.
    if (look.cheeks > 0) {
        for (int s : {-1, 1}) Ellipse(cr, s * 21, -20, 5.5, 3.5);
        SetColor(cr, {1.0, 0.45, 0.55}, look.cheeks);
        cairo_fill(cr);
    }
    // Gloss on the crown.
    Ellipse(cr, -12, -49, 9, 4);
    SetColor(cr, kWhite, metal ? 0.5 : 0.22);
    cairo_fill(cr);
    cairo_restore(cr);

    if (look.headMark == PenguinHeadMark::NinjaMask) DrawNinjaKnot(cr, look);
    if (look.headMark == PenguinHeadMark::Beard) DrawBeard(cr, look);
    if (metal && look.eyes == PenguinEyes::Visor) {
        for (int s : {-1, 1}) Rivet(cr, s * 26, -22, look.head);
    }
    DrawEyes(cr, look);
    // Carved eyes already include a grin where the beak would be.
    if (look.eyes != PenguinEyes::Carved) DrawBeak(cr, look);
    if (look.crown == PenguinCrown::Crest) DrawCrest(cr, look);
    if (look.sparkles) Sparkle(cr, 17, -48, 5, kWhite, 0.95);
}

void DrawFeet(cairo_t* cr, const PenguinLook& look) {
    for (int s : {-1, 1}) {
        // Both feet use the same outline shifted to x = -15 and 15, not mirrored, so the slight
        // difference between the left and right edge (12 and 12.5) is the same on each.
        double x = s * 15;
        cairo_move_to(cr, x - 12, 54);
        cairo_curve_to(cr, x - 12, 48, x - 5, 46.5, x, 46.5);
        cairo_curve_to(cr, x + 5, 46.5, x + 12, 48, x + 12.5, 54);
        // Three toes along the front edge.
        cairo_curve_to(cr, x + 12.5, 57.5, x + 9, 58.3, x + 7.5, 57);
        cairo_curve_to(cr, x + 6, 58.6, x + 2, 58.6, x, 57);
        cairo_curve_to(cr, x - 2, 58.6, x - 6, 58.6, x - 7.5, 57);
        cairo_curve_to(cr, x - 9, 58.3, x - 12.5, 57.5, x - 12, 54);
        cairo_close_path(cr);
        FillVertical(cr, 46, Lighten(look.feet, 0.3), 58, Darken(look.feet, 0.15), true);
        Stroke(cr, OutlineOf(look.feet), 2);
    }
}

// Tapers from 18 wide at y = 45 to a point at 57 and darkens towards the tip.
void DrawTail(cairo_t* cr, const PenguinLook& look) {
    cairo_move_to(cr, -9, 45);
    cairo_curve_to(cr, -6, 51, -2, 56, 0, 57);
    cairo_curve_to(cr, 2, 56, 6, 51, 9, 45);
    cairo_close_path(cr);
    FillVertical(cr, 45, look.back, 57, Darken(look.back, 0.25), true);
    Stroke(cr, OutlineOf(look.back), 1.8);
}

// Draws only the flipper on the picture's right; the other side comes from mirroring about x = 0.
// The round end near (22, -8) is the shoulder and surrounds the joint at (27, -4), so the flipper
// can turn there without showing a gap in its own shape.
void DrawFlipper(cairo_t* cr, const PenguinLook& look) {
    cairo_move_to(cr, 22, -8);
    cairo_curve_to(cr, 36, -8, 47, 12, 46, 32);
    cairo_curve_to(cr, 45.5, 37, 40, 37.5, 37, 32);
    cairo_curve_to(cr, 33, 22, 28, 12, 22, 6);
    cairo_curve_to(cr, 18, 2, 18, -8, 22, -8);
    cairo_close_path(cr);
    ShadedFill(cr, 28, -2, 42, look.back, IsMetal(look), true);
    Stroke(cr, OutlineOf(look.back), kOutline);
    // A light streak just inside the lower edge, painted after the outline.
    cairo_move_to(cr, 38.5, 30);
    cairo_curve_to(cr, 34, 20, 29, 11, 23.5, 5);
    Stroke(cr, Lighten(look.back, 0.4), 1.8, 0.55);
    // Only the metal skin with a visor gets a shoulder rivet, the same condition that gives the
    // head its two.
    if (IsMetal(look) && look.eyes == PenguinEyes::Visor) Rivet(cr, 27, -1, look.back);
}

// The ends lie at x = -37 and 37, the body's width at y = 26, so the strap meets the silhouette.
// Both long edges sag in the middle, which makes it look wrapped round the belly.
void DrawBeltShape(cairo_t* cr, Rgb c) {
    cairo_move_to(cr, -37, 21);
    cairo_curve_to(cr, -20, 25.5, 20, 25.5, 37, 21);
    cairo_curve_to(cr, 38.5, 24, 38.5, 28, 37, 31);
    cairo_curve_to(cr, 20, 35.5, -20, 35.5, -37, 31);
    cairo_curve_to(cr, -38.5, 28, -38.5, 24, -37, 21);
    cairo_close_path(cr);
    FillVertical(cr, 21, Lighten(c, 0.3), 35, Darken(c, 0.2), true);
    Stroke(cr, OutlineOf(c), 2);
    // Stitching along the strap.
    cairo_move_to(cr, -34, 26.2);
    cairo_curve_to(cr, -18, 30.4, 18, 30.4, 34, 26.2);
    double dash[] = {3, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
    Stroke(cr, Lighten(c, 0.55), 1, 0.8);
    // Dashing is part of the drawing state and outlasts the stroke. Without this reset the ring
    // and the buckle's outline would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The ring the rope is tied to.
    Ellipse(cr, 0, 34.5, 4, 4);
    // A dark stroke 4 wide under a light one 2 wide gives the ring a dark edge of 1 inside and
    // out.
    Stroke(cr, {0.25, 0.27, 0.30}, 4);
    Ellipse(cr, 0, 34.5, 4, 4);
    Stroke(cr, {0.85, 0.87, 0.90}, 2);
    // The buckle comes last and reaches down to y = 33, covering the top of the ring, so the ring
    // seems to hang from behind it.
    RoundedRect(cr, -5, 24.5, 10, 8.5, 2);
    FillVertical(cr, 24.5, {1.0, 0.9, 0.45}, 33, {0.8, 0.58, 0.15}, true);
    Stroke(cr, {0.45, 0.32, 0.08}, 1.3);
}

}  // namespace assets::penguin
