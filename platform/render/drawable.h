// Drawable: base of the components drawn into the world (sprites, lines, text meshes).
// The renderer draws them per camera by sorting layer, then order in layer, then creation.
#pragma once
#include <string>

#include "platform/engine/object.h"

namespace render {

class Camera;
class Renderer;

class Drawable : public engine::Component {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    // A name missing from the renderer's layer list sorts as "Default".
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Draws itself through `camera`; called by the renderer inside a frame.
    virtual void Draw(Renderer& renderer, const Camera& camera) = 0;
    // True when Draw paints every pixel of the camera's view opaquely, so what lies below
    // need not be drawn. Answering false is always safe.
    virtual bool CoversView(const Camera& camera) const { (void)camera; return false; }

private:
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace render
