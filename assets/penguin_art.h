// Penguin skins drawn from a look: a sheet of body parts per skin, the two rope belts and a
// head-and-shoulders portrait.
//
// Sheet sprite order (every skin, the log included): 0 body (torso with belly), 1 head (eyes and
// beak), 2 feet, 3 tail (never shown by the game), 4 flipper (drawn for the penguin's right side
// of the picture; the left one is the same sprite mirrored).
//
// All parts share one scale, kPenguinPixelsPerUnit = 128: the standing penguin is 115 px, 0.9 world
// units, from the soles (root y - 0.45) to the top of the head (root y + 0.45). Every sprite's pivot
// is the joint it hangs from, so a part placed at its slot offset from the penguin's root (its
// centre) assembles the penguin:
//
//   slot | shows                  | offset (world units) | flipX | sorting order
//   -----+------------------------+----------------------+-------+--------------
//    0   | sheet 0 body           | ( 0,      -0.125)    | no    | 1
//    1   | sheet 1 head           | ( 0,       0.21875)  | no    | 4
//    2   | sheet 2 feet           | ( 0,      -0.40625)  | no    | 0
//    3   | a belt (blue or red)   | ( 0,      -0.203125) | no    | 2
//    4   | sheet 4 flipper        | ( 0.2109,  0.03125)  | no    | 3
//    5   | sheet 4 flipper        | (-0.2109,  0.03125)  | yes   | 3
//   hat  | an "Accs/hat/N"        | ( 0,       0.359375) | no    | 5
//   eyes | an "Accs/glasses/N"    | ( 0,       0.265625) | no    | 6
//
// Sheet sprite 3 (tail), if ever shown, sits at (0, -0.39) behind the body.
#pragma once
#include <memory>
#include <string>

#include "assets/art_draw.h"
#include "platform/engine/math.h"
#include "platform/render/sprite.h"

namespace assets {

inline constexpr float kPenguinPixelsPerUnit = 128;
inline constexpr float kPenguinHeight = 0.9f;  // world units, soles to crown
inline constexpr int kPenguinSheetSprites = 5;
inline constexpr int kPenguinSlots = 6;

enum class PenguinMaterial { Feather, Metal, Wood };
enum class PenguinEyes { Normal, Ring, Fierce, Patch, Zombie, Visor, Alien, Carved };
// Marks painted on the head.
enum class PenguinHeadMark { None, EarPatch, BrowBand, WhiteFace, ChinStrap, NinjaMask, Stitches, Ribs, Beard };
// Something standing up from the crown.
enum class PenguinCrown { None, Crest, Antennae, Antenna, Stem };
enum class PenguinBelly { Plain, Stitches, Fur, Panel, Stripes, Ribs };

// Everything that tells one skin's drawing from another.
struct PenguinLook {
    Rgb back{0.10, 0.12, 0.20};    // back, flippers, tail
    Rgb head{0.10, 0.12, 0.20};
    Rgb belly{0.98, 0.98, 1.0};
    Rgb throat{0.98, 0.98, 1.0};   // the belly's colour at the neck, blended down into `belly`
    Rgb beak{1.0, 0.60, 0.12};
    Rgb feet{1.0, 0.60, 0.12};
    Rgb mark{1.0, 0.75, 0.15};     // patches, crest, band, antennae tips
    Rgb pupil{0.05, 0.05, 0.10};
    PenguinMaterial material = PenguinMaterial::Feather;
    PenguinEyes eyes = PenguinEyes::Normal;
    PenguinHeadMark headMark = PenguinHeadMark::None;
    PenguinCrown crown = PenguinCrown::None;
    PenguinBelly bellyStyle = PenguinBelly::Plain;
    double cheeks = 0;             // opacity of rosy cheeks, 0 = none
    bool beakStripe = false;       // a `mark`-coloured stripe along the beak
    bool sparkles = false;
};

// The log the red penguin becomes in single-player runs: bark, rings and a twig for flippers.
PenguinLook LogLook();

// Offset of body slot 0..5 from the penguin's root in world units (table above); (0,0) and a
// logged error for other slots.
engine::Vector2 PenguinPartOffset(int slot);
// True for slot 5, the mirrored flipper.
bool PenguinPartFlipX(int slot);
// Sorting order of a slot inside one penguin (higher draws in front); 0 for unknown slots.
int PenguinPartSortingOrder(int slot);
// Where a hat's pivot (the middle of its brim) and a pair of glasses' pivot (between the eyes) go, world units.
engine::Vector2 PenguinHatOffset();
engine::Vector2 PenguinGlassesOffset();
inline constexpr int kHatSortingOrder = 5;
inline constexpr int kGlassesSortingOrder = 6;

// The skin's five-sprite sheet, all parts in one image named after the sheet.
std::shared_ptr<render::SpriteSheet> DrawPenguinSheet(const PenguinLook& look, const std::string& sheetName);
// A 128x128 head-and-shoulders portrait (pivot centre, 128 px per unit) on a transparent ground.
std::shared_ptr<render::Sprite> DrawPenguinIcon(const PenguinLook& look, const std::string& name);
// The waist strap the rope is tied to, 84x24 px at 128 px per unit, pivot at the waist line.
std::shared_ptr<render::Sprite> DrawBelt(Rgb colour, const std::string& name);
inline constexpr Rgb kBeltBlue{0.16, 0.48, 0.95};
inline constexpr Rgb kBeltRed{0.90, 0.18, 0.20};

}  // namespace assets
