// Scenes: named, built in code by a registered builder; loaded single or additive.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // Root objects in creation order (destroyed ones drop out at the end of their frame).
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

// Progress of an asynchronous load; isDone turns true when the scene is built and awake.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    std::string sceneName;
};

namespace SceneManager {
// Replaces (Single) or joins (Additive) the loaded scenes at the end of this frame.
void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
Scene* GetActiveScene();
bool SetActiveScene(Scene* scene);
Scene* GetSceneByName(const std::string& name);
}  // namespace SceneManager

}  // namespace engine
