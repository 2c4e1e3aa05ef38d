/*
 * Turns a block's linked marks into stretches of road and keeps the track position where each exit
 * ends. AddToBranch hands the marks to FillBranch, which strings a single path onto the given
 * branch and opens new branches at a split, then derives endTrackPositions from the resulting
 * lengths. Those positions hold good only after AddToBranch has run for the current placement.
 * PathLength runs the same walk on a throwaway branch to measure a block that is not on the road.
 */
#include "game/track/EndlessBlock.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

LS_DEFINE_MESSAGES(EndlessBlock, engine::Behaviour) {
    t.On(msg::OnMove, &EndlessBlock::OnMove);
}

void EndlessBlock::Awake() {
    // One end position per exit (at least one, so that a block always has an end on the track).
    endTrackPositions.assign(static_cast<size_t>(std::max(1, ExitCount())), 0.0f);
}

EndlessBlockLink* EndlessBlock::Exit(int exitIndex) const {
    // Exit 0 is links[1], because links[0] is the entry; a negative or too large index gives null.
    size_t i = static_cast<size_t>(exitIndex) + 1;
    return exitIndex >= 0 && i < links.size() ? links[i].get() : nullptr;
}

std::vector<std::shared_ptr<Korvex::TrackBranch>> EndlessBlock::AddToBranch(Korvex::TrackBranch& branch) {
    std::vector<std::shared_ptr<Korvex::TrackBranch>> newBranches;
    if (endTrackPositions.empty()) endTrackPositions.assign(1, 0.0f);
    FillBranch(firstToken.get(), branch, newBranches);
    if (newBranches.empty()) {
        endTrackPositions[0] = branch.startLength + branch.Length();
    } else {
        for (size_t i = 0; i < endTrackPositions.size(); ++i) {
            // With fewer branches than exits the last branch serves the remaining exits: 3 exits
            // and 2 branches use branches 0, 1, 1. A start of 100, a common part of 50 and a
            // branch of 30 end at 180.
            const auto& nb = newBranches[std::min(i, newBranches.size() - 1)];
            endTrackPositions[i] = branch.startLength + branch.Length() + nb->Length();
        }
    }
    return newBranches;
}

void EndlessBlock::FillBranch(Mark* startToken, Korvex::TrackBranch& branch,
                              std::vector<std::shared_ptr<Korvex::TrackBranch>>& newBranches) {
    constexpr int kMaxMarksPerPath = 4096;
    Mark* m = startToken;
    for (int steps = 0; m; ++steps) {
        if (steps >= kMaxMarksPerPath) {
            engine::Log::Errorf("Block '", gameObject()->Name(),
                                "': its marks link into a loop; the path stops after ", kMaxMarksPerPath,
                                " marks");
            return;
        }
        branch.AddToken(m);
        Mark* single = nullptr;
        int live = 0;
        // Empty links are skipped, so a mark with several slots but one live link still continues
        // the same path; no live link ends it.
        for (const auto& r : m->nextLinks)
            if (Mark* n = r.get()) {
                ++live;
                if (!single) single = n;
            }
        if (live == 1) {
            m = single;
            continue;
        }
        if (live > 1) {
            for (const auto& r : m->nextLinks) {
                Mark* n = r.get();
                if (!n) continue;
                auto nb = std::make_shared<Korvex::TrackBranch>();
                // The splitting mark stays in the parent branch, and each new branch starts at the
                // length the parent has reached. A nested split adds its branches to the same flat
                // list, after the branch it comes from.
                nb->startLength = branch.startLength + branch.Length();
                newBranches.push_back(nb);
                FillBranch(n, *nb, newBranches);
            }
        }
        return;
    }
}

float EndlessBlock::GetEndTrackPosition(int exit) const {
    // An unknown exit falls back to the farthest end instead of failing.
    if (exit < 0 || static_cast<size_t>(exit) >= endTrackPositions.size()) return GetMaxEndTrackPosition();
    return endTrackPositions[static_cast<size_t>(exit)];
}

float EndlessBlock::GetMaxEndTrackPosition() const {
    if (endTrackPositions.empty()) return 0;
    return *std::max_element(endTrackPositions.begin(), endTrackPositions.end());
}

bool EndlessBlock::IsDifficultyInRange(int layer, int d) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers.size() &&
           layers[static_cast<size_t>(layer)].Fits(d);
}

bool EndlessBlock::IsDifficultyInRange(int d) const {
    return std::any_of(layers.begin(), layers.end(), [d](const Layer& l) { return l.Fits(d); });
}

bool EndlessBlock::HasNormalLayerFor(int d) const {
    return std::any_of(layers.begin(), layers.end(),
                       [d](const Layer& l) { return !l.IsRelax() && l.Fits(d); });
}

float EndlessBlock::PathLength() const {
    Korvex::TrackBranch probe;
    std::vector<std::shared_ptr<Korvex::TrackBranch>> forks;
    // The cast is needed because FillBranch is not const, though it writes to the marks and the
    // branches passed in and not to the block's fields.
    const_cast<EndlessBlock*>(this)->FillBranch(firstToken.get(), probe, forks);
    float longest = 0;
    for (const auto& f : forks) longest = std::max(longest, f->Length());
    // A common part of 40 with forks of 25 and 60 gives 100. The lengths are read before the probe
    // is cleared.
    float length = probe.Length() + longest;
    // The probe strung the marks: they belong to no branch again.
    probe.Clear();
    for (Mark* m = firstToken.get(); m;) {
        m->LinkToTrack(nullptr, -1);
        m = m->nextLinks.empty() ? nullptr : m->nextLinks[0].get();
    }
    for (const auto& f : forks)
        for (const auto& bt : f->branchTokens)
            if (Mark* m = bt.token.get()) m->LinkToTrack(nullptr, -1);
    return length;
}

int EndlessBlock::FirstRelaxLayer() const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].IsRelax()) return static_cast<int>(i);
    return -1;
}

}  // namespace game
