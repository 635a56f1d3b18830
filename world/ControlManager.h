// The in-run screen: the one-screen layout of single-player and online runs, the pause panel
// with the current and best score, resuming, and the confirmation before leaving for the menu.
// Pausing stops neither time nor physics: only the input and scoring gated by isPlaying stop.
#pragma once
#include "platform/engine/engine.h"

namespace render {
class Camera;
}
namespace ui {
class Text;
}

class ControlManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> bt1p, bt2p;  // two-player jump buttons
    engine::Ref<engine::GameObject> canvasInGame, cam2p, separator;
    engine::Ref<engine::GameObject> mainCanvas;   // the main in-run canvas (its top panel)
    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<ui::Text> txtCurrentScore, txtBestScore;
    engine::Ref<render::Camera> mainCamera;

    // Orthographic size of the full-screen camera of single-player and online runs.
    static constexpr float kSingleCameraSize = 9.99f;

    void Start() override;
    void Pause();
    void Resume();
    // Asks "Your score will not save, are you sure?"; yes leaves the run for the menu.
    void BackToMenu();
};
