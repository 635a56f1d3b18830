// TextMesh: text placed in the world (labels over objects). One raster pixel of the font is
// characterSize / 10 world units, so fontSize 100 with characterSize 0.05 stands 0.5 units tall.
#pragma once
#include <string>

#include "platform/engine/math.h"
#include "platform/render/drawable.h"
#include "platform/render/text_style.h"

namespace render {

class TextMesh : public Drawable {
public:
    const std::string& text() const { return text_; }
    const std::string* ShownText() const override { return &text_; }
    void setText(std::string t) { text_ = std::move(t); }
    // Raster size of the font in pixels (1..512).
    int fontSize() const { return fontSize_; }
    void setFontSize(int px);
    // World scale of the text (see above); must be positive.
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float s);
    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    // Which point of the text block sits at the object's position.
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a) { anchor_ = a; }
    TextLineAlign alignment() const { return alignment_; }
    void setAlignment(TextLineAlign a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }

    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    std::string text_;
    int fontSize_ = 32;
    float characterSize_ = 1;
    engine::Color color_ = engine::Color::white();
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextLineAlign alignment_ = TextLineAlign::Left;
    bool bold_ = false;
};

}  // namespace render
