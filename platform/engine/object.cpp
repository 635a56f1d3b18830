/*
 * Implements object identity, activation, lookup and component attachment, and hands scheduling
 * and lifetime work to the current Engine. A new GameObject passes into the engine's ownership,
 * while its components belong to the object itself. State changes are written here first and then
 * reported to the engine, which needs the new values in place. Name and tag searches walk the
 * loaded scenes from their roots, depth first, and skip inactive branches.
 */
#include "platform/engine/object.h"

#include <atomic>

#include "platform/engine/engine.h"

namespace engine {

namespace {
// Incremented before use, so the first id is 1. Being atomic, it gives objects created on
// different threads different ids.
std::atomic<uint64_t> gObjectIds{0};
}

Object::Object() : token_(std::make_shared<ObjectToken>()), id_(++gObjectIds) { token_->object = this; }

// The token is shared, so it can outlive the object; clearing it lets remaining holders see that
// the object is gone.
Object::~Object() {
    token_->alive = false;
    token_->object = nullptr;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
// Defined where Component is complete, as destroying components_ requires.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    // The constructor is private, so make_unique cannot call it. The raw pointer is taken before
    // ownership moves to the engine.
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    e.RegisterObject(std::move(go), parent);
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes, since the engine receives it as the previous state.
    // Under an inactive parent it is false, and it stays false after the switch.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    Engine::Current().OnActivationChanged(this, was);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back-pointer and the list entry must be in place before the engine is told, so that
    // anything it triggers can reach the object.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine::Current().OnComponentAttached(raw);
    return raw;
}

static GameObject* FindInSubtree(GameObject* go, std::string_view name) {
    // Cuts off the whole branch, so an active child of an inactive parent is not found.
    if (!go->activeSelf() || go->destroyRequested()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* c : go->transform().children())
        if (GameObject* f = FindInSubtree(c->gameObject(), name)) return f;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine& e = Engine::Current();
    size_t slash = nameOrPath.find('/');
    for (Scene* s : e.loadedScenes()) {
        for (GameObject* root : s->roots()) {
            if (slash == std::string_view::npos) {
                if (GameObject* f = FindInSubtree(root, nameOrPath)) return f;
            } else if (root->activeSelf() && root->name() == nameOrPath.substr(0, slash)) {
                // "A/B/C" matches a root named A and looks up "B/C" below it. If that fails, the
                // search goes on to later roots, which may share the name.
                if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1)))
                    if (t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        }
    }
    return nullptr;
}

// With firstOnly set, out must start empty, because any entry in it ends the walk after the first
// child.
static void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!go->activeSelf() || go->destroyRequested()) return;
    if (go->CompareTag(tag)) {
        out.push_back(go);
        if (firstOnly) return;
    }
    for (Transform* c : go->transform().children()) {
        CollectTagged(c->gameObject(), tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().loadedScenes())
        for (GameObject* root : s->roots()) {
            CollectTagged(root, tag, out, true);
            if (!out.empty()) return out.front();
        }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().loadedScenes())
        for (GameObject* root : s->roots()) CollectTagged(root, tag, out, false);
    return out;
}

Component::~Component() = default;

void Component::setEnabled(bool e) {
    // Setting the same value again does not notify the engine.
    if (enabled_ == e) return;
    enabled_ = e;
    Engine::Current().OnComponentEnabledChanged(this);
}

// The component is passed along as owner, which lets StopAllCoroutines find its routines; stopping
// a single one needs just its id.
RoutineId Component::StartCoroutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { Engine::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { Engine::Current().StopRoutinesOf(this); }
void Component::InvokeRepeating(std::function<void()> fn, float delay, float period) {
    Engine::Current().Invoke(this, std::move(fn), delay, period);
}
void Component::CancelInvoke() { Engine::Current().CancelInvokes(this); }

// Null is ignored, as in the other free functions below.
void Destroy(GameObject* go, float delaySeconds) {
    if (go) Engine::Current().Destroy(go, delaySeconds);
}
void Destroy(Component* c) {
    if (c) Engine::Current().Destroy(c);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go) Engine::Current().MarkDontDestroyOnLoad(go);
}

}  // namespace engine
