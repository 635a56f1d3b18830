// UiSystem: the per-engine UI service. Draws the root canvases after the world (an overlay
// pass), answers raycasts against UI graphics, and each frame — in a begin-frame hook just
// after input is applied, before any Update — sends the frame's pointer presses, drags and
// releases through the enabled EventSystem to the UI components.
#pragma once
#include <map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/render/rect.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
class Engine;
class Component;
class GameObject;
}  // namespace engine
namespace render {
class Renderer;
}

namespace ui {

class Graphic;
class InputField;

// One UI graphic under a screen point.
struct RaycastResult {
    engine::GameObject* gameObject = nullptr;  // the graphic's object; its layer() tells the UI layer
    Graphic* graphic = nullptr;
    int sortingOrder = 0;  // of its root canvas
    int depth = 0;         // draw position: higher is nearer the viewer
};

class UiSystem {
public:
    static constexpr int kPointerHookOrder = -900;  // after input::Input::kApplyHookOrder
    static constexpr int kOverlayOrder = 0;

    explicit UiSystem(engine::Engine& engine);

    // A graphic ready to draw: where it is, how it is clipped, what its groups allow.
    struct Item {
        Graphic* graphic = nullptr;
        Placement place;
        bool clipped = false;
        render::RectF clip;
        GroupState group;
        int sortingOrder = 0;
    };
    // Every active, enabled graphic of the active root canvases, in draw order.
    std::vector<Item> Collect() const;
    // Graphics under a screen point that catch touches, topmost first: raycast targets on
    // groups that block raycasts and are not fully transparent, inside their clip.
    std::vector<RaycastResult> RaycastAll(engine::Vector2 screen) const;
    // Draws every canvas (the overlay pass).
    void Draw(render::Renderer& renderer);
    // Sends this frame's pointer events (the begin-frame hook).
    void ProcessPointers();

    // The input field with keyboard focus, or null.
    InputField* focusedField() const { return focused_.get(); }
    // Gives focus (null clears it); the field losing focus ends its edit.
    void SetFocusedField(InputField* field);

private:
    struct Press {
        engine::Ref<engine::Component> down, click, drag;
        engine::Vector2 pressPosition;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    engine::Engine& engine_;
    std::map<int, Press> presses_;
    engine::Ref<InputField> focused_;
};

}  // namespace ui
