/*
 * Assembles cameras, canvases and UI elements from engine objects, each call creating new ones and
 * returning the new object or its main component. Elements build on each other: MakeImage and
 * MakeText start from MakeRect, while MakeButton, MakeDimLayer and MakePanelBox start from
 * MakeImage. A caller passes the transform of one result as the parent of the next, which is also
 * how buttons and panels attach their own text. No state is kept between calls.
 */
#include "scenes/ui_kit.h"

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

GameObject* MakeCamera(engine::Color background, float size) {
    GameObject* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform().setPosition({0, 0, -10});
    auto* cam = go->AddComponent<render::Camera>();
    cam->setOrthographicSize(size);
    cam->setBackgroundColor(background);
    return go;
}

GameObject* MakeCanvas(const std::string& name, int order, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->setLayer(5);
    auto* canvas = go->AddComponent<ui::Canvas>();
    canvas->setSortingOrder(order);
    ui::RectTransform::Of(go)->Stretch();
    return go;
}

GameObject* MakeEventSystem() {
    GameObject* go = GameObject::Create("EventSystem");
    go->AddComponent<ui::EventSystem>();
    return go;
}

ui::RectTransform* MakeRect(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                            Anchor anchor) {
    GameObject* go = GameObject::Create(name, parent);
    go->setLayer(5);
    auto* rt = ui::RectTransform::Of(go);
    // Anchors decide what size and position are measured against. With a point anchor such as
    // Center, the size is the element's own; with Stretch it is added to the parent's, so {0, 0}
    // fills the parent, as in MakeDimLayer.
    rt->setAnchors(anchor.min, anchor.max);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
}

ui::Image* MakeImage(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                     engine::Color color, std::shared_ptr<render::Sprite> sprite, Anchor anchor) {
    auto* rt = MakeRect(parent, name, pos, size, anchor);
    auto* img = rt->gameObject()->AddComponent<ui::Image>();
    img->setColor(color);
    img->setSprite(std::move(sprite));
    return img;
}

ui::Text* MakeText(engine::Transform* parent, const std::string& name, const std::string& text, int fontSize,
                   Vector2 pos, Vector2 size, engine::Color color, render::TextAnchor align, Anchor anchor) {
    auto* rt = MakeRect(parent, name, pos, size, anchor);
    auto* t = rt->gameObject()->AddComponent<ui::Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setColor(color);
    t->setAlignment(align);
    // Text takes no touches, so a tap on a button's label reaches the button's image behind it.
    t->setRaycastTarget(false);
    return t;
}

ui::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, Vector2 pos,
                       Vector2 size, engine::Color color, std::function<void()> onClick, Anchor anchor,
                       std::shared_ptr<render::Sprite> sprite) {
    if (!sprite) sprite = engine::Resources::Load<render::Sprite>("Sprites/Button");
    ui::Image* bg = MakeImage(parent, name, pos, size, color, std::move(sprite), anchor);
    auto* button = bg->gameObject()->AddComponent<ui::Button>();
    if (!label.empty()) {
        // The font follows the button's height, cut to a whole number: a height of 64 gives 26.88,
        // so 26.
        ui::Text* t = MakeText(&bg->transform(), "Text", label, static_cast<int>(size.y * 0.42f), {0, 0}, size,
                               palette::kText, render::TextAnchor::MiddleCenter);
        t->setBold(true);
    }
    // Calling an empty std::function throws, so an empty one is never added as a listener.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

ui::Image* MakeDimLayer(engine::Transform* parent, const std::string& name) {
    return MakeImage(parent, name, {0, 0}, {0, 0}, engine::Color::white(),
                     engine::Resources::Load<render::Sprite>("Sprites/Dim"), Anchor::Stretch());
}

ui::Image* MakePanelBox(engine::Transform* parent, const std::string& name, const std::string& title, Vector2 size,
                        Vector2 pos, int titleSize) {
    ui::Image* box = MakeImage(parent, name, pos, size, engine::Color::white(),
                               engine::Resources::Load<render::Sprite>("Sprites/Panel"));
    if (!title.empty()) {
        // The title hangs from the box's top edge whatever its height: in a 600 by 400 box it sits
        // at y 145, 55 below the edge at 200, and is 540 wide.
        ui::Text* t = MakeText(&box->transform(), "Title", title, titleSize, {0, size.y / 2 - 55}, {size.x - 60, 64},
                               palette::kDarkText);
        t->setBold(true);
    }
    return box;
}

}  // namespace scenes
