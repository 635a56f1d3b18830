// Canvas: a screen-space overlay that UI elements draw in, above the world. Its reference
// resolution (default 540x960) is scaled to fit the logical screen; canvases draw in
// increasing sortingOrder (then creation order). A Canvas below another canvas is drawn as
// part of it, in hierarchy order.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

class Canvas : public engine::Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    engine::Vector2 referenceResolution() const { return referenceResolution_; }
    // Non-positive or non-finite sizes are refused (logged).
    void setReferenceResolution(engine::Vector2 r);
    // Screen pixels per canvas unit: min(screen / reference) on both axes.
    float scaleFactor() const;
    // True when no ancestor carries a Canvas.
    bool isRootCanvas() const;
    // Placement of the canvas's own rect: the whole screen, in canvas units.
    Placement ScreenPlacement() const;

    // Layout is computed when needed; kept for code that asks for an up-to-date layout.
    static void ForceUpdateCanvases() {}

    void Awake() override;

private:
    int sortingOrder_ = 0;
    engine::Vector2 referenceResolution_{540, 960};
};

// True when the transform carries a Canvas and no ancestor does.
bool IsRootCanvas(const engine::Transform& t);

}  // namespace ui
