#pragma once
// An object registered in the level grid with a category (e.g. "tokens" for marks) and a layer mask.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/core/BoundsG.h"
#include "game/core/Matrix4x4G.h"

namespace game {

class LevelCell;
class LevelRoot;

class LevelObject : public engine::Behaviour {
public:
    ~LevelObject() override;

    // Takes the transform and its matrices, finds the bounds and registers in the grid, then sends
    // "OnInit" to its own object.
    virtual void Initialize();
    virtual bool IsMovable() const { return false; }

    const Korvex::BoundsG& Bounds() const { return _bounds; }
    // Stores the bounds and moves the object to the cell that now contains it.
    void SetBounds(const Korvex::BoundsG& b);
    const std::string& Category() const { return category; }
    void SetCategory(std::string_view c);
    int LayersMask() const { return layersMask; }
    void SetLayersMask(int mask);
    LevelCell* Cell() const { return cell; }
    engine::Transform* Transform() const { return _transform; }
    const Korvex::Matrix4x4G& LocalToWorld() const { return _localToWorld; }
    const Korvex::Matrix4x4G& WorldToLocal() const { return _worldToLocal; }

    // The box of the object's renderer, else of its collider, else an empty box at its position.
    Korvex::BoundsG ComputeObjectBounds() const;

    void OnDestroy() override;

    // Authored.
    std::string category;
    int layersMask = 0;

protected:
    friend class LevelCell;
    friend class LevelRoot;
    void TakeMatrices();
    void Unregister();

    engine::Transform* _transform = nullptr;
    Korvex::Matrix4x4G _localToWorld;
    Korvex::Matrix4x4G _worldToLocal;
    Korvex::BoundsG _bounds;
    LevelCell* cell = nullptr;
};

}  // namespace game
