// The tap game's game-over screen: shows the score and the best (the score when it beats the
// stored best, before anything is saved) and answers taps on its 3D buttons.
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

class GameoverManager : public engine::Component {
public:
    engine::Ref<render::TextMesh> scoreText, bestScoreText;
    std::shared_ptr<audio::AudioClip> menuTap;
    bool canTap = true;
    float buttonAnimationSpeed = 9;
    std::string hitInfo;  // name of the object the last tap's ray hit

    void Awake() override;
    void LateUpdate() override;

    void saveScore();
    void playSfx(const std::shared_ptr<audio::AudioClip>& _sfx);
    engine::Routine animateButton(engine::Ref<engine::GameObject> _btn);

private:
    void TapCheck();
    engine::Routine After(float seconds, std::string scene);
};

// The button press of the template screens: the x and z scale grow to 1.1 times and back, each
// half eased by smoothstep over 1 / speed seconds; `canTap` is false meanwhile.
engine::Routine TemplateAnimateButton(engine::Ref<engine::GameObject> btn, float speed, bool& canTap,
                                      engine::Ref<engine::Component> owner);
// Puts the clip on the object's audio source and plays it unless that source is playing.
void TemplatePlaySfx(engine::GameObject* go, const std::shared_ptr<audio::AudioClip>& clip);
