/*
 * Advances objects, components and scenes one frame per Step, and resumes coroutines and tasks at
 * fixed points inside that frame. New components pass through a pending list into one sorted list,
 * which the Start, Update and pause loops walk. Queued destruction and scene loads wait for the
 * frame's end, and dead objects sit in a graveyard until the raw pointers to them are swept. Work
 * posted from other threads enters through a locked queue drained near the frame's start. Code
 * that calls Engine::Current needs a live Scope on its thread.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <typeinfo>

namespace engine {

namespace {
// One slot per thread, set and restored by Engine::Scope. A worker thread has its own null slot,
// so Engine::Current aborts there unless that thread opens a Scope too.
thread_local Engine* tlsCurrent = nullptr;

std::string TypeName(const Component* c) {
    std::string n = typeid(*c).name();
    return n;
}
}  // namespace

// The record owns the coroutine frame behind h, which must be destroyed exactly once, by
// ResumeOne, KillRoutine or the engine's destructor. waitFrame holds the frame number of the last
// resume, so that ResumeRoutines does not run a time or frame wait twice in one frame.
struct Engine::RoutineRec {
    RoutineId id;
    Ref<Component> owner;
    Routine::Handle h;
    bool done = false;
    int64_t waitFrame = 0;
};

Engine& Engine::Current() {
    if (!tlsCurrent) {
        std::cerr << "[error] no current engine on this thread\n";
        std::abort();
    }
    return *tlsCurrent;
}
Engine* Engine::CurrentOrNull() { return tlsCurrent; }

// The earlier engine is remembered, so scopes nest: LoadSceneNow called from inside Step restores
// the same engine on return instead of clearing it.
Engine::Scope::Scope(Engine& e) : previous(tlsCurrent) { tlsCurrent = &e; }
Engine::Scope::~Scope() { tlsCurrent = previous; }

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    if (!config_.resources) config_.resources = std::make_shared<ResourceRegistry>();
    if (config_.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "snowvault-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters in the buffer with the name it created.
        // ownsDataDir_ is set on success alone, so the destructor deletes a folder made here and
        // leaves one supplied by the caller in place.
        if (char* made = mkdtemp(tmpl.data())) {
            config_.dataDir = made;
            ownsDataDir_ = true;
        }
    } else {
        std::error_code ec;
        std::filesystem::create_directories(config_.dataDir, ec);
        if (ec) std::cerr << "[error] cannot create the data folder " << config_.dataDir << ": " << ec.message() << "\n";
    }
    // This scene is kept outside scenes_, which is why a Single load, which walks scenes_, leaves
    // its objects alive. loadedScenes appends it separately.
    dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    dontDestroy_->loaded_ = true;
    mailbox_->engine_ = this;
}

Engine::~Engine() {
    // OnDestroy callbacks and service destructors run below and may call Engine::Current, so this
    // engine has to be current for the whole teardown.
    Scope scope(*this);
    // Objects go first (their OnDestroy may still reach services), then services, then slots.
    std::vector<GameObject*> roots;
    // The roots are gathered before the first one is destroyed, so the destruction cannot disturb
    // the lists being walked.
    for (Scene* s : loadedScenes())
        for (GameObject* r : s->roots()) roots.push_back(r);
    for (GameObject* r : roots) DestroyNow(r);
    graveyard_.clear();
    graveyardComponents_.clear();
    for (auto& r : routines_)
        if (r->h) r->h.destroy();
    routines_.clear();
    // Suspended tasks go while the services they use still exist; the queues only refer to them.
    DestroyTaskFrames();
    hooks_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
    slots_.clear();
    DestroyTaskFrames();  // any a service started while it went
    {
        // From here on RegisterTaskFrame refuses new frames, since nothing later in the destructor
        // would destroy them.
        std::lock_guard<std::mutex> l(taskMutex_);
        closed_ = true;
    }
    {
        // Taking the mailbox's mutex waits for a Post that is already inside the engine. A later
        // Post finds a null engine_ and returns false, even though the mailbox itself may outlive
        // the engine through shared pointers.
        std::lock_guard<std::mutex> l(mailbox_->mutex_);
        mailbox_->engine_ = nullptr;  // completions arriving from now on are dropped
    }
    {
        std::lock_guard<std::mutex> l(postMutex_);
        posts_.clear();
    }
    scenes_.clear();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(config_.dataDir, ec);
    }
}

// ---------------------------------------------------------------- frame

template <class F>
void Engine::Safely(Component* c, F&& fn) {
    // Exceptions from callbacks end here as a log entry, so one failing component or hook does not
    // keep the rest of the frame from running. c may be null for work that belongs to no
    // component.
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string(c ? TypeName(c) : "engine") + ": " + e.what());
    } catch (...) {
        LogError(std::string(c ? TypeName(c) : "engine") + ": unknown exception");
    }
}

// The order of the phases is a contract: posts and new components come first, then fixed steps,
// Update, invokes, routines, LateUpdate and rendering. Destruction comes after end-of-frame
// routines, so objects destroyed during the frame keep their memory until it is over, and loads
// come last.
void Engine::Step(double dt) {
    Scope scope(*this);
    // A NaN, infinite or negative dt becomes a zero-length frame; hooks and updates still run and
    // frameCount still rises.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    TimeState& t = time_;
    float real = static_cast<float>(dt);
    t.unscaledDeltaTime = real;
    t.unscaledTime += dt;
    // The cap and the scale touch the scaled clock alone. With maximumDeltaTime 0.1 and timeScale
    // 2, a dt of 0.5 gives a deltaTime of 0.2 while unscaledTime grows by the full 0.5.
    float clamped = std::min(real, t.maximumDeltaTime);
    t.deltaTime = clamped * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    RunHooks(HookPhase::BeginFrame);
    DrainPosts();
    MergePending();
    StartPending();

    // Leftover time carries over between frames. With a fixedDeltaTime of 0.02, a frame of 0.05
    // runs two steps and leaves 0.01, so a following frame of 0.01 runs one more.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    float frameDelta = t.deltaTime;
    // The small slack lets a sum that rounding left just under a full step still count as one. The
    // limit of sixteen bounds the work a single long frame can cause.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime && steps < 16) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        // During a step deltaTime reads as the fixed step, so shared code can use it in both kinds
        // of update. It must be put back before the next phase, or Update would see the wrong
        // length.
        t.deltaTime = t.fixedDeltaTime;
        ForEachBehaviour(&Component::FixedUpdate, Component::kNoFixedUpdate);
        RunHooks(HookPhase::PhysicsStep);
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        ++steps;
    }
    // At the limit the remaining backlog is dropped; carrying it over would make each slow frame
    // burden the next one.
    if (steps == 16) t.fixedAccumulator = 0;

    ForEachBehaviour(&Component::Update, Component::kNoUpdate);
    RunInvokes();
    ResumeRoutines(false);
    ForEachBehaviour(&Component::LateUpdate, Component::kNoLateUpdate);
    RunHooks(HookPhase::LateFrame);
    RunHooks(HookPhase::Render);
    ResumeRoutines(true);
    RunHooks(HookPhase::EndFrame);
    ProcessDestroys();
    ProcessLoads();
}

void Engine::RunHooks(HookPhase phase) {
    // The functions are copied out first because a hook may add or remove hooks, which changes
    // hooks_. As a result, a hook removed by an earlier one of the same phase still runs this
    // time.
    std::vector<std::function<void()>> fns;
    for (auto& h : hooks_)
        if (h.phase == phase) fns.push_back(h.fn);
    for (auto& f : fns) Safely(nullptr, f);
}

int Engine::AddHook(HookPhase phase, std::function<void()> fn, int order) {
    HookRec rec{++hookSeq_, phase, order, std::move(fn)};
    // upper_bound inserts after the entries of equal order, so hooks with the same order run in
    // the sequence they were added.
    auto it = std::upper_bound(hooks_.begin(), hooks_.end(), rec, [](const HookRec& a, const HookRec& b) {
        return a.order < b.order;
    });
    hooks_.insert(it, std::move(rec));
    return hookSeq_;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const HookRec& h) { return h.id == id; }),
                 hooks_.end());
}

// Components wait in pending_ so that attaching one during an update loop does not reorder the
// list being walked. Those already dead are left out. The sort is by execution order, then by
// attachment sequence, which makes the order of updates deterministic.
void Engine::MergePending() {
    if (pending_.empty()) return;
    for (Component* c : pending_)
        if (c->token()->alive) behaviours_.push_back(c);
    pending_.clear();
    std::stable_sort(behaviours_.begin(), behaviours_.end(), [](const Component* a, const Component* b) {
        if (a->order_ != b->order_) return a->order_ < b->order_;
        return a->seq_ < b->seq_;
    });
}

void Engine::StartPending() {
    // The count is taken once, so components appended while Start methods run are not visited in
    // this pass.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        // A component that is inactive or disabled now stays unstarted and is looked at again each
        // frame, so its Start runs in the first frame that finds it enabled.
        if (!c || c->started_ || !c->awoken_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is logged and not repeated.
        c->started_ = true;
        Safely(c, [c] { c->Start(); });
    }
}

void Engine::ForEachBehaviour(void (Component::*fn)(), uint8_t phase) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        // The conditions are tested right before each call, because an earlier component in the
        // same loop may have disabled this one or requested its destruction. started_ guarantees
        // that Start came before the first update.
        if (!c || !c->UsesPhase(phase) || !c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        Safely(c, [c, fn] { (c->*fn)(); });
    }
}

// ---------------------------------------------------------------- objects

Scene* Engine::sceneForNewObjects() {
    // Objects created by a scene builder belong to the scene being built, even while another one
    // is active. With neither present, a fresh scene is made and becomes the active one.
    if (building_) return building_;
    if (active_) return active_;
    auto s = std::make_unique<Scene>("Untitled", ++sceneHandleSeq_);
    s->loaded_ = true;
    active_ = s.get();
    scenes_.push_back(std::move(s));
    return active_;
}

void Engine::RegisterObject(std::unique_ptr<GameObject> go, Transform* parent) {
    GameObject* raw = go.get();
    // A child takes its parent's scene and is listed under the parent, while roots_ holds
    // parentless objects. Ownership goes to objects_ in both cases; the scene and transform lists
    // keep raw pointers.
    if (parent) {
        raw->scene_ = parent->gameObject()->scene();
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        raw->scene_ = sceneForNewObjects();
        raw->scene_->roots_.push_back(raw);
    }
    objects_.emplace(raw->instanceId(), std::move(go));
}

void Engine::OnComponentAttached(Component* c) {
    c->seq_ = ++componentSeq_;
    c->order_ = c->ExecutionOrder();
    pending_.push_back(c);
    // Inside a build the component waits in toWake_, so Awake sees the finished hierarchy. Outside
    // one, Awake and OnEnable run before this call returns, provided the object is active. Start
    // comes later, from StartPending.
    if (buildDepth_ > 0) {
        toWake_.emplace_back(c);
    } else if (c->gameObject()->activeInHierarchy()) {
        WakeComponent(c);
        EnableComponent(c);
    }
}

void Engine::WakeComponent(Component* c) {
    if (c->awoken_ || !c->token()->alive) return;
    // Marked before the call, so Awake runs at most once even if it throws or causes the component
    // to be woken again.
    c->awoken_ = true;
    Safely(c, [c] { c->Awake(); });
}

void Engine::EnableComponent(Component* c) {
    // enabledCalled_ pairs the callbacks: OnEnable cannot run twice without an OnDisable between,
    // and DisableComponent does nothing for a component that never had OnEnable.
    if (!c->token()->alive || !c->awoken_ || c->enabledCalled_ || !c->enabled_ || c->destroyRequested()) return;
    if (!c->gameObject()->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    Safely(c, [c] { c->OnEnable(); });
}

void Engine::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Safely(c, [c] { c->OnDisable(); });
}

void Engine::WakeBatch(std::vector<Ref<Component>>& batch) {
    // Lower execution order wakes first, and the stable sort keeps attachment order among equals.
    // References that have died sort to the end, which keeps the comparison consistent for the
    // sort.
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        Component* x = a.get();
        Component* y = b.get();
        if (!x || !y) return x != nullptr && y == nullptr;
        return x->order_ < y->order_;
    });
    for (auto& r : batch) {
        // Resolved again for each entry because an Awake earlier in the batch may have destroyed
        // this component or deactivated its object.
        Component* c = r.get();
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        WakeComponent(c);
        EnableComponent(c);
    }
}

GameObject* Engine::BuildBatch(const std::function<GameObject*()>& fn) {
    // Builds nest, and the outermost one does the waking. An Instantiate inside a scene builder
    // goes from depth 1 to 2 and back to 1, so its components wait until the scene's own build
    // reaches 0.
    ++buildDepth_;
    GameObject* root = nullptr;
    try {
        root = fn();
    } catch (const std::exception& e) {
        // A builder that throws a standard exception yields null, but the components it had
        // already attached stay in toWake_ and are woken with the batch.
        LogError(std::string("building objects failed: ") + e.what());
    }
    if (--buildDepth_ == 0) {
        // Moved out before waking, because an Awake may start another build that fills toWake_
        // again.
        auto batch = std::move(toWake_);
        toWake_.clear();
        WakeBatch(batch);
    }
    return root;
}

void Engine::OnActivationChanged(GameObject* go, bool wasActive) {
    bool now = go->activeInHierarchy();
    // Setting an object active under an inactive parent changes nothing in the hierarchy, so no
    // callbacks follow.
    if (now == wasActive) return;
    std::vector<GameObject*> stack{go};
    std::vector<Component*> comps;
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) comps.push_back(c.get());
        // A child that is switched off by itself was inactive before and remains so, and its whole
        // subtree is skipped.
        for (Transform* ch : g->transform_.children())
            if (ch->gameObject()->activeSelf_) stack.push_back(ch->gameObject());
    }
    // Held as Ref because the callbacks below may destroy components collected here; a dead one
    // then resolves to null.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    if (now) {
        if (buildDepth_ > 0) return;  // the batch wakes them
        // Two passes: every component that can be woken has had Awake before the first OnEnable,
        // so an OnEnable may rely on its siblings and children being awake.
        for (auto& r : refs)
            if (Component* c = r.get()) WakeComponent(c);
        for (auto& r : refs)
            if (Component* c = r.get()) EnableComponent(c);
    } else {
        for (auto& r : refs) {
            Component* c = r.get();
            if (!c) continue;
            DisableComponent(c);
            // Deactivating an object ends its routines for good; activating it again does not
            // bring them back. Disabling just the component, through OnComponentEnabledChanged,
            // leaves its routines running.
            StopRoutinesOf(c);
        }
    }
}

void Engine::OnComponentEnabledChanged(Component* c) {
    if (c->enabled_) EnableComponent(c);
    else DisableComponent(c);
}

void Engine::Destroy(GameObject* go, float delaySeconds) {
    if (!go || !go->token()->alive) return;
    // A positive finite delay counts on the scaled clock: requested at time 10 with 2.5 seconds,
    // the object is due at 12.5, and a timeScale of 0 holds it back. It is not marked as going
    // away until then.
    if (delaySeconds > 0 && std::isfinite(delaySeconds)) {
        delayedDestroys_.push_back({Ref<GameObject>(go), time_.time + delaySeconds});
        return;
    }
    if (go->destroyRequested_) return;
    // The whole subtree reads as going away at once: no Start or Update runs on it any more.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyRequested_ = true;
        for (auto& c : g->components_) c->destroyRequested_ = true;
        for (Transform* ch : g->transform_.children()) stack.push_back(ch->gameObject());
    }
    destroyQueue_.emplace_back(go);
}

void Engine::Destroy(Component* c) {
    if (!c || !c->token()->alive || c->destroyRequested_) return;
    // The mark stops further updates at once, and also turns a second request into a no-op.
    // OnDisable and OnDestroy follow in ProcessDestroys.
    c->destroyRequested_ = true;
    componentDestroyQueue_.emplace_back(c);
}

// The token stays alive until the callbacks are done, so references to the component still resolve
// inside OnDisable and OnDestroy. A component that never woke gets no OnDestroy.
void Engine::DestroyComponentNow(Component* c) {
    DisableComponent(c);
    if (c->awoken_) Safely(c, [c] { c->OnDestroy(); });
    StopRoutinesOf(c);
    c->token()->alive = false;
    GameObject* go = c->gameObject();
    for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
        if (it->get() == c) {
            // The object moves to the graveyard instead of being freed, because behaviours_ or
            // pending_ may still hold its raw pointer. FreeGraveyard clears those first.
            graveyardComponents_.push_back(std::move(*it));
            go->components_.erase(it);
            break;
        }
    }
}

// Works in passes over the whole subtree: all OnDisable calls, then all OnDestroy calls, and after
// those the tokens die. Callbacks can therefore still reach the other components being destroyed
// with them, whichever comes first.
void Engine::DestroyNow(GameObject* go) {
    if (!go || !go->token()->alive) return;
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        all.push_back(g);
        for (Transform* ch : g->transform_.children()) stack.push_back(ch->gameObject());
    }
    std::vector<Ref<Component>> comps;
    for (GameObject* g : all)
        for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get()) DisableComponent(c);
    for (auto& r : comps)
        if (Component* c = r.get()) {
            c->destroyRequested_ = true;
            if (c->awoken_) Safely(c, [c] { c->OnDestroy(); });
        }
    for (auto& r : comps)
        if (Component* c = r.get()) {
            StopRoutinesOf(c);
            c->token()->alive = false;
        }
    go->transform_.DetachFromParent();
    for (GameObject* g : all) {
        g->token()->alive = false;
        auto it = objects_.find(g->instanceId());
        if (it != objects_.end()) {
            // Removing the entry from objects_ ends lookup by id, while the graveyard keeps the
            // memory valid for raw pointers still in the lists.
            graveyard_.push_back(std::move(it->second));
            objects_.erase(it);
        }
    }
}

void Engine::ProcessDestroys() {
    double now = time_.time;
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        // The target was destroyed some other way before its time came, so the entry is just
        // dropped.
        if (!it->go) {
            it = delayedDestroys_.erase(it);
        } else if (it->at <= now) {
            Destroy(it->go.get(), 0);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy callbacks may request more destruction, so the queues are emptied in rounds. The
    // limit of 64 keeps callbacks that always request more from blocking the frame; what remains
    // waits for the next call.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (GameObject* g = r.get()) DestroyNow(g);
    }
    FreeGraveyard();
}

void Engine::FreeGraveyard() {
    if (graveyard_.empty() && graveyardComponents_.empty()) return;
    // The test reads the component's token, so both lists have to be swept before the graveyards
    // are cleared. In the reverse order it would read freed memory.
    auto dead = [](Component* c) { return c && !c->token()->alive; };
    std::replace_if(behaviours_.begin(), behaviours_.end(), dead, nullptr);
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
    graveyard_.clear();
    graveyardComponents_.clear();
}

void Engine::MarkDontDestroyOnLoad(GameObject* go) {
    // Asking for a child moves the whole tree from its root, since a tree belongs to a single
    // scene. Each object's scene_ is updated along with the root lists.
    GameObject* root = go->transform().root()->gameObject();
    if (root->scene_ == dontDestroy_.get()) return;
    if (Scene* s = root->scene_) s->roots_.erase(std::remove(s->roots_.begin(), s->roots_.end(), root), s->roots_.end());
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = dontDestroy_.get();
        for (Transform* ch : g->transform_.children()) stack.push_back(ch->gameObject());
    }
    dontDestroy_->roots_.push_back(root);
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    for (Scene* s : loadedScenes()) {
        for (GameObject* root : s->roots()) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                out.push_back(g);
                auto& ch = g->transform_.children();
                // Children are pushed in reverse because the stack pops the last one first. A root
                // with children A and B comes out as root, A, everything below A, then B.
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------- templates

void Engine::RegisterTemplate(const std::string& name, std::function<GameObject*()> build) {
    templates_[name] = std::move(build);
}

Template Engine::GetTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    // An unknown name still gives a Template that carries the name but no builder, so the error
    // appears in Instantiate, which can report what was asked for.
    if (it == templates_.end()) return Template{name, {}};
    return Template{name, it->second};
}

GameObject* Engine::Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!t) {
        LogError("Instantiate: template '" + t.name + "' is not registered");
        return nullptr;
    }
    // Parenting and placement happen inside the batch, before the components wake, so Awake
    // already sees the final parent, position and rotation.
    return BuildBatch([&]() -> GameObject* {
        GameObject* root = t.build();
        if (!root) return nullptr;
        if (parent) root->transform().SetParent(parent, false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        return root;
    });
}

GameObject* Engine::Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        LogError("Instantiate: template '" + t.name + "' is not registered");
        return nullptr;
    }
    return BuildBatch([&]() -> GameObject* {
        GameObject* root = t.build();
        if (root && parent) root->transform().SetParent(parent, false);
        return root;
    });
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
    sceneBuilders_[name] = std::move(builder);
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    // The persistent scene comes last and is always present, so the result has at least one entry,
    // and walks such as allObjects include persistent objects.
    out.push_back(dontDestroy_.get());
    return out;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

void Engine::RequestLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op) {
    if (!HasScene(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return;
    }
    if (op) op->sceneName = name;
    // The load waits for ProcessLoads at the end of the frame, so the scene whose code asked for
    // it is not torn down underneath that code.
    loadRequests_.push_back({name, mode, std::move(op)});
}

void Engine::ProcessLoads() {
    // Builders and listeners may request further loads; the loop picks those up in the same call
    // instead of leaving them for the next frame.
    while (!loadRequests_.empty()) {
        auto reqs = std::move(loadRequests_);
        loadRequests_.clear();
        for (auto& r : reqs) PerformLoad(r);
    }
}

Scene* Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    Scope scope(*this);
    if (!HasScene(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return nullptr;
    }
    PerformLoad({name, mode, nullptr});
    return active_;
}

void Engine::UnloadScene(Scene* s) {
    // A copy, since destroying a root may change the scene's own list. The scene is only marked as
    // unloaded; PerformLoad removes it afterwards.
    auto roots = s->roots_;
    for (GameObject* r : roots) DestroyNow(r);
    s->loaded_ = false;
}

void Engine::PerformLoad(const LoadRequest& req) {
    if (req.mode == LoadSceneMode::Single) {
        for (auto& s : scenes_)
            if (s->loaded_) UnloadScene(s.get());
        // Dead objects still point to their scenes, so the graveyard is emptied here, before those
        // scenes are freed below.
        ProcessDestroys();
        delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                              [](const DelayedDestroy& d) { return !d.go; }),
                               delayedDestroys_.end());
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->loaded_; }), scenes_.end());
        active_ = nullptr;
    }
    auto scene = std::make_unique<Scene>(req.name, ++sceneHandleSeq_);
    scene->loaded_ = true;
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    // The first scene loaded becomes active, and so does the one that replaces everything in a
    // Single load. An Additive load leaves an existing active scene as it is.
    if (!active_) active_ = raw;
    // Saved because a builder may itself load a scene; objects it creates afterwards must go to
    // the outer scene again.
    Scene* previousBuilding = building_;
    building_ = raw;
    ++buildDepth_;
    try {
        sceneBuilders_[req.name]();
    } catch (const std::exception& e) {
        LogError("building scene '" + req.name + "' failed: " + e.what());
    }
    building_ = previousBuilding;
    if (--buildDepth_ == 0) {
        auto batch = std::move(toWake_);
        toWake_.clear();
        WakeBatch(batch);
    }
    // Listeners run after the new components have joined behaviours_ and had their Awake, and
    // after the operation reads as done. Start has not run for them yet; that waits for the next
    // Step.
    MergePending();
    if (req.op) {
        req.op->isDone = true;
        req.op->progress = 1;
    }
    LogInfo("scene loaded: " + req.name);
    // Called from a copy, so a listener may remove itself or add others. One added here first
    // hears of the next load.
    auto listeners = sceneLoaded_;
    for (auto& listener : listeners) Safely(nullptr, [&] { listener.second(*raw, req.mode); });
}

int Engine::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
    sceneLoaded_.emplace_back(++listenerSeq_, std::move(fn));
    return listenerSeq_;
}

void Engine::RemoveSceneLoadedListener(int id) {
    sceneLoaded_.erase(std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(), [id](auto& p) { return p.first == id; }),
                       sceneLoaded_.end());
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // The routine runs right here up to its first suspension, before its id is returned. One that
    // finishes without waiting is already over by then, and its id reads as not running.
    if (!routine.valid()) return 0;
    if (!owner || !owner->token()->alive || !owner->gameObject()->activeInHierarchy()) {
        LogError("Coroutine couldn't be started because the game object is inactive or destroyed");
        return 0;
    }
    auto rec = std::make_unique<RoutineRec>();
    rec->id = ++routineSeq_;
    rec->owner = Ref<Component>(owner);
    rec->h = routine.release();
    RoutineRec* raw = rec.get();
    // Records are held by pointer, so raw stays valid when the routine starts others and routines_
    // grows during ResumeOne.
    routines_.push_back(std::move(rec));
    ResumeOne(*raw);
    return raw->id;
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    Engine& e = Engine::Current();
    // The child runs to its first suspension inside this call, with the parent already suspended.
    // If it could not start, the id is 0, which RoutineRunning reports as finished, so the parent
    // goes on at the next regular pass instead of hanging.
    RoutineId child = e.StartChildRoutine(std::move(*this));
    parent.promise().wait = RoutineWait{WaitKind::Child, 0, {}, child};
}

RoutineId Engine::StartChildRoutine(Routine routine) {
    Component* owner = runningRoutineOwner_.get();
    if (!owner) {
        LogError("a nested routine needs a running owner");
        return 0;
    }
    return StartRoutine(owner, std::move(routine));
}

bool Engine::ResumeOne(RoutineRec& r) {
    if (r.done || !r.h) return false;
    // Resumes nest when a routine starts another one, so the owner is saved and restored.
    // StartChildRoutine uses it to give a nested routine the same owner as its parent.
    Ref<Component> previous = runningRoutineOwner_;
    runningRoutineOwner_ = r.owner;
    Routine::Handle h = r.h;
    // Cleared before resuming, so the wait seen afterwards is the one set by the new suspension.
    // One that sets nothing leaves None, which is treated like NextFrame.
    h.promise().wait = {};
    runningStack_.push_back(h.address());
    h.resume();
    runningStack_.pop_back();
    runningRoutineOwner_ = previous;
    r.waitFrame = time_.frameCount;
    // r.done without h.done() means the routine was stopped while it was executing. KillRoutine
    // left its frame alone then, and it is destroyed here now that it has suspended.
    if (h.done() || r.done) {
        if (h.done() && h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                LogError(std::string("routine: ") + e.what());
            } catch (...) {
                LogError("routine: unknown exception");
            }
        }
        r.done = true;
        h.destroy();
        r.h = {};
        return true;
    }
    return false;
}

bool Engine::RoutineRunning(RoutineId id) const {
    // Finished records are erased at the end of ResumeRoutines, so an id that is no longer listed
    // means the routine is over.
    for (auto& r : routines_)
        if (r->id == id) return !r->done;
    return false;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // Indexed and measured anew each time, because a resumed routine may append others. Those have
    // waitFrame equal to the current frame, so their time and frame waits are not ready in this
    // pass.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineRec& r = *routines_[i];
        if (r.done) continue;
        Component* owner = r.owner.get();
        // The owner may have gone or become inactive since the last pass; its routine is then
        // ended rather than paused.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            KillRoutine(r);
            continue;
        }
        const RoutineWait& w = r.h.promise().wait;
        bool later = time_.frameCount > r.waitFrame;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::NextFrame: ready = later; break;
                // The deadline is absolute: a 2 second wait begun at time 5 ends once the clock
                // reads 7, with a tiny allowance for rounding. The RealSeconds case below does the
                // same on the clock that ignores timeScale.
                case WaitKind::ScaledSeconds: ready = later && time_.time + 1e-6 >= w.until; break;
                case WaitKind::RealSeconds: ready = later && time_.unscaledTime + 1e-6 >= w.until; break;
                case WaitKind::EndOfFrame: ready = false; break;
                case WaitKind::Until:
                    try {
                        ready = later && w.predicate && w.predicate();
                    } catch (const std::exception& e) {
                        // A standard exception thrown by the condition ends this one routine; the
                        // others in the pass carry on.
                        LogError(std::string("routine wait: ") + e.what());
                        KillRoutine(r);
                        continue;
                    }
                    break;
                // There is no frame test here, so a child that finished at once lets its parent
                // continue in the same frame. A later child sits behind its parent in the list, so
                // when it ends during this pass the parent follows in the next frame.
                case WaitKind::Child: ready = !RoutineRunning(w.child); break;
            }
        }
        if (ready) ResumeOne(*routines_[i]);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->done; }), routines_.end());
}

void Engine::KillRoutine(RoutineRec& r) {
    if (r.done) return;
    // Only the mark is set here; the record stays in the list until ResumeRoutines erases it, so
    // loops over routines_ are not upset by a stop in the middle.
    r.done = true;
    // A frame that is executing right now is destroyed by ResumeOne once it suspends.
    bool running = std::find(runningStack_.begin(), runningStack_.end(), r.h.address()) != runningStack_.end();
    if (r.h && !running) {
        r.h.destroy();
        r.h = {};
    }
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) KillRoutine(*r);
}

void Engine::StopRoutinesOf(Component* owner) {
    // Besides the owner's routines, this also ends those whose owner no longer exists.
    for (auto& r : routines_)
        if (!r->done && (r->owner.get() == owner || !r->owner)) KillRoutine(*r);
}

void Engine::Invoke(Component* owner, std::function<void()> fn, float delay, float period) {
    // Due times are on the scaled clock, and a negative delay counts as zero. A period of zero or
    // less means a single call.
    invokes_.push_back({Ref<Component>(owner), std::move(fn), time_.time + std::max(0.f, delay), period});
}

void Engine::CancelInvokes(Component* owner) {
    // Entries are marked rather than erased, because this may be called from a callback while
    // RunInvokes is walking the list.
    for (auto& i : invokes_)
        if (i.owner.get() == owner) i.cancelled = true;
}

void Engine::RunInvokes() {
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time + 1e-6 < invokes_[i].next) continue;
        // Copied, and the entry updated before the call, because the callback may add invokes and
        // so move the list's storage.
        auto fn = invokes_[i].fn;
        Component* owner = invokes_[i].owner.get();
        // The next time is counted from the planned one, not from now, so lateness does not build
        // up: due at 1.0 with period 0.5 and run at 1.02, it is next due at 1.5. After a long
        // frame it catches up by one call per frame.
        if (invokes_[i].period > 0) invokes_[i].next += invokes_[i].period;
        else invokes_[i].cancelled = true;
        Safely(owner, fn);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i.cancelled; }), invokes_.end());
}

// ---------------------------------------------------------------- tasks and posts

void Engine::Post(std::function<void()> fn) {
    // May be called from other threads; the function itself runs in DrainPosts, on the thread that
    // calls Step.
    std::lock_guard<std::mutex> l(postMutex_);
    posts_.push_back(std::move(fn));
}

void Engine::PostResume(std::coroutine_handle<> h) {
    Post([h] { h.resume(); });
}

bool EngineMailbox::Post(std::function<void()> fn) {
    // The lock is held across the engine's Post, so the engine cannot finish its destructor in
    // between. False tells the caller that the engine is gone and the function was dropped.
    std::lock_guard<std::mutex> l(mutex_);
    if (!engine_) return false;
    engine_->Post(std::move(fn));
    return true;
}

bool Engine::RegisterTaskFrame(void* frame) {
    std::lock_guard<std::mutex> l(taskMutex_);
    // Checked under the same mutex that guards closed_, so a frame is either registered in time
    // for teardown or refused.
    if (closed_) return false;
    taskFrames_.insert(frame);
    return true;
}

void Engine::UnregisterTaskFrame(void* frame) {
    std::lock_guard<std::mutex> l(taskMutex_);
    taskFrames_.erase(frame);
}

size_t Engine::liveTaskFrames() const {
    std::lock_guard<std::mutex> l(taskMutex_);
    return taskFrames_.size();
}

void Engine::DestroyTaskFrames() {
    // The queues hold handles of the frames destroyed below: drop them unresumed first.
    delays_.clear();
    nextFrameResumes_.clear();
    {
        std::lock_guard<std::mutex> l(postMutex_);
        posts_.clear();
    }
    // One frame per round, looked up afresh, because destroying a frame can remove others from the
    // set. The lock ends before destroy(), as UnregisterTaskFrame takes the same non-recursive
    // mutex.
    for (;;) {
        void* frame = nullptr;
        {
            std::lock_guard<std::mutex> l(taskMutex_);
            if (taskFrames_.empty()) break;
            frame = *taskFrames_.begin();
        }
        // Unregisters itself, and destroys its awaiters with it.
        std::coroutine_handle<>::from_address(frame).destroy();
    }
    // Destroyed frames may have posted the destruction of frames already gone.
    std::lock_guard<std::mutex> l(postMutex_);
    posts_.clear();
}

void Engine::ScheduleDelay(double realMs, std::coroutine_handle<> h) {
    // Delays run on the unscaled clock, so they pass even at a timeScale of 0. At 4.0 seconds, 250
    // ms is due at 4.25. The sequence number settles ties between equal due times.
    delays_.push_back({time_.unscaledTime + std::max(0.0, realMs) / 1000.0, ++delaySeq_, h});
}

void Engine::ScheduleNextFrame(std::coroutine_handle<> h) { nextFrameResumes_.push_back(h); }

void Engine::DrainPosts() {
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard<std::mutex> l(postMutex_);
        // Swapping keeps the lock short and lets posted functions post again without deadlock.
        // What they post runs in the next frame, so a function that keeps reposting itself cannot
        // hold up this one.
        posts.swap(posts_);
    }
    for (auto& p : posts) Safely(nullptr, p);

    // Taken out first, so a task that yields again while being resumed waits for the following
    // frame.
    auto next = std::move(nextFrameResumes_);
    nextFrameResumes_.clear();
    for (auto h : next) Safely(nullptr, [h] { h.resume(); });

    double now = time_.unscaledTime + 1e-6;
    std::vector<TimedResume> due;
    for (auto it = delays_.begin(); it != delays_.end();) {
        if (it->at <= now) {
            // Due entries are collected before any is resumed, because a resumed task may schedule
            // a new delay and change delays_ during the walk.
            due.push_back(*it);
            it = delays_.erase(it);
        } else {
            ++it;
        }
    }
    // Tasks resume in order of their due time, not of their scheduling, and equal times keep the
    // order in which they were scheduled.
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    for (auto& d : due) Safely(nullptr, [&] { d.h.resume(); });
}

void Delay::Schedule(std::coroutine_handle<> h) const { Engine::Current().ScheduleDelay(ms, h); }
void Yield::Schedule(std::coroutine_handle<> h) const { Engine::Current().ScheduleNextFrame(h); }

namespace detail {
std::shared_ptr<EngineMailbox> CurrentMailbox() { return tlsCurrent ? tlsCurrent->mailbox() : nullptr; }

void PostResume(const std::shared_ptr<EngineMailbox>& mailbox, std::coroutine_handle<> h) {
    // With a mailbox the coroutine continues on the engine's thread during DrainPosts. Without one
    // it continues right here, on the calling thread.
    if (mailbox) mailbox->Post([h] { h.resume(); });
    else h.resume();
}

void PostDestroy(const std::shared_ptr<EngineMailbox>& mailbox, std::coroutine_handle<> h) {
    if (mailbox) mailbox->Post([h] { h.destroy(); });
    else h.destroy();
}

Engine* RegisterTaskFrame(void* frame) {
    Engine* e = tlsCurrent;
    // Null means that no engine is tracking the frame, either because none is current or because
    // it is closing. UnregisterTaskFrame accepts that null and does nothing.
    return e && e->RegisterTaskFrame(frame) ? e : nullptr;
}

void UnregisterTaskFrame(Engine* engine, void* frame) {
    if (engine) engine->UnregisterTaskFrame(frame);
}

void ReportUnobservedTaskError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogError(std::string("task failed: ") + ex.what());
    } catch (...) {
        LogError("task failed: unknown exception");
    }
}
}  // namespace detail

// ---------------------------------------------------------------- log sinks

LogSinkHandle Engine::AddLogSink(LogSink sink) {
    // The entry is shared between the engine's list and the returned handle, and that shared count
    // is how DeliverToSinks notices that a handle has gone.
    auto entry = std::make_shared<LogSinkHandle::Entry>();
    entry->sink = std::move(sink);
    std::lock_guard<std::mutex> l(sinkMutex_);
    sinks_.push_back(entry);
    return LogSinkHandle(std::move(entry));
}

bool Engine::DeliverToSinks(LogLevel level, const std::string& message) {
    // Sinks are called from a copy after sinkMutex_ is released, so a sink may add another one
    // without deadlock. The result tells whether at least one sink received the message.
    std::vector<std::shared_ptr<LogSinkHandle::Entry>> sinks;
    {
        std::lock_guard<std::mutex> l(sinkMutex_);
        // A removed sink's entry is kept alive only by this list.
        sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [](auto& e) { return e.use_count() == 1; }),
                     sinks_.end());
        sinks = sinks_;
    }
    bool delivered = false;
    for (auto& e : sinks) {
        // Recursive, so a sink that logs on the same thread can enter its own entry again instead
        // of deadlocking.
        std::lock_guard<std::recursive_mutex> l(e->mutex);
        if (!e->sink) continue;
        e->sink(level, message);
        delivered = true;
    }
    return delivered;
}

// ---------------------------------------------------------------- pause

void Engine::RaiseApplicationPause(bool paused) {
    Scope scope(*this);
    appPaused_ = paused;
    // This runs outside Step, so components attached since the last frame are merged first and
    // hear of the pause too. They need to be awake and enabled, but not started.
    MergePending();
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (!c || !c->awoken_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        Safely(c, [c, paused] { c->OnApplicationPause(paused); });
    }
}

// ---------------------------------------------------------------- facades

namespace SceneManager {
void LoadScene(const std::string& name, LoadSceneMode mode) { Engine::Current().RequestLoad(name, mode, nullptr); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // The operation is shared with the queued request, and PerformLoad marks it done once the
    // scene is built. Until then the caller can poll it from frame to frame.
    auto op = std::make_shared<AsyncOperation>();
    Engine::Current().RequestLoad(name, mode, op);
    return op;
}
Scene* GetActiveScene() { return Engine::Current().activeScene(); }
bool SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    Engine::Current().setActiveScene(scene);
    return true;
}
Scene* GetSceneByName(const std::string& name) { return Engine::Current().GetSceneByName(name); }
}  // namespace SceneManager

namespace Time {
float deltaTime() { return Engine::Current().time().deltaTime; }
float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float time() {
    auto& t = Engine::Current().time();
    // Inside FixedUpdate this gives the fixed clock, which moves by one fixed step at a time,
    // rather than the frame's time.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double timeAsDouble() { return Engine::Current().time().time; }
float unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
double realtimeSinceStartupAsDouble() { return Engine::Current().time().unscaledTime; }
float realtimeSinceStartup() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float timeScale() { return Engine::Current().time().timeScale; }
void setTimeScale(float scale) {
    // The range check alone would let NaN through, as comparisons with NaN are false. Zero is
    // allowed and freezes scaled time while unscaled time goes on; a refused value leaves the old
    // scale in place.
    if (!std::isfinite(scale) || scale < 0 || scale > 100) {
        LogError("time scale must be between 0 and 100");
        return;
    }
    Engine::Current().time().timeScale = scale;
}
int64_t frameCount() { return Engine::Current().time().frameCount; }
}  // namespace Time

namespace Application {
void Quit() { Engine::Current().RequestQuit(); }
int targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void setTargetFrameRate(int fps) { Engine::Current().time().targetFrameRate = fps; }
std::string persistentDataPath() { return Engine::Current().dataDir().string(); }
bool isHeadless() { return Engine::Current().config().headless; }
}  // namespace Application

detail::WaitAwaiter NextFrame() { return {RoutineWait{WaitKind::NextFrame, 0, {}, 0}}; }
detail::WaitAwaiter WaitForSeconds(float s) {
    // The deadline is fixed when this function is called, not when the result is awaited, so a
    // stored result keeps counting down.
    return {RoutineWait{WaitKind::ScaledSeconds, Engine::Current().time().time + s, {}, 0}};
}
detail::WaitAwaiter WaitForSecondsRealtime(float s) {
    return {RoutineWait{WaitKind::RealSeconds, Engine::Current().time().unscaledTime + s, {}, 0}};
}
detail::WaitAwaiter WaitForEndOfFrame() { return {RoutineWait{WaitKind::EndOfFrame, 0, {}, 0}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> pred) { return {RoutineWait{WaitKind::Until, 0, std::move(pred), 0}}; }
detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
    // Waiting while a condition holds is the Until wait with the answer turned round, so
    // ResumeRoutines needs no separate case for it.
    return {RoutineWait{WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }, 0}};
}

}  // namespace engine
