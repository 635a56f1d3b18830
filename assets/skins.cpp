/*
 * Keeps the penguin skins in one fixed table and turns its rows into SkinSO assets, asset names
 * and drawing looks. A builder per penguin fills a PenguinLook, Entries() gathers the results with
 * names, prices and wheel weights, and the public functions either walk that table or pick one row
 * by skin index. The log has no row: index -1 is answered from LogLook() and the kLog constants
 * before any range check. Ids are parsed from asset names while lookups go by position, so row
 * order and number prefix have to agree.
 */
#include "assets/skins.h"

#include <array>

#include "platform/engine/log.h"

namespace assets {

namespace {

using Type = SkinSO::TypeSkin;

// One table row. The two name pointers refer to string literals, so rows can be copied freely
// without owning any text.
struct SkinEntry {
    const char* assetName;  // "NN_Name"; the sheet is the same name without the id's leading zero
    const char* skinName;
    // An amount in the currency given by `type`: Red's 1000 is coins, Royal's 15 is gems. Zero
    // marks the free skin and also keeps it off the fortune wheel.
    int32_t price;
    Type type;
    // Moves in step with `chance` in the table: 0 goes with 100, 1 with 70, 2 with 45, 3 with 25,
    // 4 with 12 and 5 with 5. Change both together when moving a skin to another tier.
    int32_t rarity;
    float chance;  // fortune-wheel weight: the rarer, the smaller
    PenguinLook look;
};

constexpr Rgb kInkBlack{0.10, 0.12, 0.20};
constexpr Rgb kSnow{0.98, 0.98, 1.0};
constexpr Rgb kOrange{1.0, 0.58, 0.14};

// Sets just the six body colours; everything else keeps PenguinLook's defaults, so a builder below
// lists only what sets its penguin apart. All six parameters have the same type, so a swapped pair
// still compiles and shows up only in the drawing.
PenguinLook Look(Rgb back, Rgb head, Rgb belly, Rgb throat, Rgb beak, Rgb feet) {
    PenguinLook l;
    l.back = back;
    l.head = head;
    l.belly = belly;
    l.throat = throat;
    l.beak = beak;
    l.feet = feet;
    return l;
}

PenguinLook Emperor() {
    PenguinLook l = Look({0.11, 0.13, 0.22}, {0.09, 0.10, 0.17}, kSnow, {1.0, 0.86, 0.42}, {0.16, 0.16, 0.22}, {0.26, 0.26, 0.32});
    l.mark = {1.0, 0.74, 0.16};
    l.headMark = PenguinHeadMark::EarPatch;
    l.beakStripe = true;
    l.cheeks = 0.3;
    return l;
}

PenguinLook Adelie() {
    PenguinLook l = Look({0.08, 0.09, 0.13}, {0.08, 0.09, 0.13}, kSnow, kSnow, {0.80, 0.34, 0.24}, {1.0, 0.70, 0.70});
    l.eyes = PenguinEyes::Ring;
    return l;
}

PenguinLook Gentoo() {
    PenguinLook l = Look({0.22, 0.26, 0.34}, {0.20, 0.23, 0.30}, kSnow, kSnow, {1.0, 0.38, 0.14}, {1.0, 0.50, 0.16});
    l.headMark = PenguinHeadMark::BrowBand;
    return l;
}

PenguinLook Chinstrap() {
    PenguinLook l = Look({0.13, 0.14, 0.19}, {0.13, 0.14, 0.19}, kSnow, kSnow, {0.14, 0.14, 0.17}, {1.0, 0.72, 0.68});
    l.headMark = PenguinHeadMark::ChinStrap;
    return l;
}

// Shares the ear patch and beak stripe with Emperor; the paler back against a near-black head and
// the deeper orange throat keep the two distinguishable.
PenguinLook King() {
    PenguinLook l = Look({0.26, 0.31, 0.42}, {0.07, 0.07, 0.11}, kSnow, {1.0, 0.62, 0.16}, {0.12, 0.12, 0.15}, {0.22, 0.22, 0.27});
    l.mark = {1.0, 0.52, 0.08};
    l.headMark = PenguinHeadMark::EarPatch;
    l.beakStripe = true;
    return l;
}

PenguinLook Blue() {
    PenguinLook l = Look({0.26, 0.50, 0.88}, {0.26, 0.50, 0.88}, kSnow, kSnow, kOrange, kOrange);
    l.headMark = PenguinHeadMark::WhiteFace;
    l.cheeks = 0.35;
    return l;
}

PenguinLook Red() {
    PenguinLook l = Look({0.86, 0.20, 0.20}, {0.86, 0.20, 0.20}, {1.0, 0.95, 0.87}, {1.0, 0.95, 0.87}, {1.0, 0.78, 0.16},
                         {1.0, 0.78, 0.16});
    l.cheeks = 0.3;
    return l;
}

PenguinLook Royal() {
    PenguinLook l = Look({0.17, 0.19, 0.27}, {0.17, 0.19, 0.27}, kSnow, kSnow, {1.0, 0.50, 0.32}, {1.0, 0.70, 0.66});
    l.headMark = PenguinHeadMark::WhiteFace;
    l.crown = PenguinCrown::Crest;
    l.mark = {1.0, 0.80, 0.10};
    return l;
}

PenguinLook Ninja() {
    PenguinLook l = Look({0.10, 0.10, 0.12}, {0.10, 0.10, 0.12}, {0.27, 0.28, 0.33}, {0.27, 0.28, 0.33}, kOrange,
                         {0.16, 0.16, 0.19});
    l.headMark = PenguinHeadMark::NinjaMask;
    l.eyes = PenguinEyes::Fierce;
    l.mark = {0.88, 0.12, 0.16};
    return l;
}

PenguinLook Pirate() {
    PenguinLook l = Look({0.14, 0.20, 0.40}, {0.14, 0.20, 0.40}, kSnow, kSnow, kOrange, kOrange);
    l.eyes = PenguinEyes::Patch;
    l.bellyStyle = PenguinBelly::Stripes;
    l.mark = {0.84, 0.16, 0.20};
    return l;
}

PenguinLook Zombie() {
    PenguinLook l = Look({0.36, 0.56, 0.32}, {0.44, 0.64, 0.40}, {0.80, 0.86, 0.70}, {0.80, 0.86, 0.70}, {0.62, 0.56, 0.30},
                         {0.50, 0.45, 0.30});
    l.eyes = PenguinEyes::Zombie;
    l.headMark = PenguinHeadMark::Stitches;
    l.bellyStyle = PenguinBelly::Stitches;
    l.pupil = {0.35, 0.05, 0.05};
    return l;
}

PenguinLook Santa() {
    PenguinLook l = Look({0.85, 0.14, 0.16}, {0.85, 0.14, 0.16}, kSnow, kSnow, kOrange, {0.14, 0.11, 0.11});
    l.headMark = PenguinHeadMark::Beard;
    l.bellyStyle = PenguinBelly::Fur;
    l.cheeks = 0.6;
    return l;
}

PenguinLook Pumpkin() {
    PenguinLook l = Look({1.0, 0.52, 0.10}, {1.0, 0.56, 0.12}, {1.0, 0.78, 0.40}, {1.0, 0.78, 0.40}, kOrange,
                         {0.32, 0.48, 0.16});
    l.eyes = PenguinEyes::Carved;
    l.headMark = PenguinHeadMark::Ribs;
    l.bellyStyle = PenguinBelly::Ribs;
    l.crown = PenguinCrown::Stem;
    return l;
}

// Besides the body colours this replaces the pupil colour, as Zombie and Alien also do; the other
// builders leave the default pupil.
PenguinLook Robot() {
    PenguinLook l = Look({0.60, 0.64, 0.71}, {0.64, 0.68, 0.75}, {0.80, 0.83, 0.88}, {0.80, 0.83, 0.88}, {0.50, 0.52, 0.58},
                         {0.40, 0.42, 0.48});
    l.material = PenguinMaterial::Metal;
    l.eyes = PenguinEyes::Visor;
    l.pupil = {0.20, 0.90, 1.0};
    l.bellyStyle = PenguinBelly::Panel;
    l.crown = PenguinCrown::Antenna;
    l.mark = {1.0, 0.25, 0.20};
    return l;
}

PenguinLook Alien() {
    PenguinLook l = Look({0.52, 0.30, 0.78}, {0.58, 0.36, 0.84}, {0.87, 0.79, 1.0}, {0.87, 0.79, 1.0}, {0.72, 0.95, 0.45},
                         {0.55, 0.90, 0.35});
    l.eyes = PenguinEyes::Alien;
    l.pupil = {0.08, 0.04, 0.14};
    l.crown = PenguinCrown::Antennae;
    l.mark = {0.55, 1.0, 0.40};
    return l;
}

PenguinLook Gold() {
    PenguinLook l = Look({0.95, 0.72, 0.18}, {0.97, 0.76, 0.22}, {1.0, 0.94, 0.66}, {1.0, 0.94, 0.66}, {1.0, 0.52, 0.12},
                         {1.0, 0.52, 0.12});
    l.material = PenguinMaterial::Metal;
    l.sparkles = true;
    return l;
}

// Skin index i is entry i; its id (i + 1) leads its asset name.
const std::array<SkinEntry, kSkinCount>& Entries() {
    // Built once, on the first call, and shared by reference afterwards. The array size is
    // kSkinCount: a surplus row fails to compile, but a missing one leaves a zeroed last entry
    // whose null assetName would break the string conversions below. Change the constant and the
    // rows together.
    static const std::array<SkinEntry, kSkinCount> kEntries{{
        {"01_Emperor", "Emperor", 0, Type::coin, 0, 100, Emperor()},
        {"02_Adelie", "Adelie", 200, Type::coin, 0, 100, Adelie()},
        {"03_Gentoo", "Gentoo", 300, Type::coin, 0, 100, Gentoo()},
        {"04_Chinstrap", "Chinstrap", 400, Type::coin, 1, 70, Chinstrap()},
        {"05_King", "King", 600, Type::coin, 1, 70, King()},
        {"06_Blue", "Blue", 800, Type::coin, 1, 70, Blue()},
        {"07_Red", "Red", 1000, Type::coin, 2, 45, Red()},
        {"08_Royal", "Royal", 15, Type::gem, 2, 45, Royal()},
        {"09_Ninja", "Ninja", 1500, Type::coin, 2, 45, Ninja()},
        {"10_Pirate", "Pirate", 25, Type::gem, 3, 25, Pirate()},
        {"11_Zombie", "Zombie", 30, Type::gem, 3, 25, Zombie()},
        {"12_Santa", "Santa", 35, Type::gem, 3, 25, Santa()},
        {"13_Pumpkin", "Pumpkin", 50, Type::gem, 4, 12, Pumpkin()},
        {"14_Robot", "Robot", 60, Type::gem, 4, 12, Robot()},
        {"15_Alien", "Alien", 80, Type::gem, 5, 5, Alien()},
        {"16_Gold", "Gold", 100, Type::gem, 5, 5, Gold()},
    }};
    return kEntries;
}

// "05_King" -> "5_King": the sheet name drops the id's leading zero.
std::string SheetName(const std::string& assetName) {
    // Only one zero is removed, so "10_Pirate" passes unchanged and "00_Log" would give "0_Log",
    // the same form as kLogSheetName. The size test keeps a lone "0" from becoming empty.
    return assetName.size() > 1 && assetName[0] == '0' ? assetName.substr(1) : assetName;
}

// Builds a fresh asset from one row, drawing its icon on the way. The icon is named after the full
// asset name ("Icon_05_King") while spritePath takes the shortened sheet name ("5_King"); the two
// forms are not interchangeable.
std::shared_ptr<SkinSO> MakeSkin(const SkinEntry& e) {
    auto skin = std::make_shared<SkinSO>();
    skin->skinID = SkinSO::IdFromAssetName(e.assetName);
    skin->skinName = e.skinName;
    skin->priceCoin = e.price;
    skin->priceGem = e.type == Type::gem ? e.price : 0;
    skin->priceCard = 0;
    skin->typeSkin = e.type;
    skin->spritePath = SheetName(e.assetName);
    skin->icon = DrawPenguinIcon(e.look, std::string("Icon_") + e.assetName);
    // The free skin has price 0 and stays off the wheel, so its weight of 100 is stored without
    // the skin being marked as a prize.
    skin->isOnFortuneWheel = e.price > 0;
    skin->rarity = e.rarity;
    skin->chance = e.chance;
    return skin;
}

}  // namespace

std::vector<std::shared_ptr<SkinSO>> SkinCatalogue() {
    std::vector<std::shared_ptr<SkinSO>> out;
    out.reserve(kSkinCount);
    // Table order becomes vector order, which is what lets callers use a skin index directly on
    // the result.
    for (const SkinEntry& e : Entries()) out.push_back(MakeSkin(e));
    return out;
}

// Fills the same kind of asset by hand because the log has no SkinEntry. No price is assigned, so
// the price fields keep SkinSO's defaults.
std::shared_ptr<SkinSO> LogSkin() {
    auto skin = std::make_shared<SkinSO>();
    skin->skinID = SkinSO::IdFromAssetName(kLogAssetName);
    skin->skinName = "Log";
    skin->typeSkin = Type::coin;
    skin->spritePath = kLogSheetName;
    skin->icon = DrawPenguinIcon(LogLook(), std::string("Icon_") + kLogAssetName);
    skin->isOnFortuneWheel = false;
    skin->rarity = 0;
    skin->chance = 0;
    return skin;
}

std::string SkinAssetName(int index) {
    // Has to come before the range check, which would otherwise treat -1 as an error.
    if (index == -1) return kLogAssetName;
    if (index < 0 || index >= kSkinCount) {
        engine::LogError("assets: no skin at index " + std::to_string(index));
        return "";
    }
    return Entries()[index].assetName;
}

PenguinLook SkinLook(int index) {
    if (index == -1) return LogLook();
    if (index < 0 || index >= kSkinCount) {
        engine::LogError("assets: no skin at index " + std::to_string(index) + ", using entry 0");
        // Falls back to a drawable look instead of failing: index 16, one past the end, is logged
        // and then drawn as Emperor. SkinAssetName returns an empty string for the same input.
        index = 0;
    }
    return Entries()[index].look;
}

}  // namespace assets
