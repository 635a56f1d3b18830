/*
 * Converts poses between local and world space and keeps the parent/child tree in step with the
 * scene's root list. Only local position, rotation and scale are stored; world values are worked
 * out on demand by walking up the parent pointers, so moving a parent needs no write to its
 * children. A transform sits in its parent's child list or, without a parent, its object sits in
 * the scene's roots, and re-parenting moves it between these lists.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace engine {

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->rotation() * localRotation_).normalized();
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse must be applied on the left.
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    Touch();
}

// Multiplies scales per axis and ignores rotations, so it is only approximate under a rotated,
// unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Scales, rotates, then translates at each level up to the root: with scale 2, no rotation and
// position x = 1, local x = 3 gives 7.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes the ancestors first, then this level in reverse order: x = 7 gives (7 - 1) / 2 = 3. An
// axis with zero scale answers 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::DetachFromParent() {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        parent_ = nullptr;
    } else if (Scene* s = owner_->scene()) {
        auto& r = s->roots_;
        r.erase(std::remove(r.begin(), r.end(), owner_), r.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also answers true for the transform itself, so self-parenting is refused too; a
    // cycle would make the parent walks endless.
    if (parent && parent->IsChildOf(this)) {
        LogError("SetParent: a transform cannot become a child of its own descendant");
        return;
    }
    // The world pose and active state depend on the old parent chain, so they are read before
    // detaching.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    Touch();
    if (parent) {
        parent->children_.push_back(this);
        if (owner_->scene() != parent->owner_->scene()) {
            // Children live in their root's scene.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->owner_->scene_ = parent->owner_->scene();
                for (Transform* c : t->children_) stack.push_back(c);
            }
        }
    } else if (Scene* s = owner_->scene()) {
        s->roots_.push_back(owner_);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // World scale 6 under a parent scale of 2 becomes local 3; where the parent's axis is 0,
        // the world value is kept as local.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    if (Engine* e = Engine::CurrentOrNull()) e->OnActivationChanged(owner_, wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Each path segment matches direct children only. If the rest of the path fails under one match,
// later siblings of the same name are tried.
Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() == head && !c->owner_->destroyRequested()) {
            if (slash == std::string_view::npos) return c;
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (list) {
        auto it = std::find(list->begin(), list->end(), this);
        return static_cast<int>(it - list->begin());
    }
    if (Scene* s = owner_->scene()) {
        auto it = std::find(s->roots_.begin(), s->roots_.end(), owner_);
        return static_cast<int>(it - s->roots_.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index refers to the shortened list: moving A to 1 in
        // A, B, C gives B, A, C, and a huge index means last.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, item);
    };
    if (parent_) move(parent_->children_, this);
    else if (Scene* s = owner_->scene()) move(s->roots_, owner_);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace engine
