// Event: a list of listeners called in the order they were added (button clicks, value
// changes). A listener that throws is logged; the others still run.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; answers its id for RemoveListener. An empty function is refused (-1).
    int AddListener(Listener fn) {
        if (!fn) {
            engine::LogError("ui::Event: empty listener refused");
            return -1;
        }
        listeners_.emplace_back(++seq_, std::move(fn));
        return seq_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls the listeners present when the call starts (listeners may add or remove others).
    void Invoke(Args... args) {
        auto now = listeners_;
        for (auto& [id, fn] : now) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                engine::LogError(std::string("ui::Event listener failed: ") + e.what());
            } catch (...) {
                engine::LogError("ui::Event listener failed");
            }
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int seq_ = 0;
};

}  // namespace ui
