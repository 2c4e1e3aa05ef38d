#pragma once
// The component at the root of the race scene's hierarchy. Its object is the target of the game-wide
// broadcasts (race start and end, pause and resume, car and booster changes), which reach every object
// below it. It also keeps the level's spatial grid: a quad tree over the ground plane in which level
// objects register with a category and a layer mask.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/BoundsG.h"
#include "game/core/LevelHub.h"
#include "game/core/MathG.h"
#include "game/core/Singleton.h"

namespace game {

class LevelObject;

// One cell of the quad tree.
class LevelCell {
public:
    explicit LevelCell(const Korvex::BoundsG& b) : bounds(b) { numObjectsByMask.fill(0); }
    ~LevelCell();
    LevelCell(const LevelCell&) = delete;
    LevelCell& operator=(const LevelCell&) = delete;

    void AttachObject(LevelObject* obj);
    void DetachObject(LevelObject* obj);
    // The smallest cell reachable from this one (up, then down) that strictly contains the object.
    LevelCell* FindObjectContainmentCell(const LevelObject* obj);
    LevelCell* FindContainmentCell(const Korvex::BoundsG& b);

    int GetNumObjectsOfCategory(std::string_view category) const;
    int GetNumObjectsWithMask(int mask) const;
    void UpdateNumObjectsOfCategory(std::string_view category, int delta);
    void UpdateNumObjectsWithMask(int mask, int delta);
    void NotifyObjectCategory(std::string_view oldCategory, std::string_view newCategory);
    void NotifyObjectLayersMask(int oldMask, int newMask);

    void RecurseQuery(const Korvex::BoundsG& box, std::string_view category, int mask,
                      Korvex::MathG::ClipStatus status, std::vector<LevelObject*>& out) const;

    const Korvex::BoundsG& Bounds() const { return bounds; }
    const std::vector<LevelObject*>& Objects() const { return objects; }
    LevelCell* Parent() const { return parent; }
    // Moves this cell from its old parent's children to the new parent's (the new parent owns it).
    void SetParent(LevelCell* newParent);
    const std::vector<std::unique_ptr<LevelCell>>& Children() const { return children; }
    // Adds the four quarters (in x and z, full y range) and recurses until `levels` levels exist.
    void Subdivide(int levels);
    // Forgets every registered object (their cell becomes none), in this cell and below.
    void ReleaseObjects();
    // Moves this cell and those below by `delta`, empty: their objects go to `out` (the counts keep
    // their categories at zero, so that registering again allocates nothing).
    void ShiftEmptied(const Korvex::Vector3G& delta, std::vector<LevelObject*>& out);

    Korvex::BoundsG bounds;
    std::vector<LevelObject*> objects;
    std::map<std::string, int, std::less<>> numObjectsByCat;
    std::array<int, 32> numObjectsByMask{};
    LevelCell* parent = nullptr;
    std::vector<std::unique_ptr<LevelCell>> children;
};

class LevelRoot : public Singleton<LevelRoot>, public LevelHub {
    LS_DECLARE_MESSAGES(LevelRoot)
public:
    static constexpr int kLevels = 5;

    // Authored corners of the area the grid covers.
    engine::Vec3 worldBoundsMin;
    engine::Vec3 worldBoundsMax;

    // The transform of the object that receives the level-wide broadcasts.
    engine::Transform* Root() const { return transform(); }
    engine::GameObject* LevelRootObject() const override { return gameObject(); }
    LevelCell* RootCell() const { return rootCell.get(); }
    const Korvex::BoundsG& WorldBounds() const { return worldBounds; }

    // Builds the grid and initialises every level object below the root (inactive ones included).
    void Initialize();
    // Keeps the grid over the road around a moving point (the car): once the point has gone
    // followMoveFraction of the grid's size from where it first stood in the grid, the whole tree
    // moves by whole leaves to put it back there and every object registers again. The grid has no
    // edge the road could run past, and a query far along costs what it costs at the start.
    void Follow(const Korvex::Vector3G& point);
    // How many times Follow() moved the grid.
    int GridMoves() const { return gridMoves_; }
    // The scene moved back by `delta` (floating origin): the cells and every registered object's box
    // and matrices move with it, the objects keep their cells' places.
    void OnWorldShift(engine::Vec3 delta);
    float followMoveFraction = 0.375f;

    std::vector<LevelObject*> Query(const Korvex::BoundsG& box, std::string_view category, int mask) const;
    std::vector<LevelObject*> Query(const Korvex::BoundsG& box, std::string_view category) const {
        return Query(box, category, -1);
    }
    std::vector<LevelObject*> Query(const Korvex::BoundsG& box) const { return Query(box, {}, -1); }
    std::vector<LevelObject*> Query(const Korvex::BoundsG& box, int mask) const {
        return Query(box, {}, mask);
    }
    std::vector<LevelObject*> Query(std::string_view category) const;
    std::vector<LevelObject*> Query(int mask) const;
    // The same, filling `out` (cleared first) without allocating once it has grown.
    void Query(const Korvex::BoundsG& box, std::string_view category, int mask,
               std::vector<LevelObject*>& out) const;

    // The live level root whose grid exists, or none (never creates one).
    static LevelRoot* Grid() { return grid_.get(); }

    void OnDestroy() override;

private:
    std::unique_ptr<LevelCell> rootCell;
    Korvex::BoundsG worldBounds;
    bool anchored_ = false;
    Korvex::Vector3G anchor_;  // where the followed point first stood, relative to the grid's corner
    std::vector<LevelObject*> moving_;
    int gridMoves_ = 0;
    static inline engine::Ref<LevelRoot> grid_;
};

}  // namespace game
