/*
 * Holds a box in local space, reports each change of it through the base class, and derives the
 * world-axis box on request.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/GameObject.h"

namespace engine {

void BoxCollider::SetCenter(Vec3 c) {
    center_ = c;
    NotifyShapeChanged();
}

void BoxCollider::SetSize(Vec3 s) {
    // Negative sizes mean the same box.
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    NotifyShapeChanged();
}

// A turned object gets a box larger than itself, since the result stays axis-aligned.
engine::Bounds BoxCollider::Bounds() const {
    return engine::Bounds(center_, size_).Transformed(transform()->LocalToWorldMatrix());
}

}  // namespace engine
