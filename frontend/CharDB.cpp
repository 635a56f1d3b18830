#include "frontend/CharDB.h"

engine::Instance<CharDB> CharDB::db;

std::shared_ptr<SkinSO> CharDB::EntryOrFirst(int index) const {
    if (data.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(data.size())) return data.front();
    return data[static_cast<size_t>(index)];
}
