// Weak handles to scene objects: a Ref answers null once its object has been destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

// Shared liveness record of one object; outlives the object so stale handles can ask.
struct ObjectToken {
    void* object = nullptr;
    bool alive = true;
};

// Thrown when a null handle is dereferenced; the engine logs it and goes on with the frame.
struct NullReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::shared_ptr<ObjectToken>& token() const { return token_; }
    uint64_t instanceId() const { return id_; }
    // True between Destroy() and the end of the frame, when the object goes away.
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class Engine;
    std::shared_ptr<ObjectToken> token_;
    uint64_t id_;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : token_(p ? p->token() : nullptr), ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    // The object, or nullptr once it is destroyed (or never set).
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw NullReference("null reference: the object was destroyed or never set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }
    void reset() { token_.reset(); ptr_ = nullptr; }

private:
    std::shared_ptr<ObjectToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
