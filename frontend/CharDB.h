// The skin catalogue of a scene; entry i of `data` is the skin whose id is i + 1. When it wakes
// it publishes itself in `db` and builds `data`, `nama`, `price` and `typeSkins` from the
// "SkinSO" resource folder (the log skin "00_Log", first in name order, stays out).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"

class CharDB : public engine::Component {
public:
    static engine::Instance<CharDB> db;

    std::vector<std::string> chars;                   // legacy folder names (scene setting)
    std::vector<int32_t> price;                       // priceCoin of each entry
    std::vector<int32_t> hPrice;                      // per hat: best endless score that unlocks it (scene setting)
    std::vector<SkinSO::TypeSkin> typeSkins;          // typeSkin of each entry
    std::vector<std::string> nama;                    // skinName of each entry
    std::vector<std::shared_ptr<render::Sprite>> hats;     // by hat index (scene setting; "Accs/hat/N" when unset)
    std::vector<std::shared_ptr<render::Sprite>> glasses;  // by glasses index ("Accs/glasses/N" when unset)
    std::vector<std::shared_ptr<SkinSO>> data;        // the catalogue

    void Awake() override;

    // Loads the "SkinSO" folder in asset-name order and fills data and its parallel arrays.
    // An empty folder leaves the catalogue as the scene set it (logged).
    void BuildCatalogue();
    // Fills hats and glasses from "Accs/hat/N" and "Accs/glasses/N" (entry 0 is none).
    void LoadAccessorySprites();

    int size() const { return static_cast<int>(data.size()); }
    // True when `index` names a catalogue entry.
    bool IsValidIndex(int index) const { return index >= 0 && index < size(); }
    // Entry `index` of the catalogue, or entry 0 when the index is out of range (null if empty).
    std::shared_ptr<SkinSO> EntryOrFirst(int index) const;
};
