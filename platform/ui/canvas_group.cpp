/*
 * Folds the canvas groups along an object's ancestry into one state. GroupStateOf recurses to the
 * root, then ApplyGroups runs on each object on the way back down; alphas multiply, so 0.5 under
 * 0.5 gives 0.25, and a single false flag locks the rest.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace ui {

void CanvasGroup::setAlpha(float a) {
    if (!std::isfinite(a)) {
        engine::LogError("CanvasGroup: alpha is not finite");
        return;
    }
    alpha_ = std::clamp(a, 0.f, 1.f);
}

GroupState ApplyGroups(const engine::GameObject& go, GroupState s) {
    for (const auto& c : go.components()) {
        auto* g = c->destroyRequested() ? nullptr : engine::ComponentAs<CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        // Drops the inherited state, and that of groups earlier on this same object.
        if (g->ignoreParentGroups()) s = GroupState{};
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    }
    return s;
}

GroupState GroupStateOf(const engine::GameObject& go) {
    // Outermost first: a group that ignores its parents resets what the ones above applied.
    const engine::Transform* parent = go.transform().parent();
    GroupState s = parent ? GroupStateOf(*parent->gameObject()) : GroupState{};
    return ApplyGroups(go, s);
}

}  // namespace ui
