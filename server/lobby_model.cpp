/*
 * Finds members and applies partial data updates; KeyCountAfter foretells an update's size without
 * making it.
 */
#include "server/lobby_model.h"

namespace server {

const Player* Lobby::FindPlayer(const std::string& playerId) const {
    for (const Player& p : players)
        if (p.id == playerId) return &p;
    return nullptr;
}

void ApplyPatch(DataMap& data, const DataPatch& patch) {
    for (const auto& [key, value] : patch) {
        if (value) data[key] = *value;
        else data.erase(key);
    }
}

size_t KeyCountAfter(const DataMap& data, const DataPatch& patch) {
    size_t n = data.size();
    // Only a new key or a real removal counts: {a, b} with a set, c removed and d added gives 3.
    for (const auto& [key, value] : patch) {
        bool had = data.count(key) > 0;
        if (value && !had) ++n;
        if (!value && had) --n;
    }
    return n;
}

}  // namespace server
