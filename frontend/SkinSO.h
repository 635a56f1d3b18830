// One penguin skin: a data asset kept under the resource folder "SkinSO".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/sprite.h"

struct SkinSO {
    enum class TypeSkin { gem = 0, coin = 1 };  // coin: the price is in fish

    std::string skinID;
    std::string skinName;
    int32_t priceCoin = 0;
    int32_t priceGem = 0;
    int32_t priceCard = 0;
    TypeSkin typeSkin = TypeSkin::coin;
    std::string spritePath;  // sprite sheet name under "Skin/"
    std::shared_ptr<render::Sprite> icon;
    bool isOnFortuneWheel = false;
    int32_t rarity = 0;  // 0 normal .. 5 mythic
    float chance = 100;

    // The id an asset named "NN_Name" carries: "05_X" gives "5", "12_Y" gives "12".
    static std::string IdFromAssetName(const std::string& assetName);
};
