// EventSystem: marks a scene as taking UI input. A scene normally has one; when several
// exist the first enabled one found is used. Its queries look at the UI of the whole engine.
#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui_system.h"

namespace ui {

class EventSystem : public engine::Component {
public:
    // The first enabled event system of the current engine, or null.
    static EventSystem* current();

    // True when a UI graphic that catches touches lies under the pointer (-1 = the mouse,
    // i.e. pointer 0; otherwise a touch's fingerId).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every touch-catching UI graphic under a screen point (pixels, origin bottom-left), topmost first.
    std::vector<RaycastResult> RaycastAll(engine::Vector2 screen) const;

    engine::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(engine::GameObject* go) { selected_ = go; }
    // Pixels a pointer must travel before a press becomes a drag.
    float pixelDragThreshold() const { return dragThreshold_; }
    void setPixelDragThreshold(float px) { if (px >= 0) dragThreshold_ = px; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::GameObject> selected_;
    float dragThreshold_ = 10;
};

}  // namespace ui
