#pragma once
// A piece of road surface, straight (Rect) or a circular arc (Curve), placed by its own transform and
// linked to its neighbours. Positions on it are track coordinates: longitudinal l (0 at the start, 1 at
// the end) and trasversal t (-1 left edge, 0 centre, +1 right edge).
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/BoundsG.h"
#include "game/core/Matrix4x4G.h"
#include "game/core/Vector3G.h"

namespace Korvex {
class TrackBranch;
}

namespace game {

class Mark : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Mark)
public:
    enum class MarkType { Rect = 0, Curve = 1 };

    Mark();
    ~Mark() override;

    static inline int uniqueIdCounter = 0;

    int uniqueId;
    Korvex::Matrix4x4G matWorld;
    Korvex::Matrix4x4G matInvWorld;
    Korvex::TrackBranch* trackBranch = nullptr;
    int trackBranchIndex = -1;
    // Authored.
    MarkType type = MarkType::Rect;
    float lengthOrRadius = 10;
    float width = 17.5f;
    float arcAngle = 90;
    float curveDir = 1;
    std::vector<engine::Ref<Mark>> prevLinks;
    std::vector<engine::Ref<Mark>> nextLinks;

    float Length() const;
    void SetLength(float v);
    // World centre of a Curve's circle.
    Korvex::Vector3G Center() const;

    void TokenToWorld(float longitudinal, float trasversal, Korvex::Vector3G& pos,
                      Korvex::Vector3G& tang) const;
    void WorldToToken(Korvex::Vector3G worldPos, float& longitudinal, float& trasversal) const;
    void LinkToTrack(Korvex::TrackBranch* branch, int index) {
        trackBranch = branch;
        trackBranchIndex = index;
    }
    int UniqueId() const { return uniqueId; }
    bool IsTrackToken() const { return trackBranchIndex != -1; }
    Korvex::TrackBranch* TrackBranch() const { return trackBranch; }
    int TrackBranchIndex() const { return trackBranchIndex; }
    // Flat box (y = 0) of the road surface, for the level grid.
    Korvex::BoundsG ComputeBounds() const;

    // Takes the matrices from the transform again (creation and "OnMove").
    void UpdateMatrices();

    void Awake() override;
    void OnMove();
    void OnInit();
    // The scene moved back (floating origin): the matrices follow the transform. The level grid
    // moves the mark's box itself.
    void OnWorldShift(engine::Vec3) { UpdateMatrices(); }
};

}  // namespace game
