// AspectRatioFitter: sizes its object's RectTransform to a width / height ratio. The mode says
// which side follows: the height from the width, the width from the height, the largest rect of
// that shape inside the parent (centred), or the smallest that covers the parent. Applied when
// the ratio or mode changes, when enabled, and every late frame (the parent may resize).
#pragma once
#include "platform/engine/object.h"

namespace ui {

enum class AspectMode {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
};

class AspectRatioFitter : public engine::Component {
  public:
    // Width / height; a value that is not finite or not positive is refused (logged).
    float aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(float ratio);
    AspectMode aspectMode() const { return aspectMode_; }
    void setAspectMode(AspectMode mode);

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    // Sizes the rect now.
    void Apply();

  private:
    float aspectRatio_ = 1;
    AspectMode aspectMode_ = AspectMode::None;
};

}  // namespace ui
