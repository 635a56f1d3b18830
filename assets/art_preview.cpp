// art_preview [out.png]: draws every registered sprite onto one contact sheet, with the penguins
// assembled from their sheets at the documented slot offsets, so the art can be looked at; a
// close-up of the penguins goes next to it as <out>_penguins.png.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/accessory_art.h"
#include "assets/cairo_canvas.h"
#include "assets/skins.h"
#include "assets/world_art.h"
#include "platform/render/png.h"

namespace {

// Converts each image to a cairo surface once and owns the surfaces until it is destroyed. The key
// is the image's address, so an image must outlive its use here, and pixels changed after the
// first Get() are not picked up.
class SurfaceCache {
public:
    ~SurfaceCache() {
        for (auto& [img, s] : surfaces_) cairo_surface_destroy(s);
    }
    cairo_surface_t* Get(const render::Image& img) {
        auto it = surfaces_.find(&img);
        if (it != surfaces_.end()) return it->second;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
        cairo_surface_flush(s);
        unsigned char* dst = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < img.height(); ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(dst + y * stride);
            for (int x = 0; x < img.width(); ++x) {
                render::Color32 c = img.GetPixel(x, y);
                // Cairo's ARGB32 wants colour premultiplied by alpha, while the image holds it
                // straight: red 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
                uint32_t r = c.r * c.a / 255, g = c.g * c.a / 255, b = c.b * c.a / 255;
                row[x] = (uint32_t{c.a} << 24) | (r << 16) | (g << 8) | b;
            }
        }
        cairo_surface_mark_dirty(s);
        surfaces_[&img] = s;
        return s;
    }

private:
    std::map<const render::Image*, cairo_surface_t*> surfaces_;
};

