#include "frontend/CharDB.h"

#include <algorithm>

engine::Instance<CharDB> CharDB::db;

namespace {

// Asset names are "NN_Name", so ordering by the id they give is ordering by name; an asset
// without a numeric id sorts last.
int SortKey(const SkinSO& s) {
    if (s.skinID.empty() || !std::all_of(s.skinID.begin(), s.skinID.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1 << 30;
    return std::stoi(s.skinID);
}

std::vector<std::shared_ptr<render::Sprite>> LoadIndexed(const std::string& folder) {
    // Entry 0 stands for "none" and has no resource; the list ends at the first gap.
    std::vector<std::shared_ptr<render::Sprite>> out{nullptr};
    for (int i = 1; i < 256; ++i) {
        auto s = engine::Resources::Load<render::Sprite>(folder + "/" + std::to_string(i));
        if (!s) break;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

void CharDB::Awake() {
    db = this;
    BuildCatalogue();
    if (hats.empty() && glasses.empty()) LoadAccessorySprites();
}

void CharDB::BuildCatalogue() {
    auto all = engine::Resources::LoadAll<SkinSO>("SkinSO");
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    if (all.empty()) {
        engine::LogWarning("CharDB: the resource folder \"SkinSO\" holds no skin; the catalogue stays as set");
        return;
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return SortKey(*a) < SortKey(*b); });
    // The first in name order is the log skin, which is not for sale and stays out. Without one,
    // nothing is dropped, so entry i still holds the skin with id i + 1.
    if (SortKey(*all.front()) == 0)
        all.erase(all.begin());
    else
        engine::LogWarning("CharDB: no log skin \"00_Log\" in \"SkinSO\"; every asset joins the catalogue");
    data = all;
    nama.clear();
    price.clear();
    typeSkins.clear();
    for (const auto& s : data) {
        nama.push_back(s->skinName);
        price.push_back(s->priceCoin);
        typeSkins.push_back(s->typeSkin);
    }
}

void CharDB::LoadAccessorySprites() {
    hats = LoadIndexed("Accs/hat");
    glasses = LoadIndexed("Accs/glasses");
}

std::shared_ptr<SkinSO> CharDB::EntryOrFirst(int index) const {
    if (data.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(data.size())) return data.front();
    return data[static_cast<size_t>(index)];
}
