// CanvasGroup: fades and locks a whole UI subtree. Its alpha multiplies every graphic below
// it; interactable = false makes the buttons below ignore input (they still catch touches);
// blocksRaycasts = false lets touches pass through everything below it.
#pragma once
#include "platform/engine/object.h"

namespace ui {

class CanvasGroup final : public engine::Component {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; non-finite values are refused (logged).
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // When set, groups above this one do not apply below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the groups above (and on) an object allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
// Combines the enabled groups from the object up to its root.
GroupState GroupStateOf(const engine::GameObject& go);
// Applies the groups on one object to the state inherited from its parent.
GroupState ApplyGroups(const engine::GameObject& go, GroupState parent);

}  // namespace ui
