#pragma once
// An ordered run of marks with one running distance: the track position of a point on the road is
// startLength + lenScale * (distance of its mark from the branch start + mark length * l).
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/Vector3G.h"

namespace game {
class Mark;
}

namespace Korvex {

class TrackBranch {
public:
    struct BranchToken {
        engine::Ref<game::Mark> token;
        float startLength = 0;
    };

    // Room for the marks a stretch of road strings at once, so that laying blocks in a race grows no list.
    static constexpr size_t kReservedTokens = 256;
    TrackBranch() { branchTokens.reserve(kReservedTokens); }
    ~TrackBranch();
    TrackBranch(const TrackBranch&) = delete;
    TrackBranch& operator=(const TrackBranch&) = delete;

    float startLength = 0;
    int mask = -1;
    float lenScale = 1;
    float invLenScale = 1;
    float length = 0;
    // The marks still strung, from the first one not yet dropped (see DropTokensBefore).
    std::vector<BranchToken> branchTokens;

    float Length() const { return length; }
    float LengthScale() const { return lenScale; }
    void SetLengthScale(float v) {
        lenScale = v;
        invLenScale = 1.0f / v;
    }
    // Marks are numbered from the branch's start for its whole life: dropping the ones behind the car
    // changes neither the numbers of the others nor their track positions. Count() is one past the
    // last number; a dropped number gives no mark.
    int Count() const { return dropped_ + static_cast<int>(branchTokens.size()); }
    int FirstIndex() const { return dropped_; }
    game::Mark* operator[](int i) const {
        int k = i - dropped_;
        return k < 0 || k >= static_cast<int>(branchTokens.size())
                   ? nullptr
                   : branchTokens[static_cast<size_t>(k)].token.get();
    }
    game::Mark* First() const { return branchTokens.empty() ? nullptr : branchTokens.front().token.get(); }

    void Clear();
    void AddToken(game::Mark* token);
    // Forgets the marks numbered below `index` (the road behind the car): a branch the car drives
    // for hours keeps only the marks still ahead of it.
    void DropTokensBefore(int index);
    // The mark at track position `offset` and the point and tangent there; clamped to the branch's ends.
    game::Mark* EvaluateAt(float offset, float trasversal, Vector3G& pos, Vector3G& tang) const;
    float GetTrackPosition(const game::Mark* token, float longitudinal) const;
    // Track position where the branch ends.
    float EndPosition() const { return startLength + lenScale * length; }

private:
    int dropped_ = 0;
};

}  // namespace Korvex
