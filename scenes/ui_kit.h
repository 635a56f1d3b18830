// Small builders for scene content: cameras, canvases and UI elements laid out in the
// 540x960 reference space (canvas units; origin at the anchor, y up).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"

namespace ui {
class Button;
class Image;
class Text;
class CanvasGroup;
class RectTransform;
}  // namespace ui

namespace scenes {

struct Anchor {
    engine::Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
    static Anchor Center() { return {}; }
    static Anchor Stretch() { return {{0, 0}, {1, 1}}; }
    static Anchor Top() { return {{0.5f, 1}, {0.5f, 1}}; }
    static Anchor Bottom() { return {{0.5f, 0}, {0.5f, 0}}; }
    static Anchor TopLeft() { return {{0, 1}, {0, 1}}; }
    static Anchor TopRight() { return {{1, 1}, {1, 1}}; }
};

// The main camera, tagged "MainCamera", orthographic size `size`.
engine::GameObject* MakeCamera(engine::Color background, float size = 5);
// A screen-space canvas (540x960 reference) drawn at `order`.
engine::GameObject* MakeCanvas(const std::string& name, int order, engine::Transform* parent = nullptr);
engine::GameObject* MakeEventSystem();
// An empty UI element.
ui::RectTransform* MakeRect(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                            engine::Vector2 size, Anchor anchor = Anchor::Center());
ui::Image* MakeImage(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                     engine::Color color, std::shared_ptr<render::Sprite> sprite = nullptr,
                     Anchor anchor = Anchor::Center());
ui::Text* MakeText(engine::Transform* parent, const std::string& name, const std::string& text, int fontSize,
                   engine::Vector2 pos, engine::Vector2 size, engine::Color color,
                   render::TextAnchor align = render::TextAnchor::MiddleCenter, Anchor anchor = Anchor::Center());
// A button with a background image (the drawn "Button" unless `sprite` is given) and a centred
// label; `onClick` may be empty.
ui::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                       engine::Vector2 pos, engine::Vector2 size, engine::Color color,
                       std::function<void()> onClick = {}, Anchor anchor = Anchor::Center(),
                       std::shared_ptr<render::Sprite> sprite = nullptr);

// The panel kit every screen uses: a full-screen dim layer that takes the touches meant for
// what is below, and a drawn, opaque box with a title at its top (dark text on the light box).
ui::Image* MakeDimLayer(engine::Transform* parent, const std::string& name);
ui::Image* MakePanelBox(engine::Transform* parent, const std::string& name, const std::string& title,
                        engine::Vector2 size, engine::Vector2 pos = {0, 0}, int titleSize = 40);

// Colours of the game's interface.
namespace palette {
constexpr engine::Color kNight{0.05f, 0.12f, 0.24f, 1};
constexpr engine::Color kSky{0.55f, 0.80f, 0.95f, 1};
constexpr engine::Color kIce{0.90f, 0.97f, 1.0f, 1};
constexpr engine::Color kButton{0.16f, 0.50f, 0.84f, 1};
constexpr engine::Color kButtonWarm{0.96f, 0.55f, 0.16f, 1};
constexpr engine::Color kPanel{0.08f, 0.20f, 0.36f, 0.94f};
constexpr engine::Color kText{1, 1, 1, 1};
constexpr engine::Color kDarkText{0.07f, 0.16f, 0.30f, 1};
}  // namespace palette

}  // namespace scenes
