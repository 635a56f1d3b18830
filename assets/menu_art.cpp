// The main menu's art: its title, round buttons, balance pills, profile frame and glyphs.
#include "assets/menu_art.h"

#include <cmath>
#include <functional>
#include <string>

#include "assets/art_draw.h"
#include "platform/engine/log.h"

namespace assets {

namespace {

using SpritePtr = std::shared_ptr<render::Sprite>;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kNavy{0.10, 0.20, 0.40};
// Shared by OutlinedStroke and Filled, so that line and solid parts of an icon get the same
// outline setting.
constexpr double kOutline = 3.2;
constexpr double kPi = 3.14159265358979323846;

SpritePtr Finish(const CairoCanvas& canvas, const std::string& name) {
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, 100);
}

// A stroked glyph line: navy outline, white core (the path is rebuilt for each pass).
void OutlinedStroke(cairo_t* cr, const std::function<void()>& path, double width) {
    // The callback runs twice, so it must add the same path each time. Clearing first keeps
    // leftovers of an earlier shape out. A width of 4 gives a 10.4 px navy line below a 4 px white
    // one, which leaves 3.2 px of navy on either side.
    cairo_new_path(cr);
    path();
    Stroke(cr, kNavy, width + 2 * kOutline);
    cairo_new_path(cr);
    path();
    Stroke(cr, kWhite, width);
}

// Unlike OutlinedStroke, this runs the callback once, and OutlinedFill paints both the white and
// the navy from that path.
void Filled(cairo_t* cr, const std::function<void()>& path) {
    cairo_new_path(cr);
    path();
    OutlinedFill(cr, kWhite, kNavy, kOutline);
}

SpritePtr Title() {
    CairoCanvas canvas(512, 160);
    cairo_t* cr = canvas.cr();
    const char* text = "Snowvault!";
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // As large as fits the width with room for the outline.
    double fontSize = 92;
    cairo_set_font_size(cr, fontSize);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    // Only shrinks the text. A measured width of 600 would scale the size to 92 * 470 / 600, about
    // 72. The extents are then measured again, because the position, gradient and snow caps below
    // are worked out from them.
    if (ext.width > 470) {
        fontSize *= 470 / ext.width;
        cairo_set_font_size(cr, fontSize);
        cairo_text_extents(cr, text, &ext);
    }
    // Subtracting the bearing centres the visible ink rather than the text's origin. With a width
    // of 470, 21 px remain on both sides, enough for the rim's 7 px.
    double x = (512 - ext.width) / 2 - ext.x_bearing;
    // Text is placed by its baseline, so half the ink height is added to the canvas's middle row,
    // 80.
    double y = 80 + ext.height / 2;
    // Drop shadow, thick navy rim, then the ice fill with a bright top.
    cairo_move_to(cr, x + 4, y + 6);
    // Drawing text moves the current point, and the fill then clears the path, so each of the
    // three passes starts with its own cairo_move_to.
    cairo_text_path(cr, text);
    SetColor(cr, kNavy, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    // Half of the 14 px stroke falls inside the letters, where the ice fill that follows covers
    // it. Painted after the fill, it would eat into the letters.
    Stroke(cr, kNavy, 14);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    FillVertical(cr, y - ext.height, kWhite, y + 4, {0.62, 0.84, 1.0});
    // Snow caps on the letters' tops.
    ArtRandom rnd(31);
    for (int i = 0; i < 9; ++i) {
        // Nine caps are spread evenly over the text's width, starting 20 px in from either end,
        // and jittered by up to 6 px. They follow the measured width and not the single letters.
        double cx = x + 20 + i * (ext.width - 40) / 8 + rnd.Range(-6, 6);
        Ellipse(cr, cx, y - ext.height * 0.94 + rnd.Range(-3, 5), rnd.Range(9, 14), rnd.Range(4, 6));
        SetColor(cr, kWhite, 0.95);
        cairo_fill(cr);
    }
    Sparkle(cr, x + ext.width - 8, y - ext.height - 8, 12, kWhite);
    Sparkle(cr, x + 14, y - 4, 8, kWhite, 0.9);
    return Finish(canvas, "MenuTitle");
}

SpritePtr RoundButton() {
    CairoCanvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    // This darker disc sits 7 px lower than the face painted over it, so only a crescent at the
    // bottom stays visible, like the button's thickness.
    Ellipse(cr, 64, 69, 58, 56);
    SetColor(cr, {0.52, 0.66, 0.82});
    cairo_fill(cr);
    Ellipse(cr, 64, 62, 58, 56);
    FillVertical(cr, 6, kWhite, 118, {0.80, 0.90, 0.99}, true);
    Stroke(cr, {0.42, 0.58, 0.78}, 3);
    Ellipse(cr, 64, 34, 38, 18);
    SetColor(cr, kWhite, 0.5);
    cairo_fill(cr);
    return Finish(canvas, "MenuRoundButton");
}

SpritePtr Pill() {
    CairoCanvas canvas(224, 64);
    cairo_t* cr = canvas.cr();
    // The radius of 27 is half the height of 54, which makes both ends full semicircles.
    RoundedRect(cr, 3, 5, 218, 54, 27);
    SetColor(cr, {0.05, 0.12, 0.26}, 0.72);
    cairo_fill_preserve(cr);
    Stroke(cr, kWhite, 2.5, 0.8);
    return Finish(canvas, "MenuPill");
}

SpritePtr PfpFrame() {
    CairoCanvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    // With the even-odd rule the inner circle cuts a hole, leaving a transparent centre and a ring
    // 11 px wide. Cairo's default winding rule would fill the middle too if both circles run the
    // same way round. The stroke ignores the rule and outlines both edges.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Ellipse(cr, 64, 64, 61, 61);
    Ellipse(cr, 64, 64, 50, 50);
    FillVertical(cr, 3, {1.0, 0.80, 0.35}, 125, {0.93, 0.52, 0.14}, true);
    Stroke(cr, kNavy, 3);
    return Finish(canvas, "MenuPfpFrame");
}

// Draws one icon in a 64 by 64 space, chosen by its exact name. Within an icon, parts painted
// later cover the ends of earlier ones.
void DrawGlyph(cairo_t* cr, const std::string& name) {
    if (name == "MenuIconShop") {
        // A shopping bag with two handles.
        OutlinedStroke(cr, [&] { cairo_arc(cr, 32, 24, 9, kPi, 2 * kPi); }, 4);
        // The bag comes after the handle, so its top edge at row 24 covers the ends of the arc.
        Filled(cr, [&] {
            cairo_move_to(cr, 14, 24);
            cairo_line_to(cr, 50, 24);
            cairo_line_to(cr, 54, 54);
            cairo_line_to(cr, 10, 54);
            cairo_close_path(cr);
        });
    } else if (name == "MenuIconWardrobe") {
        // A coat hanger.
        OutlinedStroke(cr, [&] {
            // Angles grow clockwise on screen because y points down. From pi to 2.5 pi the hook
            // goes from the left over the top and round to the bottom at (32, 22), and the next
            // line continues from there.
            cairo_arc(cr, 32, 16, 6, kPi, 2.5 * kPi);
            cairo_line_to(cr, 32, 26);
            cairo_line_to(cr, 8, 44);
            cairo_line_to(cr, 56, 44);
            cairo_close_path(cr);
        }, 4.5);
    } else if (name == "MenuIconWheel") {
        // A prize wheel with spokes and a pointer.
        OutlinedStroke(cr, [&] { cairo_arc(cr, 32, 34, 20, 0, 2 * kPi); }, 4.5);
        OutlinedStroke(cr, [&] {
            for (int i = 0; i < 4; ++i) {
                // Four lines through the hub, 45 degrees apart, make eight spokes. Their
                // half-length of 18 ends within the rim's radius of 20.
                double a = i * kPi / 4;
                cairo_move_to(cr, 32 - 18 * std::cos(a), 34 - 18 * std::sin(a));
                cairo_line_to(cr, 32 + 18 * std::cos(a), 34 + 18 * std::sin(a));
            }
        }, 3);
        Filled(cr, [&] {
            cairo_move_to(cr, 26, 6);
            cairo_line_to(cr, 38, 6);
            cairo_line_to(cr, 32, 16);
            cairo_close_path(cr);
        });
    } else if (name == "MenuIconTrophy") {
        OutlinedStroke(cr, [&] {
            cairo_arc(cr, 16, 22, 7, 0.5 * kPi, 1.5 * kPi);
            // Without a new sub-path, cairo_arc would join the end of the left handle to the start
            // of the right one with a line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 48, 22, 7, -0.5 * kPi, 0.5 * kPi);
        }, 3.5);
        Filled(cr, [&] {
            cairo_move_to(cr, 16, 12);
            cairo_line_to(cr, 48, 12);
            cairo_curve_to(cr, 48, 30, 42, 38, 32, 38);
            cairo_curve_to(cr, 22, 38, 16, 30, 16, 12);
            cairo_close_path(cr);
            cairo_rectangle(cr, 28, 38, 8, 8);
            RoundedRect(cr, 18, 46, 28, 9, 3);
        });
    } else if (name == "MenuIconCloud") {
        Filled(cr, [&] {
            // Here the joining lines are wanted: the three arcs follow one another without
            // sub-paths, so cairo links them into a single cloud outline. The first ends at (22,
            // 26) and the second begins at (20, 26), so the links at the top stay short.
            cairo_arc(cr, 22, 36, 10, 0.5 * kPi, 1.5 * kPi);
            cairo_arc(cr, 32, 26, 12, kPi, 2 * kPi);
            cairo_arc(cr, 44, 34, 10, 1.5 * kPi, 2.5 * kPi);
            cairo_close_path(cr);
        });
        OutlinedStroke(cr, [&] {
            cairo_move_to(cr, 32, 50);
            cairo_line_to(cr, 32, 58);
            cairo_move_to(cr, 27, 53);
            cairo_line_to(cr, 32, 58);
            cairo_line_to(cr, 37, 53);
        }, 3);
    } else if (name == "MenuIconSignIn") {
        // A player silhouette.
        Filled(cr, [&] {
            cairo_arc(cr, 32, 20, 10, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 12, 54);
            cairo_curve_to(cr, 12, 38, 22, 33, 32, 33);
            cairo_curve_to(cr, 42, 33, 52, 38, 52, 54);
            cairo_close_path(cr);
        });
    } else if (name == "MenuIconInfo") {
        Filled(cr, [&] {
            cairo_arc(cr, 32, 15, 6, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            RoundedRect(cr, 26, 26, 12, 30, 4);
        });
    } else if (name == "MenuIconLock") {
        OutlinedStroke(cr, [&] {
            cairo_move_to(cr, 21, 30);
            cairo_line_to(cr, 21, 22);
            cairo_arc(cr, 32, 22, 11, kPi, 2 * kPi);
            cairo_line_to(cr, 43, 30);
        }, 5);
        // Painted after the shackle: the body's top at row 29 hides the shackle's ends at row 30.
        Filled(cr, [&] { RoundedRect(cr, 13, 29, 38, 27, 5); });
        Ellipse(cr, 32, 41, 4, 4);
        SetColor(cr, kNavy);
        cairo_fill(cr);
    } else if (name == "MenuIconEdit") {
        // A pencil lying at 45 degrees.
        Filled(cr, [&] {
            cairo_move_to(cr, 42, 10);
            cairo_line_to(cr, 54, 22);
            cairo_line_to(cr, 24, 52);
            cairo_line_to(cr, 10, 56);
            cairo_line_to(cr, 12, 42);
            cairo_close_path(cr);
        });
    } else if (name == "MenuIconBack") {
        Filled(cr, [&] {
            cairo_move_to(cr, 8, 32);
            cairo_line_to(cr, 30, 12);
            cairo_line_to(cr, 30, 24);
            cairo_line_to(cr, 56, 24);
            cairo_line_to(cr, 56, 40);
            cairo_line_to(cr, 30, 40);
            cairo_line_to(cr, 30, 52);
            cairo_close_path(cr);
        });
    } else if (name == "MenuIconPlay") {
        Filled(cr, [&] {
            cairo_move_to(cr, 18, 10);
            cairo_line_to(cr, 54, 32);
            cairo_line_to(cr, 18, 54);
            cairo_close_path(cr);
        });
    } else {
        // An unknown name is logged and nothing is drawn. Glyph still returns a sprite under that
        // name, fully transparent.
        engine::LogError("assets: no menu icon named '" + name + "'");
    }
}

// The name does double duty: it picks the drawing in DrawGlyph and becomes the sprite's name.
SpritePtr Glyph(const std::string& name) {
    CairoCanvas canvas(64, 64);
    DrawGlyph(canvas.cr(), name);
    return Finish(canvas, name);
}

}  // namespace

// Returns fifteen sprites, the four larger pieces first and then eleven icons. A new icon needs
// its name in this list and a matching branch in DrawGlyph.
std::vector<SpritePtr> DrawMenuSprites() {
    std::vector<SpritePtr> out{Title(), RoundButton(), Pill(), PfpFrame()};
    for (const char* name : {"MenuIconShop", "MenuIconWardrobe", "MenuIconWheel", "MenuIconTrophy", "MenuIconCloud",
                             "MenuIconSignIn", "MenuIconInfo", "MenuIconLock", "MenuIconEdit", "MenuIconBack",
                             "MenuIconPlay"})
        out.push_back(Glyph(name));
    return out;
}

void RegisterMenuArt(engine::ResourceRegistry& registry) {
    // The title stands for the whole set, since the sprites are registered together. A second call
    // returns here before anything is drawn. The key has to match the name given in Title, or the
    // check would no longer find it.
    if (registry.Has("Sprites/MenuTitle")) return;
    for (const auto& sprite : DrawMenuSprites()) registry.Register<render::Sprite>("Sprites/" + sprite->name, sprite);
}

}  // namespace assets
