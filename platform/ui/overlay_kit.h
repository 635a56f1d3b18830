// Two small builders for the screens that the platform's stand-ins draw over the game (the
// advert overlay, the store dialog, the game services' screens): a UI rect and a centred label.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace ui {

class RectTransform;
class Text;

// A UI-layer object under `parent`, `size` pixels, centred `pos` pixels from its anchor.
RectTransform* OverlayRect(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size);
// Centred text that lets touches through, `size` points high, in a box of `box` pixels.
Text* OverlayLabel(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                   engine::Vector2 pos, engine::Vector2 box, engine::Color color, bool bold = false);

}  // namespace ui
