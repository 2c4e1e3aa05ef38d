#pragma once
// A box collider: centre and size in the local space of its object (scaled by the object's scale).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 c);
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 s);

    engine::Bounds Bounds() const override;
    Vec3 ShapeCenter() const override { return center_; }
    Vec3 ShapeSize() const override { return size_; }

private:
    Vec3 center_;
    Vec3 size_ = Vec3::One();
};

}  // namespace engine
