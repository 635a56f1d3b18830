// ui::Text: a text drawn in its rect with the DejaVu font, wrapped at the rect's width and
// placed by its alignment. fontSize is in canvas units; it is rasterised at the on-screen size.
#pragma once
#include <string>

#include "platform/render/text_style.h"
#include "platform/ui/graphic.h"

namespace ui {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    const std::string* ShownText() const override { return &text_; }
    void setText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    // 1..300 canvas units; other values are refused (logged).
    void setFontSize(int size);
    render::TextAnchor alignment() const { return alignment_; }
    void setAlignment(render::TextAnchor a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }
    // When false, lines are only broken at newlines.
    bool wrap() const { return wrap_; }
    void setWrap(bool w) { wrap_ = w; }

    void DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) override;

private:
    std::string text_;
    int fontSize_ = 28;
    render::TextAnchor alignment_ = render::TextAnchor::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
};

}  // namespace ui
