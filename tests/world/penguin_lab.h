// A headless lab for the penguins: a run scene with ice floes over water, the blue and the red
// penguin, the controller with its aim display, a camera, sound effects and a run owner that is
// playing. Tests change the layout fields, call Build(), inject input and step fixed frames.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assets/sounds.h"
#include "core/GameControl.h"
#include "core/Sfx.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tweens.h"
#include "world/Climber.h"
#include "world/ControlPointer.h"
#include "world/PenguinBody.h"
#include "world/PenguinTuning.h"
#include "world/Platform.h"
#include "world/PlayerControl.h"

namespace penguin_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class PenguinLab : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    PenguinLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.emplace_back(level, m); });
    }

    // --- layout, read by Build() ---
    std::string sceneName = "Lab";
    std::vector<float> floeX{0, 4, 8};   // floe centres (m)
    std::vector<float> floeGlide;        // glide length (m) of floe i, 0 or absent: fixed
    float floeY = -1.0f;                 // standing surface (m); the water line is Conf.groundLevel (-1.5)
    float floeWidth = 3;
    Vector2 blueAt{0, 0}, redAt{4, 0};   // y 0 = standing on its floe
    bool withRunOwner = true;
    bool playing = true;
    bool twoPlayer = false;
    engine::Template pointerTemplate;  // the aim marker's template (none by default)
    std::shared_ptr<Conf> conf = TunedConf();

    // --- what Build() made ---
    GameControl* gc = nullptr;
    Sfx* sfx = nullptr;
    PlayerControl* pc = nullptr;
    ControlPointer* cp = nullptr;
    GameObject* camera = nullptr;
    GameObject *blue = nullptr, *red = nullptr;
    Climber *clBlue = nullptr, *clRed = nullptr;
    physics::Rigidbody2D *rbBlue = nullptr, *rbRed = nullptr;
    std::vector<GameObject*> floes;

    float StandY(float floeSurface) const { return floeSurface + 0.45f; }

    void Build() {
        eng.RegisterScene(sceneName, [this] { BuildScene(); });
        eng.LoadSceneNow(sceneName);
        eng.Step(kFrame);
    }

    void BuildScene() {
        camera = GameObject::Create("Main Camera");
        camera->setTag("MainCamera");
        camera->AddComponent<render::Camera>()->setOrthographicSize(6);
        camera->transform().setPosition({0, 0, -10});

        GameObject* s = GameObject::Create("Sfx");
        s->AddComponent<audio::AudioSource>();
        sfx = s->AddComponent<Sfx>();
        for (auto& c : assets::BuildSoundClips()) sfx->clips.push_back(c);

        if (withRunOwner) {
            // The run owner wakes only on an active object; kept inactive it never redirects to boot.
            GameObject* holder = GameObject::Create("GameControl");
            holder->SetActive(false);
            gc = holder->AddComponent<GameControl>();
            GameControl::inst = gc;
            gc->isPlaying = playing;
            gc->isTwoPlayer = twoPlayer;
        }

        for (size_t i = 0; i < floeX.size(); ++i) {
            floes.push_back(BuildStaticFloe("Floe" + std::to_string(i), {floeX[i], floeY, 0}, floeWidth));
            if (i < floeGlide.size() && floeGlide[i] > 0) {
                floes.back()->AddComponent<physics::Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
                floes.back()->AddComponent<Platform>()->moveRange = floeGlide[i];
            }
        }

        blue = BuildPenguinBody("B", {blueAt.x, blueAt.y == 0 ? StandY(floeY) : blueAt.y, 0}, conf);
        red = BuildPenguinBody("R", {redAt.x, redAt.y == 0 ? StandY(floeY) : redAt.y, 0}, conf);
        for (GameObject* p : {blue, red})
            for (const char* part : {"Body", "Triangle"}) {
                auto* sr = GameObject::Create(part, &p->transform())->AddComponent<render::SpriteRenderer>();
                sr->setColor({0.9f, 0.9f, 1, 1});
            }
        clBlue = blue->GetComponent<Climber>();
        clRed = red->GetComponent<Climber>();
        rbBlue = blue->GetComponent<physics::Rigidbody2D>();
        rbRed = red->GetComponent<physics::Rigidbody2D>();

        GameObject* control = GameObject::Create("PlayerControl");
        cp = control->AddComponent<ControlPointer>();
        cp->pointerPrefab = pointerTemplate;
        pc = control->AddComponent<PlayerControl>();
        pc->config = conf;
        pc->b = blue;
        pc->r = red;
        pc->jump_x = Tuning().jump_x;
        pc->jump_y = Tuning().jump_y;
    }

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) eng.Step(dt);
    }
    void Seconds(double s, double dt = kFrame) { Frames(static_cast<int>(s / dt + 0.5), dt); }

    // Pointer 0 pressed / released at a screen point (pixels, origin bottom-left), applied next frame.
    void Press(Vector2 at = {270, 300}) { input::Input::Current().QueueEvent(input::InputEvent::PointerDown(at)); }
    void Release(Vector2 at = {270, 300}) { input::Input::Current().QueueEvent(input::InputEvent::PointerUp(at)); }

    // Names of the clips played since the start (Sfx plays one-shots on its source).
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        if (auto* m = eng.FindService<audio::Mixer>())
            for (const auto& rec : m->history()) out.push_back(rec.clip);
        return out;
    }
    std::string ClipName(int i) const { return sfx->clips[static_cast<size_t>(i)]->name; }
    int CountPlayed(int clip) const {
        auto p = Played();
        return static_cast<int>(std::count(p.begin(), p.end(), ClipName(clip)));
    }

    bool Logged(const std::string& line) const {
        for (const auto& l : logs)
            if (l.second == line) return true;
        return false;
    }
    int CountLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : logs) n += l.second == line;
        return n;
    }

    engine::Engine eng;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace penguin_test
