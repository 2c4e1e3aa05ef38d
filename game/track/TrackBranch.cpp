#include "game/track/TrackBranch.h"

#include <algorithm>

#include "game/track/Mark.h"

namespace Korvex {

TrackBranch::~TrackBranch() {
    // Marks that were last strung here no longer belong to a branch.
    for (auto& bt : branchTokens)
        if (game::Mark* m = bt.token.get())
            if (m->trackBranch == this) m->LinkToTrack(nullptr, -1);
}

void TrackBranch::Clear() {
    // As on destruction: marks must not keep naming a branch that no longer holds them (the branch
    // may be gone before they are strung again).
    for (auto& bt : branchTokens)
        if (game::Mark* m = bt.token.get())
            if (m->trackBranch == this) m->LinkToTrack(nullptr, -1);
    length = 0;
    dropped_ = 0;
    branchTokens.clear();
}

void TrackBranch::DropTokensBefore(int index) {
    int n = std::min(index - dropped_, static_cast<int>(branchTokens.size()));
    if (n <= 0) return;
    for (int i = 0; i < n; ++i)
        if (game::Mark* m = branchTokens[static_cast<size_t>(i)].token.get())
            if (m->trackBranch == this) m->LinkToTrack(nullptr, -1);
    branchTokens.erase(branchTokens.begin(), branchTokens.begin() + n);
    dropped_ += n;
}

void TrackBranch::AddToken(game::Mark* token) {
    token->LinkToTrack(this, Count());
    branchTokens.push_back({token, length});
    length += token->Length();
}

game::Mark* TrackBranch::EvaluateAt(float offset, float trasversal, Vector3G& pos, Vector3G& tang) const {
    if (branchTokens.empty()) return nullptr;
    float local = (offset - startLength) * invLenScale;
    auto it = std::lower_bound(branchTokens.begin(), branchTokens.end(), local,
                               [](const BranchToken& bt, float v) { return bt.startLength < v; });
    // An exact match takes the mark before it: a point at a mark's start is the end of the previous one.
    int i = std::clamp(static_cast<int>(it - branchTokens.begin()) - 1, 0,
                       static_cast<int>(branchTokens.size()) - 1);
    const BranchToken& bt = branchTokens[static_cast<size_t>(i)];
    game::Mark* m = bt.token.get();
    if (!m) return nullptr;
    float len = m->Length();
    float l = len > 0 ? std::clamp((local - bt.startLength) / len, 0.0f, 1.0f) : 0.0f;
    m->TokenToWorld(l, trasversal, pos, tang);
    return m;
}

float TrackBranch::GetTrackPosition(const game::Mark* token, float longitudinal) const {
    int k = token ? token->trackBranchIndex - dropped_ : -1;
    if (k < 0 || k >= static_cast<int>(branchTokens.size())) return startLength;
    return startLength +
           lenScale * (branchTokens[static_cast<size_t>(k)].startLength + token->Length() * longitudinal);
}

}  // namespace Korvex
