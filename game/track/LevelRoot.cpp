/*
 * Holds level objects in a quad tree and answers box, category and mask queries over it. LevelRoot
 * builds the tree and publishes itself through Grid(), then initialises the objects, which attach
 * themselves to the smallest cell found to contain their box. Attaching and detaching adjust
 * counts in the cell and its ancestors, so a query can drop a subtree without a match. Follow()
 * and OnWorldShift() empty the tree, move its cells and attach the objects again. Cells and
 * objects point at each other with plain pointers, so either side clears the link before it goes.
 */
#include "game/track/LevelRoot.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelObject.h"
#include "game/track/MovingLevelObject.h"

namespace game {

using Korvex::BoundsG;
using Korvex::MathG;
using Korvex::Vector3G;

// Objects can outlive the grid; clearing their link keeps a later Unregister() from reaching a
// freed cell.
LevelCell::~LevelCell() {
    for (LevelObject* o : objects)
        if (o && o->cell == this) o->cell = nullptr;
}

void LevelCell::AttachObject(LevelObject* obj) {
    objects.push_back(obj);
    obj->cell = this;
    UpdateNumObjectsOfCategory(obj->category, 1);
    UpdateNumObjectsWithMask(obj->layersMask, 1);
}

void LevelCell::DetachObject(LevelObject* obj) {
    auto it = std::find(objects.begin(), objects.end(), obj);
    if (it == objects.end()) return;
    objects.erase(it);
    if (obj->cell == this) obj->cell = nullptr;
    // Counts are lowered by the object's present category and mask, so these must be the ones last
    // counted. SetCategory() and SetLayersMask() see to that by notifying the cell.
    UpdateNumObjectsOfCategory(obj->category, -1);
    UpdateNumObjectsWithMask(obj->layersMask, -1);
}

// Climbs until a cell contains the box or the root is reached, then goes down while a child
// contains it. A box across the border between quarters stays in their parent, and one outside the
// world ends at the root.
LevelCell* LevelCell::FindContainmentCell(const BoundsG& b) {
    LevelCell* c = this;
    while (c->parent && !c->bounds.Contains(b)) c = c->parent;
    for (bool descended = true; descended;) {
        descended = false;
        for (const auto& ch : c->children)
            if (ch->bounds.Contains(b)) {
                c = ch.get();
                descended = true;
                break;
            }
    }
    return c;
}

LevelCell* LevelCell::FindObjectContainmentCell(const LevelObject* obj) {
    return FindContainmentCell(obj->Bounds());
}

int LevelCell::GetNumObjectsOfCategory(std::string_view category) const {
    auto it = numObjectsByCat.find(category);
    return it == numObjectsByCat.end() ? 0 : it->second;
}

// Sums per-bit counts, so an object with several matching bits counts more than once: a single
// object with mask 6 gives 2 when asked for 6. Use the result as a test against zero, not as a
// number of objects.
int LevelCell::GetNumObjectsWithMask(int mask) const {
    unsigned m = static_cast<unsigned>(mask);
    int n = 0;
    for (int bit = 0; bit < 32 && m; ++bit, m >>= 1)
        if (m & 1u) n += numObjectsByMask[static_cast<size_t>(bit)];
    return n;
}

void LevelCell::UpdateNumObjectsOfCategory(std::string_view category, int delta) {
    if (category.empty() || delta == 0) return;
    for (LevelCell* c = this; c; c = c->parent) {
        auto it = c->numObjectsByCat.find(category);
        if (it == c->numObjectsByCat.end()) it = c->numObjectsByCat.emplace(std::string(category), 0).first;
        it->second += delta;
    }
}

void LevelCell::UpdateNumObjectsWithMask(int mask, int delta) {
    if (delta == 0) return;
    unsigned m = static_cast<unsigned>(mask);
    for (LevelCell* c = this; c; c = c->parent) {
        unsigned b = m;
        for (size_t bit = 0; bit < 32 && b; ++bit, b >>= 1)
            if (b & 1u) c->numObjectsByMask[bit] += delta;
    }
}

void LevelCell::NotifyObjectCategory(std::string_view oldCategory, std::string_view newCategory) {
    UpdateNumObjectsOfCategory(oldCategory, -1);
    UpdateNumObjectsOfCategory(newCategory, 1);
}

void LevelCell::NotifyObjectLayersMask(int oldMask, int newMask) {
    UpdateNumObjectsWithMask(oldMask, -1);
    UpdateNumObjectsWithMask(newMask, 1);
}

void LevelCell::RecurseQuery(const BoundsG& box, std::string_view category, int mask,
                             MathG::ClipStatus status, std::vector<LevelObject*>& out) const {
    // Counts cover the whole subtree, so zero here rules out the children as well. An empty
    // category or a mask of -1 means no filter, while a mask of 0 matches nothing.
    if (!category.empty() && GetNumObjectsOfCategory(category) == 0) return;
    if (mask != -1 && GetNumObjectsWithMask(mask) == 0) return;
    bool childrenToo = true;
    // Once a cell is found wholly inside the box, that status passes down and its descendants skip
    // both the clip test and the per-object box test.
    if (status == MathG::ClipStatus::Overlapping) {
        status = MathG::GetClipStatus(box, bounds);
        if (status == MathG::ClipStatus::Outside) {
            // The root cell also holds what fits nowhere (objects outside the world bounds): those are
            // still tested one by one. Below the root, a cell outside the box is skipped whole.
            if (parent) return;
            status = MathG::ClipStatus::Overlapping;
            childrenToo = false;
        }
    }
    // The root's own objects may lie outside the world, so they are box-tested even when the query
    // box holds the whole world.
    const bool testObjects = status == MathG::ClipStatus::Overlapping || !parent;
    for (LevelObject* o : objects) {
        if (mask != -1 && (o->layersMask & mask) == 0) continue;
        if (!category.empty() && o->category != category) continue;
        if (testObjects && !box.Intersect(o->Bounds())) continue;
        out.push_back(o);
    }
    if (childrenToo)
        for (const auto& ch : children) ch->RecurseQuery(box, category, mask, status, out);
}

void LevelCell::SetParent(LevelCell* newParent) {
    if (newParent == parent) return;
    // Takes ownership out of the old parent's list before the erase, which would otherwise delete
    // this cell.
    std::unique_ptr<LevelCell> self;
    if (parent) {
        auto& sib = parent->children;
        auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
        if (it != sib.end()) {
            self = std::move(*it);
            sib.erase(it);
        }
    }
    parent = newParent;
    if (newParent) {
        if (!self) self.reset(this);  // a free cell becomes owned by its new parent
        newParent->children.push_back(std::move(self));
    } else {
        (void)self.release();  // the caller keeps a parentless cell
    }
}

// The level count includes this cell: kLevels = 5 means four splits, giving 16 by 16 leaves.
void LevelCell::Subdivide(int levels) {
    if (levels <= 1) return;
    Vector3G mn = bounds.min, mx = bounds.max, c = bounds.center();
    const float xs[3] = {mn.x, c.x, mx.x};
    const float zs[3] = {mn.z, c.z, mx.z};
    for (int iz = 0; iz < 2; ++iz)
        for (int ix = 0; ix < 2; ++ix) {
            auto ch =
                std::make_unique<LevelCell>(BoundsG({xs[ix], mn.y, zs[iz]}, {xs[ix + 1], mx.y, zs[iz + 1]}));
            ch->parent = this;
            ch->Subdivide(levels - 1);
            children.push_back(std::move(ch));
        }
}

void LevelCell::ReleaseObjects() {
    for (LevelObject* o : objects)
        if (o->cell == this) o->cell = nullptr;
    objects.clear();
    numObjectsByCat.clear();
    numObjectsByMask.fill(0);
    for (auto& ch : children) ch->ReleaseObjects();
}

// Has to start at the root, because counts above the starting cell are not lowered. Callers attach
// the objects again only after the whole tree has moved, since the search reads the children's
// bounds.
void LevelCell::ShiftEmptied(const Vector3G& delta, std::vector<LevelObject*>& out) {
    for (LevelObject* o : objects)
        if (o->cell == this) {
            o->cell = nullptr;
            out.push_back(o);
        }
    objects.clear();
    for (auto& [cat, n] : numObjectsByCat) n = 0;
    numObjectsByMask.fill(0);
    bounds = BoundsG(bounds.min + delta, bounds.max + delta);
    for (auto& ch : children) ch->ShiftEmptied(delta, out);
}

void LevelRoot::Follow(const Vector3G& point) {
    if (!rootCell) return;
    Vector3G size = rootCell->bounds.size();
    Vector3G rel = point - rootCell->bounds.min;
    if (!anchored_) {
        anchored_ = true;
        anchor_ = rel;
        return;
    }
    // Moves in whole leaves, so that the cells keep their alignment with one another.
    float leaves = static_cast<float>(1 << (kLevels - 1));
    Vector3G delta(0, 0, 0);
    bool move = false;
    auto axis = [&](float r, float a, float span, float& d) {
        // Example with a grid 1600 wide: a leaf is 100 and the limit 600 at the default fraction.
        // A point 640 past the anchor moves the grid by round(6.4) = 6 leaves, or 600, and is then
        // 40 past it.
        if (span <= 0 || std::fabs(r - a) <= span * followMoveFraction) return;
        float leaf = span / leaves;
        d = std::round((r - a) / leaf) * leaf;
        move = move || d != 0;
    };
    axis(rel.x, anchor_.x, size.x, delta.x);
    axis(rel.z, anchor_.z, size.z, delta.z);
    if (!move) return;
    moving_.clear();
    rootCell->ShiftEmptied(delta, moving_);
    worldBounds = rootCell->bounds;
    for (LevelObject* o : moving_) rootCell->FindObjectContainmentCell(o)->AttachObject(o);
    ++gridMoves_;
}

LS_DEFINE_MESSAGES(LevelRoot, Singleton<LevelRoot>) {
    t.On(msg::OnWorldShift, &LevelRoot::OnWorldShift);
}

void LevelRoot::OnWorldShift(engine::Vec3 delta) {
    if (!rootCell) return;
    const Vector3G d(delta);
    moving_.clear();
    // Positions drop by delta, so the cells move by its negative. The anchor is relative to the
    // grid's corner and needs no change.
    rootCell->ShiftEmptied(Vector3G(-d.x, -d.y, -d.z), moving_);
    worldBounds = rootCell->bounds;
    for (LevelObject* o : moving_) {
        o->_bounds = BoundsG(o->_bounds.min - d, o->_bounds.max - d);
        // Reads the transform, which must already stand at its shifted place.
        o->TakeMatrices();
        if (o->IsMovable()) static_cast<MovingLevelObject*>(o)->ShiftPreviousPose(d);
        rootCell->FindObjectContainmentCell(o)->AttachObject(o);
    }
}

void LevelRoot::Initialize() {
    if (rootCell) rootCell->ReleaseObjects();
    worldBounds = BoundsG(Vector3G(engine::Min(worldBoundsMin, worldBoundsMax)),
                          Vector3G(engine::Max(worldBoundsMin, worldBoundsMax)));
    rootCell = std::make_unique<LevelCell>(worldBounds);
    rootCell->Subdivide(kLevels);
    anchored_ = false;
    gridMoves_ = 0;
    // Must be set before the objects initialise, as LevelObject::Initialize() finds the tree
    // through Grid().
    grid_ = this;
    std::vector<LevelObject*> objs;
    gameObject()->GetComponentsInChildren(objs, true);
    for (LevelObject* o : objs) o->Initialize();
}

void LevelRoot::Query(const BoundsG& box, std::string_view category, int mask,
                      std::vector<LevelObject*>& out) const {
    out.clear();
    if (!rootCell) return;
    rootCell->RecurseQuery(box, category, mask, MathG::ClipStatus::Overlapping, out);
}

std::vector<LevelObject*> LevelRoot::Query(const BoundsG& box, std::string_view category, int mask) const {
    std::vector<LevelObject*> out;
    Query(box, category, mask, out);
    return out;
}

std::vector<LevelObject*> LevelRoot::Query(std::string_view category) const {
    std::vector<LevelObject*> out;
    // The root's own objects are still box-tested, so one wholly outside the world bounds is not
    // returned.
    if (rootCell) Query(rootCell->bounds, category, -1, out);
    return out;
}

std::vector<LevelObject*> LevelRoot::Query(int mask) const {
    std::vector<LevelObject*> out;
    if (rootCell) Query(rootCell->bounds, {}, mask, out);
    return out;
}

void LevelRoot::OnDestroy() {
    if (rootCell) rootCell->ReleaseObjects();
    rootCell.reset();
    // If another root has since become the grid, its entry stays.
    if (grid_.get() == this || !grid_) grid_.reset();
    Singleton<LevelRoot>::OnDestroy();
}

}  // namespace game
