// SpiderWeb: the spider's thread, a line from the web's own position to `targetLine` (the
// spider), redrawn every frame so it follows the spider's drop.
#pragma once
#include "platform/engine/engine.h"

namespace render {
class LineRenderer;
}

class SpiderWeb : public engine::Component {
public:
    engine::Ref<render::LineRenderer> lineRenderer;
    engine::Ref<engine::GameObject> targetLine;  // scene data: the object the line's end follows

    void Start() override;
    void Update() override;
};
