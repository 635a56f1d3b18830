/*
 * Creates two penguins and then the objects that act on both: the accessories, the jump control
 * and the rope. The penguins come first because the other three are wired with pointers to their
 * parts, and the returned struct lets the scene connect its camera and buttons.
 */
#include "scenes/penguin_pair.h"

#include "frontend/Accs.h"
#include "platform/render/sprite_renderer.h"
#include "platform/physics/rigidbody2d.h"
#include "scenes/penguin_kit.h"
#include "world/ControlPointer.h"
#include "world/HookBelt.h"
#include "world/PenguinTuning.h"
#include "world/PlayerControl.h"
#include "world/RopeController.h"

namespace scenes {

using engine::GameObject;

PenguinPair BuildPenguinPair(engine::Vector2 blueFeet, engine::Vector2 redFeet) {
    engine::Engine& eng = engine::Engine::Current();
    // Must come before the GetTemplate calls below, which look these templates up by name.
    RegisterPenguinKitTemplates(eng);
    PenguinPair pair;
    // One configuration object is shared by both penguins and the control, so a change made
    // through one holder is seen by the others.
    std::shared_ptr<Conf> conf = TunedConf();
    PenguinLooks blueLooks, redLooks;
    // The blue penguin draws in front of the red one.
    pair.blue = MakeSkinnedPenguin("B", blueFeet.x, blueFeet.y, conf, 20, &blueLooks);
    pair.red = MakeSkinnedPenguin("R", redFeet.x, redFeet.y, conf, 10, &redLooks);
    // A belt child gets a HookBelt if it has none yet; a body without that child is skipped.
    for (GameObject* p : {pair.blue, pair.red})
        if (engine::Transform* belt = p->transform().Find("HookBelt"))
            if (!belt->gameObject()->GetComponent<HookBelt>()) belt->gameObject()->AddComponent<HookBelt>();

    auto* accs = GameObject::Create("Accs")->AddComponent<Accs>();
    accs->BlueHatSlot = blueLooks.hat;
    accs->BlueGlassesSlot = blueLooks.glasses;
    accs->RedHatSlot = redLooks.hat;
    accs->RedGlassesSlot = redLooks.glasses;

    GameObject* control = GameObject::Create("PlayerControl");
    auto* pointer = control->AddComponent<ControlPointer>();
    pointer->pointerPrefab = eng.GetTemplate("PenguinKit/AimMarker");
    pointer->trajectoryDotPrefab = eng.GetTemplate("PenguinKit/TrajectoryDot");
    pair.control = control->AddComponent<PlayerControl>();
    pair.control->config = conf;
    pair.control->b = pair.blue;
    pair.control->r = pair.red;
    pair.control->jump_x = Tuning().jump_x;
    pair.control->jump_y = Tuning().jump_y;
    pair.control->smoke = eng.GetTemplate("PenguinKit/Smoke");

    GameObject* ropeObject = GameObject::Create("Rope");
    pair.rope = ropeObject->AddComponent<RopeController>();
    // The rope takes the two rigid bodies, so both penguins have to be built by now.
    pair.rope->player1Rigidbody = pair.blue->GetComponent<physics::Rigidbody2D>();
    pair.rope->player2Rigidbody = pair.red->GetComponent<physics::Rigidbody2D>();
    pair.rope->ropeColor = {0.45f, 0.33f, 0.22f, 1};
    pair.rope->ropeWidth = 0.07f;
    return pair;
}

}  // namespace scenes
