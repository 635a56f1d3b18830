// The tap game's menu: the stored best score, and 3D buttons to play ("Game") or quit.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace audio {
class AudioClip;
}
namespace render {
class TextMesh;
}

class MenuManager : public engine::Component {
public:
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    std::shared_ptr<audio::AudioClip> tapSfx;
    engine::Ref<render::TextMesh> bestScore;
    std::string hitInfo;

    void Awake() override;
    void Update() override;

    void playSfx(const std::shared_ptr<audio::AudioClip>& _clip);
    engine::Routine animateButton(engine::Ref<engine::GameObject> _btn);

private:
    engine::Routine After(float seconds, bool quit);
};
