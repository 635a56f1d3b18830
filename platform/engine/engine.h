// The engine: one object holds a whole running game (scenes, time, routines, tasks,
// services, published instances). Engine::Step(dt) advances exactly one frame.
//
// Frame order: begin-frame hooks (input, network) -> main-thread posts and due task
// delays -> Start of components not started yet -> fixed steps (FixedUpdate, then the
// physics hooks) -> Update -> routines -> LateUpdate -> late hooks (tweens) -> render
// hooks -> end-of-frame routines -> deferred destroys -> pending scene loads.
#pragma once
#include <any>
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/task.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

struct LogSinkHandle::Entry {
    std::recursive_mutex mutex;  // held while a line is delivered (a sink may log again)
    LogSink sink;
};

// Reaches an engine's main-thread queue from any thread; answers false once the engine is gone.
class EngineMailbox {
public:
    bool Post(std::function<void()> fn);

private:
    friend class Engine;
    std::mutex mutex_;
    Engine* engine_ = nullptr;
};

struct EngineConfig {
    std::filesystem::path dataDir;   // persistent data folder; empty = a fresh temp folder
    bool headless = true;
    uint32_t seed = 0;               // shared random generator's first seed
    std::shared_ptr<ResourceRegistry> resources;  // shared between engines; null = own
};

enum class HookPhase { BeginFrame, PhysicsStep, LateFrame, Render, EndFrame };

struct Template {
    std::string name;
    std::function<GameObject*()> build;  // makes the hierarchy and answers its root
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread that is stepping (or was made current by a Scope).
    static Engine& Current();
    static Engine* CurrentOrNull();
    // Makes an engine current for this thread for the scope's lifetime.
    struct Scope {
        explicit Scope(Engine& e);
        ~Scope();
        Engine* previous;
    };

    // Advances one frame of `dt` real seconds.
    void Step(double dt);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }

    TimeState& time() { return time_; }
    RandomGenerator& random() { return random_; }
    ResourceRegistry& resources() { return *config_.resources; }
    // Sends the lines logged while this engine is current to `sink` (instead of stderr) until
    // the handle goes; with several sinks installed, each gets every line.
    [[nodiscard]] LogSinkHandle AddLogSink(LogSink sink);
    // Hands a line to the installed sinks; false when there are none.
    bool DeliverToSinks(LogLevel level, const std::string& message);

    // This engine's main-thread queue as other threads may keep it (it outlives the engine).
    const std::shared_ptr<EngineMailbox>& mailbox() const { return mailbox_; }
    // Task frames started on this engine and not finished yet (suspended, or running now).
    size_t liveTaskFrames() const;

    // --- scenes ---
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    // Builds and activates a scene now (used at boot and by tests), replacing loaded scenes.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void RequestLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op);
    Scene* activeScene() const { return active_; }
    void setActiveScene(Scene* s) { if (s && s->isLoaded()) active_ = s; }
    Scene* GetSceneByName(const std::string& name) const;
    std::vector<Scene*> loadedScenes() const;
    Scene* dontDestroyScene() { return dontDestroy_.get(); }
    // Called after every completed load, with the new scene and the mode.
    int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn);
    void RemoveSceneLoadedListener(int id);

    // --- templates ---
    void RegisterTemplate(const std::string& name, std::function<GameObject*()> build);
    Template GetTemplate(const std::string& name) const;
    // Builds a copy of the template; its components wake before this returns.
    GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

    // --- objects ---
    std::vector<GameObject*> allObjects() const;
    void Destroy(GameObject* go, float delaySeconds = 0);
    void Destroy(Component* c);
    void MarkDontDestroyOnLoad(GameObject* go);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Runs fn while the engine wakes nothing: components added inside wake together after.
    GameObject* BuildBatch(const std::function<GameObject*()>& fn);

    // --- routines ---
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(Component* owner);
    bool RoutineRunning(RoutineId id) const;
    // Starts a routine awaited by the routine running now, with the same owner.
    RoutineId StartChildRoutine(Routine routine);

    // --- hooks and services ---
    int AddHook(HookPhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);
    // One instance per engine, made on first use with T(Engine&).
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

    // Per-engine storage behind the game's "static" fields; key is the field's address.
    template <class T>
    T& Slot(const void* key);

    // --- main thread ---
    // Runs fn on this engine's main thread at the start of the next frame; any thread.
    void Post(std::function<void()> fn);
    void PostResume(std::coroutine_handle<> h);
    void ScheduleDelay(double realMs, std::coroutine_handle<> h);
    void ScheduleNextFrame(std::coroutine_handle<> h);
    // Internal to tasks: the frames this engine destroys when it goes.
    bool RegisterTaskFrame(void* frame);
    void UnregisterTaskFrame(void* frame);

    // Raises OnApplicationPause(paused) on every awake component.
    void RaiseApplicationPause(bool paused);
    bool applicationPaused() const { return appPaused_; }

    uint64_t NextObjectId() { return ++objectSeq_; }

    // Internal to the object model.
    void OnComponentAttached(Component* c);
    void OnActivationChanged(GameObject* go, bool wasActive);
    void OnComponentEnabledChanged(Component* c);
    Scene* sceneForNewObjects();
    void RegisterObject(std::unique_ptr<GameObject> go, Transform* parent);
    void Invoke(Component* owner, std::function<void()> fn, float delay, float period);
    void CancelInvokes(Component* owner);