// Draws `sprite` with its pivot at canvas point (cx, cy), at `pxPerUnit` canvas pixels per world unit.
void DrawSprite(cairo_t* cr, SurfaceCache& cache, const render::Sprite& sprite, double cx, double cy, double pxPerUnit,
                bool flipX = false) {
    if (!sprite.image) return;
    // Canvas pixels per image pixel: a sprite of 128 px per unit drawn at 256 per unit gets k = 2.
    double k = pxPerUnit / sprite.pixelsPerUnit;
    // The pivot counts from the bottom but the canvas from the top, hence 1 - y: pivot y 0 on a
    // 100 px high sprite gives py = 100, its lower edge.
    double px = sprite.pivot.x * sprite.rect.width, py = (1 - sprite.pivot.y) * sprite.rect.height;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The origin already sits on the pivot, so a negative x scale mirrors the sprite around its
    // pivot and leaves it in place.
    cairo_scale(cr, flipX ? -k : k, k);
    cairo_set_source_surface(cr, cache.Get(*sprite.image), -px - sprite.rect.x, -py - sprite.rect.y);
    // The whole sheet is the source; this rectangle lets only the sprite's own part through, so
    // its neighbours on the sheet stay hidden.
    cairo_rectangle(cr, -px, -py, sprite.rect.width, sprite.rect.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// One penguin from its sheet, parts at their slot offsets; every third one tries on an accessory.
void DrawPenguin(cairo_t* cr, SurfaceCache& cache, const engine::ResourceRegistry& reg, const render::SpriteSheet& sheet,
                 double cx, double cy, double scale, bool redBelt, const std::shared_ptr<render::Sprite>& hat,
                 const std::shared_ptr<render::Sprite>& glasses) {
    auto belt = reg.Load<render::Sprite>(redBelt ? "Sprites/BeltRed" : "Sprites/BeltBlue");
    std::vector<std::pair<int, std::shared_ptr<render::Sprite>>> parts;
    // Sheet sprite for each slot: -1 takes the belt, which is loaded separately, and slots 4 and 5
    // share sprite 4. The loop reads one entry per slot, so kPenguinSlots must not exceed 6, and
    // the sheet needs at least five sprites.
    const int sheetOfSlot[6] = {0, 1, 2, -1, 4, 4};
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot)
        parts.push_back({slot, sheetOfSlot[slot] < 0 ? belt : sheet.sprites[sheetOfSlot[slot]]});
    // Painted back to front, lowest sorting order first; the stable sort keeps slot order where
    // two parts have the same value.
    std::stable_sort(parts.begin(), parts.end(), [](auto& a, auto& b) {
        return assets::PenguinPartSortingOrder(a.first) < assets::PenguinPartSortingOrder(b.first);
    });
    for (auto& [slot, sprite] : parts) {
        engine::Vector2 o = assets::PenguinPartOffset(slot);
        // Offsets are in world units with y up, so y is subtracted on the canvas.
        DrawSprite(cr, cache, *sprite, cx + o.x * scale, cy - o.y * scale, scale, assets::PenguinPartFlipX(slot));
    }
    // Accessories come after all body parts and so cover them; a null pointer means none is worn.
    if (hat) {
        engine::Vector2 o = assets::PenguinHatOffset();
        DrawSprite(cr, cache, *hat, cx + o.x * scale, cy - o.y * scale, scale);
    }
    if (glasses) {
        engine::Vector2 o = assets::PenguinGlassesOffset();
        DrawSprite(cr, cache, *glasses, cx + o.x * scale, cy - o.y * scale, scale);
    }
}

void Label(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgb(cr, 0.08, 0.12, 0.2);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Places cells left to right and wraps into rows as high as their tallest cell, with 10 px
// margins. width has no default, so it must be given at creation.
struct Flow {
    double x = 10, y = 10, rowHeight = 0, width;
    // Top-left of the next cell of w x h.
    std::pair<double, double> Next(double w, double h) {
        // At width 1700, cells 150 wide start at 10, 170 and so on up to 1450; the eleventh would
        // reach 1760, past 1690, and opens a new row.
        if (x + w > width - 10) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        auto at = std::pair{x, y};
        x += w + 10;
        rowHeight = std::max(rowHeight, h);
        return at;
    }
    // Ends a section: the next cell starts a fresh row after a 20 px gap instead of the usual 10.
    void Break() {
        x = 10;
        y += rowHeight + 20;
        rowHeight = 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "art_preview.png";
    engine::ResourceRegistry reg;
    auto start = std::chrono::steady_clock::now();
    assets::RegisterArt(reg);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("RegisterArt drew everything in %.1f ms\n", ms);

    const int width = 1700, height = 2000;
    assets::CairoCanvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.66, 0.76, 0.86);
    cairo_paint(cr);
    SurfaceCache cache;
    Flow flow{.width = width};

    // Assembled penguins, log first, at 1.4x their game size.
    auto hats = assets::LoadHats(reg);
    auto glasses = assets::LoadGlasses(reg);
    auto skins = reg.LoadAll<SkinSO>("SkinSO");
    const double scale = assets::kPenguinPixelsPerUnit * 1.4;
    int n = 0;
    for (const auto& skin : skins) {
        auto sheet = reg.Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        // A skin without a sheet takes no cell and does not advance n. The close-up loop skips in
        // the same way, so a penguin has the same belt colour in both pictures.
        if (!sheet) continue;
        auto [x, y] = flow.Next(150, 190);
        double cx = x + 75, cy = y + 95;
        cairo_set_source_rgb(cr, 0.55, 0.66, 0.78);
        cairo_rectangle(cr, x + 10, cy + 0.45 * scale, 130, 2);
        cairo_fill(cr);
        // Of every three penguins one is bare, one wears a hat and one glasses. Adding 1 skips the
        // null entry 0: n = 4 gets hat 1 + 1 = 2, n = 16 is back at hat 1, and n = 14 at glasses
        // 1.
        std::shared_ptr<render::Sprite> hat = n % 3 == 1 ? hats[1 + (n / 3) % 5] : nullptr;
        std::shared_ptr<render::Sprite> eyes = n % 3 == 2 ? glasses[1 + (n / 3) % 4] : nullptr;
        DrawPenguin(cr, cache, reg, *sheet, cx, cy, scale, n % 2 == 1, hat, eyes);
        Label(cr, x + 4, y + 186, skin->skinName + " (" + skin->skinID + ")");
        ++n;
    }
    flow.Break();

    // Icons.
    for (const auto& skin : skins) {
        auto [x, y] = flow.Next(128, 142);
        // Passing the icon's own pixels per unit makes the scale in DrawSprite() 1, so it shows at
        // its real pixel size.
        DrawSprite(cr, cache, *skin->icon, x + 64, y + 64, skin->icon->pixelsPerUnit);
        Label(cr, x + 4, y + 140, skin->skinName);
    }
    flow.Break();

    // Raw sheets.
    for (const auto& sheet : reg.LoadAll<render::SpriteSheet>("Skin")) {
        auto [x, y] = flow.Next(sheet->image->width(), sheet->image->height() + 14);
        cairo_set_source_surface(cr, cache.Get(*sheet->image), x, y);
        cairo_paint(cr);
        Label(cr, x + 4, y + sheet->image->height() + 12, sheet->name);
    }
    flow.Break();

    // Every other sprite at its own pixel size (big ones halved), pivot marked with a dot.
    std::vector<std::pair<std::string, std::shared_ptr<render::Sprite>>> all;
    // Starts at 1 because entry 0 is null and the loop below dereferences every sprite.
    for (int i = 1; i < assets::kHatCount; ++i) all.push_back({"Accs/hat/" + std::to_string(i), hats[i]});
    for (int i = 1; i < assets::kGlassesCount; ++i) all.push_back({"Accs/glasses/" + std::to_string(i), glasses[i]});
    for (const auto& s : reg.LoadAll<render::Sprite>("Sprites")) all.push_back({s->name, s});
    for (auto& [name, s] : all) {
        // Only the width decides: a 512 px wide sprite is drawn 256 wide, while a tall narrow one
        // keeps its size. Cells are at least 90 px wide to leave room for the label.
        double k = s->rect.width > 300 ? 0.5 : 1.0;
        double w = std::max(90.0, s->rect.width * k), h = s->rect.height * k + 16;
        auto [x, y] = flow.Next(w, h);
        // Puts the pivot where the sprite's top-left corner meets the cell's corner, so the dot
        // below marks the true pivot.
        double cx = x + s->pivot.x * s->rect.width * k, cy = y + (1 - s->pivot.y) * s->rect.height * k;
        DrawSprite(cr, cache, *s, cx, cy, s->pixelsPerUnit * k);
        cairo_set_source_rgb(cr, 1, 0, 0.4);
        cairo_arc(cr, cx, cy, 2, 0, 6.3);
        cairo_fill(cr);
        Label(cr, x + 2, y + h - 3, name);
    }

    bool ok = render::SavePng(*canvas.ToImage("art_preview"), out);

    // A close-up of the assembled penguins next to the sheet: <out without .png>_penguins.png
    assets::CairoCanvas close(1500, 1400);
    cairo_t* cc = close.cr();
    cairo_set_source_rgb(cc, 0.66, 0.76, 0.86);
    cairo_paint(cc);
    const double big = assets::kPenguinPixelsPerUnit * 2.5;
    n = 0;
    for (const auto& skin : skins) {
        auto sheet = reg.Load<render::SpriteSheet>("Skin/" + skin->spritePath);
        if (!sheet) continue;
        // Five to a row, 300 px apart, rows 340 px apart: n = 7 lands at (750, 510).
        double cx = 150 + (n % 5) * 300, cy = 170 + (n / 5) * 340;
        DrawPenguin(cc, cache, reg, *sheet, cx, cy, big, n % 2 == 1, nullptr, nullptr);
        ++n;
    }
    // Without ".png" in the name, rfind() gives npos and substr() keeps the whole name: "sheet"
    // becomes "sheet_penguins.png".
    std::string closePath = out.substr(0, out.rfind(".png")) + "_penguins.png";
    // The save stands left of &&, so the close-up is written even if the contact sheet failed;
    // either failure makes the exit code 1.
    ok = render::SavePng(*close.ToImage("art_preview_penguins"), closePath) && ok;
    std::printf("%s %s\n", ok ? "wrote" : "failed to write", out.c_str());
    return ok ? 0 : 1;
}
