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
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups()) s = GroupState{};
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    }
    return s;
}

GroupState GroupStateOf(const engine::GameObject& go) {
    std::vector<const engine::GameObject*> chain;
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) chain.push_back(t->gameObject());
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ApplyGroups(**it, s);
    return s;
}

}  // namespace ui
