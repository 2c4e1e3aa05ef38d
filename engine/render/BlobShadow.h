#pragma once
// Blob shadows: a soft dark ellipse on a flat quad under a car (no shadow maps: cheap on any GPU).
// The quad lies in its object's xz plane; scale the object to size it.
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class GameObject;
class Transform;

// The shared shadow material (one instanced draw for every shadow in view).
const MaterialPtr& BlobShadowMaterial();
// A child of `parent` named `name` carrying the shadow quad: `size` metres across x and z, lifted
// `height` above the parent's origin.
GameObject* CreateBlobShadow(Transform* parent, Vec2 size, float height = 0.03f, const char* name = "Shadow");

}  // namespace engine
