/*
 * Turns a PenguinLook into sprites: a one-row sheet of five parts, a head-and-shoulders icon and a
 * belt. A part's PartFrame holds its box and joint in penguin-space pixels, and that one frame
 * decides where the part is drawn, its pivot and its slot offset, so parts placed by
 * PenguinPartOffset line up as they were drawn. Sheet and icon both paint through DrawPart, which
 * switches to the log routines for Wood. Frames, names and the cases of DrawPart share one index
 * and must change together.
 */
#include "assets/penguin_art.h"

#include <algorithm>
#include <array>
#include <string>

#include "assets/penguin_parts.h"
#include "platform/engine/log.h"

namespace assets {

namespace {

using penguin::PartFrame;
constexpr int kPad = 2;  // transparent gap between atlas cells so filtering never bleeds

// The pivot is a fraction of the frame measured from its left and bottom edges, while penguin
// space runs downwards, hence the subtraction from the lower edge. A joint a quarter of the way
// down gives y = 0.75.
engine::Vector2 PivotOf(const PartFrame& f) {
    return {static_cast<float>((f.jointX - f.x0) / f.width), static_cast<float>((f.y0 + f.height - f.jointY) / f.height)};
}

// Penguin-space pixels (y down) to world units (y up).
engine::Vector2 ToWorld(double x, double y) {
    // The flipper joint (27, -4) becomes (0.2109, 0.03125), the header's entry for slot 4.
    return {static_cast<float>(x / kPenguinPixelsPerUnit), static_cast<float>(-y / kPenguinPixelsPerUnit)};
}

bool IsLog(const PenguinLook& look) { return look.material == PenguinMaterial::Wood; }

// The log routines take no look, so with Wood the look's colours and styles have no effect on a
// part. Index 4 and any other value fall to the flipper.
void DrawPart(cairo_t* cr, const PenguinLook& look, int sheetIndex) {
    bool log = IsLog(look);
    switch (sheetIndex) {
        case 0: log ? penguin::DrawLogBody(cr) : penguin::DrawBody(cr, look); break;
        case 1: log ? penguin::DrawLogHead(cr) : penguin::DrawHead(cr, look); break;
        case 2: log ? penguin::DrawLogFeet(cr) : penguin::DrawFeet(cr, look); break;
        case 3: log ? penguin::DrawLogTail(cr) : penguin::DrawTail(cr, look); break;
        default: log ? penguin::DrawLogFlipper(cr) : penguin::DrawFlipper(cr, look); break;
    }
}

constexpr std::array<const PartFrame*, kPenguinSheetSprites> kSheetFrames{
    &penguin::kBodyFrame, &penguin::kHeadFrame, &penguin::kFeetFrame, &penguin::kTailFrame, &penguin::kFlipperFrame};
constexpr std::array<const char*, kPenguinSheetSprites> kSheetNames{"Body", "Head", "Feet", "Tail", "Flipper"};

}  // namespace

PenguinLook LogLook() {
    PenguinLook look;
    look.material = PenguinMaterial::Wood;
    look.back = look.head = {0.52, 0.34, 0.18};
    look.belly = look.throat = {0.94, 0.77, 0.52};
    look.feet = look.beak = {0.52, 0.34, 0.18};
    return look;
}

engine::Vector2 PenguinPartOffset(int slot) {
    switch (slot) {
        case 0: return ToWorld(penguin::kBodyFrame.jointX, penguin::kBodyFrame.jointY);
        case 1: return ToWorld(penguin::kHeadFrame.jointX, penguin::kHeadFrame.jointY);
        case 2: return ToWorld(penguin::kFeetFrame.jointX, penguin::kFeetFrame.jointY);
        case 3: return ToWorld(penguin::kBeltFrame.jointX, penguin::kBeltFrame.jointY);
        case 4: return ToWorld(penguin::kFlipperFrame.jointX, penguin::kFlipperFrame.jointY);
        // Slot 5 reuses the flipper's frame with x negated; PenguinPartFlipX mirrors the sprite to
        // match.
        case 5: return ToWorld(-penguin::kFlipperFrame.jointX, penguin::kFlipperFrame.jointY);
        default:
            engine::LogError("PenguinPartOffset: no body slot " + std::to_string(slot));
            return {0, 0};
    }
}

bool PenguinPartFlipX(int slot) { return slot == 5; }

int PenguinPartSortingOrder(int slot) {
    static constexpr int kOrder[kPenguinSlots] = {1, 4, 0, 2, 3, 3};
    return slot >= 0 && slot < kPenguinSlots ? kOrder[slot] : 0;
}

engine::Vector2 PenguinHatOffset() { return ToWorld(0, penguin::kHatJointY); }
engine::Vector2 PenguinGlassesOffset() { return ToWorld(0, penguin::kGlassesJointY); }

std::shared_ptr<render::SpriteSheet> DrawPenguinSheet(const PenguinLook& look, const std::string& sheetName) {
    // One row of cells, each the size of its part's frame.
    int width = kPad, height = 0;
    std::array<int, kPenguinSheetSprites> cellX{};
    for (int i = 0; i < kPenguinSheetSprites; ++i) {
        // The first cell starts at x = 2 and the second at 2 + width + 2, so the last cell is also
        // followed by a gap.
        cellX[i] = width;
        width += static_cast<int>(kSheetFrames[i]->width) + kPad;
        height = std::max(height, static_cast<int>(kSheetFrames[i]->height));
    }
    height += 2 * kPad;

    CairoCanvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < kPenguinSheetSprites; ++i) {
        const PartFrame& f = *kSheetFrames[i];
        cairo_save(cr);
        // The clip keeps strokes that overrun a frame out of the neighbouring cells; the
        // translation carries the frame's corner (x0, y0) to the cell's corner.
        cairo_rectangle(cr, cellX[i], kPad, f.width, f.height);
        cairo_clip(cr);
        cairo_translate(cr, cellX[i] - f.x0, kPad - f.y0);
        DrawPart(cr, look, i);
        cairo_restore(cr);
    }