private:
    struct RoutineRec;
    struct HookRec { int id; HookPhase phase; int order; std::function<void()> fn; };
    struct InvokeRec { Ref<Component> owner; std::function<void()> fn; double next; float period; bool cancelled = false; };
    struct DelayedDestroy { Ref<GameObject> go; double at; };
    struct LoadRequest { std::string name; LoadSceneMode mode; std::shared_ptr<AsyncOperation> op; };

    void RunHooks(HookPhase phase);
    void RunInvokes();
    void FreeGraveyard();
    void KillRoutine(RoutineRec& r);
    template <class F>
    void Safely(Component* c, F&& fn);
    void MergePending();
    void StartPending();
    void ForEachBehaviour(void (Component::*fn)(), uint8_t phase);
    void ResumeRoutines(bool endOfFrame);
    bool ResumeOne(RoutineRec& r);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ProcessDestroys();
    void ProcessLoads();
    void PerformLoad(const LoadRequest& req);
    void DrainPosts();
    void WakeBatch(std::vector<Ref<Component>>& batch);
    void UnloadScene(Scene* s);
    void DestroyTaskFrames();

    EngineConfig config_;
    TimeState time_;
    RandomGenerator random_;
    std::mutex sinkMutex_;
    std::vector<std::shared_ptr<LogSinkHandle::Entry>> sinks_;
    std::shared_ptr<EngineMailbox> mailbox_ = std::make_shared<EngineMailbox>();
    mutable std::mutex taskMutex_;
    std::unordered_set<void*> taskFrames_;
    bool closed_ = false;  // shutting down: tasks started now are not kept
    bool quit_ = false;
    bool appPaused_ = false;
    uint64_t objectSeq_ = 0;
    uint64_t componentSeq_ = 0;

    std::map<std::string, std::function<void()>> sceneBuilders_;
    std::map<std::string, std::function<GameObject*()>> templates_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> dontDestroy_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    int sceneHandleSeq_ = 0;
    bool ownsDataDir_ = false;
    std::vector<LoadRequest> loadRequests_;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> sceneLoaded_;
    int listenerSeq_ = 0;

    std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;   // sorted by (order, seq); null = removed
    std::vector<Component*> pending_;      // added since the last merge
    int buildDepth_ = 0;
    std::vector<Ref<Component>> toWake_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;

    std::vector<std::unique_ptr<RoutineRec>> routines_;
    RoutineId routineSeq_ = 0;
    Ref<Component> runningRoutineOwner_;
    std::vector<void*> runningStack_;
    std::vector<InvokeRec> invokes_;

    std::vector<HookRec> hooks_;
    int hookSeq_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    std::unordered_map<const void*, std::shared_ptr<void>> slots_;
    // Services and slots may be looked up from worker threads (SDK callbacks posting work).
    mutable std::recursive_mutex registryMutex_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posts_;
    struct TimedResume { double at; uint64_t seq; std::coroutine_handle<> h; };
    std::vector<TimedResume> delays_;
    uint64_t delaySeq_ = 0;
    std::vector<std::coroutine_handle<>> nextFrameResumes_;
};

template <class T>
T& Engine::Service() {
    std::lock_guard<std::recursive_mutex> lock(registryMutex_);
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    auto p = std::make_shared<T>(*this);
    services_[std::type_index(typeid(T))] = p;
    serviceOrder_.push_back(p);
    return *p;
}
template <class T>
T* Engine::FindService() const {
    std::lock_guard<std::recursive_mutex> lock(registryMutex_);
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}
template <class T>
T& Engine::Slot(const void* key) {
    std::lock_guard<std::recursive_mutex> lock(registryMutex_);
    auto it = slots_.find(key);
    if (it == slots_.end()) it = slots_.emplace(key, std::make_shared<T>()).first;
    return *static_cast<T*>(it->second.get());
}
template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
        for (GameObject* root : s->roots()) root->AppendComponentsInChildren(out, includeInactive);
    std::erase_if(out, [](T* t) { return t->destroyRequested(); });
    return out;
}

// A "static" value of the game that lives in the current engine.
template <class T>
class PerEngine {
public:
    T& get() const { return Engine::Current().Slot<T>(this); }
    T* operator->() const { return &get(); }
    PerEngine& operator=(const T& v) { get() = v; return *this; }
};

// A published instance (`DATA.instance`, `GameControl.inst`): a weak handle in the current engine.
template <class T>
class Instance {
public:
    T* get() const { return Engine::Current().Slot<Ref<T>>(this).get(); }
    T* operator->() const { return Engine::Current().Slot<Ref<T>>(this).operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    Instance& operator=(T* p) { Engine::Current().Slot<Ref<T>>(this) = Ref<T>(p); return *this; }
    Instance& operator=(std::nullptr_t) { Engine::Current().Slot<Ref<T>>(this) = Ref<T>(); return *this; }
    Ref<T> ref() const { return Engine::Current().Slot<Ref<T>>(this); }
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto v = Engine::Current().FindObjectsOfType<T>(includeInactive);
    return v.empty() ? nullptr : v.front();
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
inline GameObject* Instantiate(const Template& t, Vector3 p, Quaternion r, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(t, p, r, parent);
}
inline GameObject* Instantiate(const Template& t, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(t, parent);
}

namespace Application {
void Quit();
int targetFrameRate();
void setTargetFrameRate(int fps);
std::string persistentDataPath();
bool isHeadless();
}  // namespace Application

}  // namespace engine

namespace engine::Resources {
template <class T>
std::shared_ptr<T> Load(const std::string& path) { return Engine::Current().resources().Load<T>(path); }
template <class T>
std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) { return Engine::Current().resources().LoadAll<T>(folder); }
}  // namespace engine::Resources
