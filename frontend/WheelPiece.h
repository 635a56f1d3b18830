// One piece of the prize wheel: the skin it shows, its texts and its weight. Index and the
// running weight total are filled in when the wheel lays its pieces out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/SkinSO.h"

struct WheelPiece {
    std::shared_ptr<SkinSO> skinSO;  // its icon is drawn on the piece
    std::string Label;               // the text on the piece; the won skin is found by it
    int32_t Amount = 0;              // a number shown on the piece
    float Chance = 100;              // weight; 0 = never the result
    int32_t Index = 0;               // position around the wheel (set at initialisation)
    double _weight = 0;              // running total of the weights up to this piece
};
