/*
 * Keeps the passes sorted as they are added, equal orders in order of registration, and runs them
 * in that sequence.
 */
#include "platform/render/overlays.h"

#include <algorithm>

namespace render {

int Overlays::Add(std::function<void(Renderer&)> pass, int order) {
    Pass p{++seq_, order, std::move(pass)};
    auto it = std::upper_bound(passes_.begin(), passes_.end(), p, [](const Pass& a, const Pass& b) { return a.order < b.order; });
    passes_.insert(it, std::move(p));
    return seq_;
}

void Overlays::Remove(int id) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }), passes_.end());
}

void Overlays::DrawAll(Renderer& renderer) {
    // Iterates over a copy, so a pass may call Add or Remove while drawing; the change shows at
    // the next DrawAll.
    auto copy = passes_;
    for (auto& p : copy) p.fn(renderer);
}

}  // namespace render
