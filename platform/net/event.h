// A multicast callback list: handlers are added and removed by id and run in the order added.
//
// Invoke runs a snapshot of the list, so a handler may add or remove handlers (its own too);
// a handler removed during an invoke that has not run yet is skipped. A handler that throws
// is logged and the others still run.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace net {

template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;

    // Adds a handler; answers the id that removes it.
    int Add(Handler h) {
        if (!h) return 0;
        auto rec = std::make_shared<Rec>(Rec{++seq_, std::move(h), true});
        handlers_.push_back(rec);
        return rec->id;
    }
    // Removes the handler with this id (unknown ids are ignored).
    void Remove(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                handlers_.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& h : handlers_) h->live = false;
        handlers_.clear();
    }
    size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    void Invoke(A... args) const {
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            if (!h->live) continue;
            try {
                h->fn(args...);
            } catch (const std::exception& e) {
                engine::LogError(std::string("network callback failed: ") + e.what());
            } catch (...) {
                engine::LogError("network callback failed");
            }
        }
    }

private:
    struct Rec {
        int id;
        Handler fn;
        bool live;
    };
    std::vector<std::shared_ptr<Rec>> handlers_;
    int seq_ = 0;
};

}  // namespace net
