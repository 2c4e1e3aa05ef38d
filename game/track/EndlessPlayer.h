#pragma once
// The track follower on the player car: follows the car along the chain of placed blocks and keeps its
// mark, track coordinates, track position and the run's distance.
#include <memory>

#include "engine/scene/Component.h"
#include "game/core/Vector3G.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

class EndlessBlock;
class Mark;

class EndlessPlayer : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EndlessPlayer)
public:
    using BlocksBranch = EndlessTrackInternal::BlocksBranch;
    using BlockNode = EndlessTrackInternal::BlockNode;

    float tokenLongitudinal = 0;
    float tokenTrasversal = 0;
    int lastTokenIndex = 0;
    float trackPos = 0;
    Korvex::Vector3G tokenPos;
    Korvex::Vector3G tokenTan;
    std::shared_ptr<BlocksBranch> activeBranch;
    std::shared_ptr<BlockNode> activeBlock;
    float sessionMeters = 0;
    engine::Ref<Mark> lastToken;

    // The scene moved back (floating origin): the point on the road moves with it; the track
    // position and the run's distance are measured along the road and stay.
    void OnWorldShift(engine::Vec3 delta) { tokenPos -= Korvex::Vector3G(delta); }

    virtual void StartRunning(std::shared_ptr<BlocksBranch> firstBranch);
    void EndRunning();
    // One point per 20 m of the run (halves to even), at most 100.
    virtual int GetDifficultyValue() const;
    // Whether the car goes on through exit `linkIndex` of `block` at the end of a branch.
    virtual bool SelectBranch(EndlessBlock* block, int linkIndex) const;

    float TrackPos() const { return trackPos; }
    float TokenLongitudinal() const { return tokenLongitudinal; }
    float TokenTrasversal() const { return tokenTrasversal; }
    Korvex::Vector3G TokenTangent() const { return tokenTan; }
    Korvex::Vector3G TokenPosition() const { return tokenPos; }
    int LastTokenIndex() const { return lastTokenIndex; }
    const std::shared_ptr<BlocksBranch>& ActiveBranch() const { return activeBranch; }
    const std::shared_ptr<BlockNode>& ActiveBlock() const { return activeBlock; }
    float SessionMeters() const { return sessionMeters; }
    float Meters() const { return trackPos > 0 ? trackPos : 0; }
    Mark* LastToken() const { return lastToken.get(); }

    // Counters for the run report.
    int blockChanges = 0;
    int branchChanges = 0;

    void LateUpdate() override;

private:
    void SendToCarAndCamera(const engine::MessageId& message);
};

}  // namespace game
