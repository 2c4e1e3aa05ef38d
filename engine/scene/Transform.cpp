/*
 * Computes world placement from local position, rotation and scale, and edits the parent and child
 * links. Local values are the source of truth: world setters convert into the parent's space and
 * store through the local setters, which mark the transform and everything below it dirty. The
 * world matrix is rebuilt, parents first, when it is next read. Re-parenting also carries the new
 * parent's scene and active state over to the moved subtree.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Shared by all transforms, so each MarkDirty call hands out a number not given before.
uint64_t g_version = 1;
}

uint64_t Transform::Version() const {
    return version_;
}

// Walks the whole subtree without stopping at a child that is already dirty, since its version
// must change too. A clean transform therefore has only clean ancestors.
void Transform::MarkDirty() {
    dirty_ = true;
    version_ = ++g_version;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The parent refreshes itself first. With no rotation or scaling, a parent at x = 10 and a
        // local x of 2 give a world x of 12.
        world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::Position() const {
    return LocalToWorldMatrix().GetTranslation();
}
Quat Transform::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}
Vec3 Transform::LossyScale() const {
    return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat r = Quat::Euler(e.x, e.y, e.z);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, which lets SetParent refuse itself as a parent with the
// same test.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::RemoveChild(Transform* c) {
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    GameObject* self = gameObject();
    if (self->IsDestroyed()) return;
    // A destroyed (or dying) parent is freed at the end of the frame; a child under it would dangle.
    if (parent && (parent->gameObject()->IsDestroyed() || parent->gameObject()->destroying_)) {
        Log::Errorf("Cannot make '", self->Name(), "' a child of '", parent->gameObject()->Name(),
                    "': that object is being destroyed");
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("Cannot make '", gameObject()->Name(), "' a child of its own descendant");
        return;
    }
    // World values are read before the links change, as they depend on the old parent.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (parent_->Rotation().Inverse() * wr).Normalized();
            Vec3 ps = parent_->LossyScale();
            // Each axis is divided by the parent's scale: world 6 under a parent of 2 gives 3. A
            // parent scale of 0 gives 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    GameObject* go = gameObject();
    // The subtree joins the new parent's scene. Detaching to no parent leaves the scene as it was.
    if (parent_ && parent_->gameObject()->GetScene() != go->GetScene()) {
        Scene* s = parent_->gameObject()->GetScene();
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = s;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->ActiveInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// An empty path returns this transform. The first live child with the name is taken, and a later
// one of the same name is not tried if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->gameObject()->IsDestroyed() && c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // SetParent edits children_, so the loop runs over a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
