/*
 * Declares the node of the scene hierarchy: local position, rotation and scale are stored, and the
 * world values are derived from them through the parent chain. Setters mark the subtree dirty, and
 * the const matrix getter rebuilds the cache when asked. Code that keeps something derived from
 * the world matrix can compare Version() instead of the matrix. Parent and child links are plain
 * pointers that own nothing.
 */
#pragma once
// Position, rotation and scale in a hierarchy. World matrices are cached and refreshed lazily.
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
public:
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    // Worked out from the quaternion, so the angles may differ from those set while meaning the
    // same rotation.
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e.x, e.y, e.z)); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e.x, e.y, e.z)); }

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f, Vec3::Up())); }

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    // For an unrotated root at x = 10 with scale 2, (1, 0, 0) becomes (12, 0, 0) as a point, (1,
    // 0, 0) as a direction and (2, 0, 0) as a vector.
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 TransformVector(Vec3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformDirection(Vec3 d) const { return Rotation().Inverse() * d; }

    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
    void LookAt(const Transform* target, Vec3 worldUp = Vec3::Up()) { LookAt(target->Position(), worldUp); }

    Transform* Parent() const { return parent_; }
    // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // The index must be from 0 to ChildCount() - 1; it isn't checked.
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    // The live list, not a copy: re-parenting a child changes it, so copy it before doing that in
    // a loop.
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path "a/b/c" of names below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    // Bumped whenever the world matrix of this transform may have changed.
    uint64_t Version() const;

private:
    friend class GameObject;
    friend class Engine;
    // Must follow a change to the local values or the parent, or the cached matrix goes stale.
    void MarkDirty();
    void RemoveChild(Transform* c);

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Mutable so that const getters can refresh it; the matrix is valid only while dirty_ is
    // false.
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace engine
