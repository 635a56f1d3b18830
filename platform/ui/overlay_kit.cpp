/*
 * Builds UI objects from code: OverlayLabel gets its object from OverlayRect and adds a Text to
 * it, so labels share the layer and placement set there.
 */
#include "platform/ui/overlay_kit.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ui {

RectTransform* OverlayRect(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->setLayer(5);
    auto* rt = RectTransform::Of(go);
    // Anchors and pivot keep their 0.5 defaults, so sizeDelta is the full size and the position
    // counts from the centre of the parent's rect.
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

Text* OverlayLabel(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                   engine::Vector2 pos, engine::Vector2 box, engine::Color color, bool bold) {
    auto* t = OverlayRect(parent, name, pos, box)->gameObject()->AddComponent<Text>();
    t->setText(text);
    t->setFontSize(size);
    t->setColor(color);
    t->setBold(bold);
    t->setAlignment(render::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    return t;
}

}  // namespace ui
