// GameObject and Component: the scene graph the game's components live on.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace physics {
class Collider2D;
struct Collision2D;
}  // namespace physics

namespace engine {

class Component;
class Engine;
class Scene;

class GameObject : public Object {
public:
    // Creates an empty active object in the scene being built, or else the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activation wakes never-woken components and raises OnEnable/OnDisable as needed.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // "Root/Child/This".
    std::string path() const;

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same lookups appending to a caller's vector (no allocation per object visited).
    template <class T>
    void AppendComponents(std::vector<T*>& out) const;
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with this name (or "a/b" path from a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    explicit GameObject(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Transform transform_{this};
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    const std::string& name() const { return gameObject_->name(); }
    const std::string& tag() const { return gameObject_->tag(); }
    bool CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an active object.
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    // Lower runs earlier, in every phase (wake, first frame, frame, physics step, late frame).
    virtual int ExecutionOrder() const { return 0; }
    // The text a component shows (UI and world texts), for scene dumps; null for none.
    virtual const std::string* ShownText() const { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing and note that they ran, so the engine stops calling a phase
    // the component does not use (an override must not call them).
    virtual void Update() { unusedPhases_ |= kNoUpdate; }
    virtual void FixedUpdate() { unusedPhases_ |= kNoFixedUpdate; }
    virtual void LateUpdate() { unusedPhases_ |= kNoLateUpdate; }
    static constexpr uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    bool UsesPhase(uint8_t phase) const { return (unusedPhases_ & phase) == 0; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(physics::Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(physics::Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(physics::Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(physics::Collision2D& /*c*/) {}
    virtual void OnCollisionStay2D(physics::Collision2D& /*c*/) {}
    virtual void OnCollisionExit2D(physics::Collision2D& /*c*/) {}

    // Starts a routine now; it runs until its first wait inside this call.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Calls fn after delay seconds (scaled), then every period seconds when period > 0.
    void InvokeRepeating(std::function<void()> fn, float delay, float period);
    void Invoke(std::function<void()> fn, float delay) { InvokeRepeating(std::move(fn), delay, 0); }
    void CancelInvoke();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable raised and not yet balanced by OnDisable
    uint8_t unusedPhases_ = 0;    // kNo* bits of the per-frame phases this class leaves empty
    uint64_t seq_ = 0;
    int order_ = 0;
};

// Component lookup helpers. A final class is matched by its exact type, without the cost of a
// dynamic_cast (which walks the class hierarchy and compares type names).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
}
template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyRequested())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}
template <class T>
void GameObject::AppendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->destroyRequested())
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
        if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    AppendComponents(out);
    for (Transform* ch : transform_.children()) ch->gameObject()->AppendComponentsInChildren(out, includeInactive);
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}
template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

// Destroys at the end of the frame (or after delay seconds, scaled).
void Destroy(GameObject* go, float delaySeconds = 0);
void Destroy(Component* c);
// Moves the object's root to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