    auto sheet = std::make_shared<render::SpriteSheet>();
    sheet->name = sheetName;
    sheet->image = canvas.ToImage(sheetName);
    for (int i = 0; i < kPenguinSheetSprites; ++i) {
        const PartFrame& f = *kSheetFrames[i];
        render::RectInt rect{cellX[i], kPad, static_cast<int>(f.width), static_cast<int>(f.height)};
        sheet->sprites.push_back(
            render::Sprite::Create(sheet->image, rect, PivotOf(f), kPenguinPixelsPerUnit, kSheetNames[i]));
    }
    return sheet;
}

std::shared_ptr<render::Sprite> DrawPenguinIcon(const PenguinLook& look, const std::string& name) {
    constexpr int kSize = 128;
    CairoCanvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    // Head and shoulders: penguin space y -58..18 fills the square; a penguin with something
    // standing on its crown is drawn smaller so the whole of it shows.
    bool tall = look.crown == PenguinCrown::Antennae || look.crown == PenguinCrown::Antenna ||
                look.crown == PenguinCrown::Stem;
    // Canvas y is 64 + (y + centreY) * scale. At the normal setting -58 lands on 13 and 18 on 127;
    // the tall setting moves the visible top from about -66.7 to -87.2.
    double scale = tall ? 1.25 : 1.5, centreY = tall ? 36 : 24;
    cairo_translate(cr, kSize / 2.0, kSize / 2.0 + centreY * scale);
    cairo_scale(cr, scale, scale);
    // Flippers go first so the body covers their inner ends, unlike the assembled slots, where
    // they sort in front of it. The second is mirrored about x = 0, and the restore keeps the body
    // and head unmirrored.
    DrawPart(cr, look, 4);
    cairo_save(cr);
    cairo_scale(cr, -1, 1);
    DrawPart(cr, look, 4);
    cairo_restore(cr);
    DrawPart(cr, look, 0);
    DrawPart(cr, look, 1);
    return CanvasSprite(canvas, name, {0.5f, 0.5f}, kPenguinPixelsPerUnit);
}

std::shared_ptr<render::Sprite> DrawBelt(Rgb colour, const std::string& name) {
    const PartFrame& f = penguin::kBeltFrame;
    CairoCanvas canvas(static_cast<int>(f.width), static_cast<int>(f.height));
    cairo_translate(canvas.cr(), -f.x0, -f.y0);
    penguin::DrawBeltShape(canvas.cr(), colour);
    return CanvasSprite(canvas, name, PivotOf(f), kPenguinPixelsPerUnit);
}

}  // namespace assets
