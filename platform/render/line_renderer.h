// LineRenderer: a polyline drawn as a strip of quads, its width and colour blended from start
// to end. Points are world positions (or local to the object when useWorldSpace is false).
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/drawable.h"
#include "platform/render/material.h"

namespace render {

class LineRenderer : public Drawable {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Resizes the point list (new points at the origin); negative counts are refused.
    void setPositionCount(int count);
    // Sets point i; an index out of range is logged and ignored.
    void SetPosition(int index, engine::Vector3 p);
    engine::Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<engine::Vector3>& points) { positions_ = points; }
    const std::vector<engine::Vector3>& positions() const { return positions_; }

    // Widths in world units at the first and last point.
    float startWidth() const { return startWidth_; }
    void setStartWidth(float w);
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w);
    float widthMultiplier() const { return widthMultiplier_; }
    void setWidthMultiplier(float m);
    engine::Color startColor() const { return startColor_; }
    void setStartColor(engine::Color c) { startColor_ = c; }
    engine::Color endColor() const { return endColor_; }
    void setEndColor(engine::Color c) { endColor_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool w) { useWorldSpace_ = w; }
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    std::vector<engine::Vector3> positions_;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    float widthMultiplier_ = 1;
    engine::Color startColor_ = engine::Color::white();
    engine::Color endColor_ = engine::Color::white();
    bool useWorldSpace_ = true;
    bool loop_ = false;
    std::shared_ptr<Material> material_;
};

}  // namespace render
