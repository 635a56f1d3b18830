// The skin catalogue of a scene; entry i of `data` is the skin whose id is i + 1.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"

class CharDB : public engine::Component {
public:
    static engine::Instance<CharDB> db;

    std::vector<std::string> chars;
    std::vector<int32_t> price;
    std::vector<int32_t> hPrice;
    std::vector<SkinSO::TypeSkin> typeSkins;
    std::vector<std::string> nama;
    std::vector<std::shared_ptr<render::Sprite>> hats;
    std::vector<std::shared_ptr<render::Sprite>> glasses;
    std::vector<std::shared_ptr<SkinSO>> data;

    void Awake() override { db = this; }

    // Entry `index` of the catalogue, or entry 0 when the index is out of range (null if empty).
    std::shared_ptr<SkinSO> EntryOrFirst(int index) const;
};
