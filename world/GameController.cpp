/*
 * Runs the tap game's round on shared counters: Awake clears the round's values and loads the
 * saved totals, Update writes score and gems to the texts until gameover is set, and LateUpdate
 * then starts the plane's slide once. clonePlatform is a coroutine for others to start, with
 * canCreatePlatform as its gate. Of the two free functions, one eases motions and the other turns
 * a tap into an object name.
 */
#include "world/GameController.h"

#include <algorithm>
#include <limits>

#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

engine::PerEngine<int> GameController::score, GameController::bestScore, GameController::availableGem,
    GameController::collectedGem, GameController::coin, GameController::cash;
engine::PerEngine<bool> GameController::gameover;
engine::PerEngine<int> GameController::platformCreated;
engine::PerEngine<int> GameController::randomBackgroundIndex, GameController::randomPlatfromIndex;

float TemplateSmoothStep(float u) {
    // The clamp lets a caller pass a time that overshoots 1 on its last frame and still end
    // exactly on 1.
    u = std::clamp(u, 0.f, 1.f);
    return u * u * (3 - 2 * u);
}

std::string TemplateTapHit() {
    bool tapped = false;
    engine::Vector3 at;
    for (const input::Touch& t : input::Input::touches()) {
        if (t.phase == input::TouchPhase::Ended) {
            at = {t.position.x, t.position.y, 0};
            tapped = true;
            break;
        }
    }
    // The mouse is read only when no touch ended this frame, so a touch takes precedence.
    if (!tapped && input::Input::GetMouseButtonUp(0)) {
        at = input::Input::mousePosition();
        tapped = true;
    }
    if (!tapped) return "";
    render::Camera* cam = render::Camera::main();
    if (!cam) return "";
    render::Ray ray = cam->ScreenPointToRay(at);
    // Only objects with a 3D body are tap targets (the backdrop has none); each one's drawn
    // bounds stand in for its box: the ray meets the plane of its depth.
    // At one depth, the one drawn on top is hit first.
    std::string best;
    float nearest = std::numeric_limits<float>::infinity();
    int topOrder = 0;
    for (render::SpriteRenderer* r : engine::FindObjectsOfType<render::SpriteRenderer>()) {
        // A ray with no z component never crosses a plane of constant depth, and the distance
        // below divides by that component.
        if (!r->isActiveAndEnabled() || !r->sprite() || ray.direction.z == 0) continue;
        if (!r->gameObject()->GetComponent<physics::Rigidbody>()) continue;
        render::Bounds b = r->bounds();
        float d = (b.center.z - ray.origin.z) / ray.direction.z;
        // Drops planes behind the ray's origin or beyond the best hit so far; at equal distance
        // only a strictly higher sorting order wins. nearest and topOrder change after the bounds
        // test, so an object the ray misses can't hide another.
        if (d < 0 || d > nearest || (d == nearest && r->sortingOrder() <= topOrder)) continue;
        engine::Vector3 p = ray.GetPoint(d);
        // Restores the exact depth, since rounding in GetPoint could put the point just outside
        // the bounds of a flat sprite.
        p.z = b.center.z;
        if (!b.Contains(p)) continue;
        nearest = d;
        topOrder = r->sortingOrder();
        best = r->gameObject()->name();
    }
    return best;
}

void GameController::Awake() {
    engine::Application::setTargetFrameRate(60);
    goFlag = false;
    gameover = false;
    if (engine::GameObject* plane = gameoverPlane.get()) plane->SetActive(false);
    canCreatePlatform = true;
    platformCreated = 0;
    collectedGem = 0;
    coin = 0;
    score = 0;
    bestScore = prefs::PlayerPrefs::GetInt("bestScore");
    availableGem = prefs::SecurePrefs::GetInt("availableGem");
    coin = prefs::SecurePrefs::GetInt("availableCoin");
    cash = prefs::SecurePrefs::GetInt("availableCash");
    randomBackgroundIndex = engine::Random::Range(0, availableBackgrounds);
    randomPlatfromIndex = engine::Random::Range(0, availablePlatforms);
}

void GameController::Update() {
    if (!gameover.get()) {
        if (render::TextMesh* t = scoreText.get()) t->setText(std::to_string(score.get()));
        if (render::TextMesh* t = gemText.get()) t->setText(std::to_string(collectedGem.get()));
    } else if (render::TextMesh* t = scoreText.get()) {
        t->setEnabled(false);
    }
}

void GameController::LateUpdate() {
    if (gameover.get() && !goFlag) {
        // Set before the coroutine starts, so later frames with gameover still true don't start a
        // second slide.
        goFlag = true;
        StartCoroutine(ActivateGameoverPlane());
    }
}

engine::Routine GameController::ActivateGameoverPlane() {
    engine::GameObject* plane = gameoverPlane.get();
    if (!plane) co_return;
    plane->SetActive(true);
    co_await engine::WaitForSeconds(0.5f);
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime() * 1.4f;
        // Fetched again on each pass because the plane may have been destroyed during the wait.
        plane = gameoverPlane.get();
        if (!plane) co_return;
        engine::Vector3 p = plane->transform().position();
        // z runs from -7 to 7 in about 0.71 s (1 / 1.4); at t = 0.5 the smoothstep is 0.5 and z is
        // 0.
        plane->transform().setPosition({p.x, p.y, -7 + 14 * TemplateSmoothStep(t)});
        co_await engine::NextFrame();
    }
}

engine::Routine GameController::clonePlatform() {
    if (!canCreatePlatform) co_return;
    // Closed before the wait, so another call within the next 1.5 s ends at once without a
    // platform.
    canCreatePlatform = false;
    platformCreated.get() += 1;
    const engine::Template& t = engine::Random::value() <= 0.75f ? platform : platformGem;
    engine::GameObject* copy =
        engine::Instantiate(t, {1.5f, 0.5f, -5}, engine::Quaternion::Euler(0, 180, 0));
    if (copy) copy->setName("Platform");
    co_await engine::WaitForSeconds(1.5f);
    canCreatePlatform = true;
}
