// Resources by path ("SkinSO/01_Blue", "Skin/0_Log"): filled by assets/ at start-up,
// never read from the file system. An unregistered path answers null.
#pragma once
#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ResourceRegistry {
public:
    template <class T>
    void Register(const std::string& path, std::shared_ptr<T> value) {
        std::lock_guard<std::mutex> l(mutex_);
        for (auto& e : entries_)
            if (e.first == path) { e.second = std::shared_ptr<void>(value); types_[&e - entries_.data()] = &typeid(T); return; }
        entries_.emplace_back(path, std::shared_ptr<void>(value));
        types_.push_back(&typeid(T));
    }
    // The resource at `path` if it is a T, else null.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) const {
        std::lock_guard<std::mutex> l(mutex_);
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == path && *types_[i] == typeid(T)) return std::static_pointer_cast<T>(entries_[i].second);
        return nullptr;
    }
    // Every T directly or deeper under "folder/", in registration order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) const {
        std::lock_guard<std::mutex> l(mutex_);
        std::vector<std::shared_ptr<T>> out;
        std::string prefix = folder.empty() ? "" : folder + "/";
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first.rfind(prefix, 0) == 0 && *types_[i] == typeid(T))
                out.push_back(std::static_pointer_cast<T>(entries_[i].second));
        return out;
    }
    bool Has(const std::string& path) const {
        std::lock_guard<std::mutex> l(mutex_);
        for (auto& e : entries_) if (e.first == path) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::shared_ptr<void>>> entries_;
    std::vector<const std::type_info*> types_;
};

namespace Resources {
template <class T>
std::shared_ptr<T> Load(const std::string& path);
template <class T>
std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder);
}  // namespace Resources

}  // namespace engine
