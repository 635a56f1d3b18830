// The process-wide mute switch with its button, icon and label ("MuteAudio": 1 = muted).
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/sprite.h"

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class AudioManager : public engine::Component {
public:
    static engine::Instance<AudioManager> Instance;
    static constexpr const char* MuteKey = "MuteAudio";

    engine::Ref<ui::Button> audioButton;
    engine::Ref<ui::Image> statusImage;
    engine::Ref<ui::Text> texts;
    std::shared_ptr<render::Sprite> soundOn, SoundOff;
    bool isMuted = false;

    void Awake() override;
    void ToggleMute();
    bool IsMuted() const { return isMuted; }
    // Takes over another scene's switch (button, icon, label) and shows the state on it.
    void BindSwitch(ui::Button* button, ui::Image* image, ui::Text* label);

private:
    void Apply();
    int listener_ = -1;
};

// Applies the stored mute setting in scenes without the switch.
class CheckAudio : public engine::Component {
public:
    void Awake() override;
};
