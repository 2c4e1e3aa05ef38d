/*
 * Keeps a list of the scene's marks and finds the ones under a world point. GetTokens settles on a
 * start mark, then spreads along the links in both directions and tests each mark it reaches in
 * that mark's own coordinates; GetToken is the same search stopped at its first hit. The visited
 * ids and the queue are members shared by the searches, so one search must finish before another
 * begins on the same manager.
 */
#include "game/track/MarkManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

using Korvex::BoundsG;
using Korvex::Vector3G;

void MarkManager::Awake() {
    tokens.clear();
    for (Mark* m : engine::FindObjectsOfType<Mark>(true)) tokens.emplace_back(m);
}

std::vector<MarkManager::TokenHit> MarkManager::GetTokens(Vector3G worldPos, Mark* startToken,
                                                          Korvex::TrackBranch* trackBranch,
                                                          bool exitAtFirstHit, int branchMask) {
    std::vector<TokenHit> hits;
    Mark* start = engine::Alive(startToken);
    if (!start && trackBranch) start = trackBranch->First();
    if (!start) {
        LevelRoot* grid = LevelRoot::Grid();
        if (!grid) return hits;
        // Mark boxes are flat at y = 0: look them up by the point's ground position.
        Vector3G g(worldPos.x, 0, worldPos.z);
        // The box from g to g has no size, so this asks for a single point. When it finds nothing,
        // the second query goes by category alone, and the walk must then reach the point through
        // the links.
        std::vector<LevelObject*> found = grid->Query(BoundsG(g, g), "tokens");
        if (found.empty()) found = grid->Query(std::string_view("tokens"));
        for (LevelObject* lo : found)
            if (Mark* m = lo->GetComponent<Mark>()) {
                start = m;
                break;
            }
        if (!start) return hits;
    }

    seen_.clear();
    queue_.clear();
    queue_.push_back(start);
    seen_.push_back(start->uniqueId);
    // Loops by index because visit appends to queue_ meanwhile, and growth would invalidate an
    // iterator.
    for (size_t head = 0; head < queue_.size(); ++head) {
        Mark* m = queue_[head];
        float l = 0, t = 0;
        m->WorldToToken(worldPos, l, t);
        // A mark without a branch passes the mask test but fails when a trackBranch is asked for.
        // Mask 1 against branchMask 2 gives 0 and is refused; -1 accepts any nonzero mask.
        bool hit = l >= -longitudinalExt && l <= 1 + longitudinalExt && t >= -1 - trasversalExt &&
                   t <= 1 + trasversalExt && (!trackBranch || m->trackBranch == trackBranch) &&
                   (!m->trackBranch || (m->trackBranch->mask & branchMask) != 0);
        if (hit) {
            TokenHit h;
            h.token = m;
            h.longitudinal = l;
            h.trasversal = t;
            m->TokenToWorld(l, t, h.position, h.tangent);
            hits.push_back(h);
            if (exitAtFirstHit) break;
        }
        auto visit = [&](const std::vector<engine::Ref<Mark>>& links) {
            for (const auto& r : links) {
                Mark* n = r.get();
                // Ids are recorded on queueing, so a mark reached by two routes is queued once and
                // closed loops of links end.
                if (!n || std::find(seen_.begin(), seen_.end(), n->uniqueId) != seen_.end()) continue;
                seen_.push_back(n->uniqueId);
                queue_.push_back(n);
            }
        };
        visit(m->nextLinks);
        visit(m->prevLinks);
    }
    return hits;
}

bool MarkManager::GetToken(Vector3G worldPos, Mark* startToken, Korvex::TrackBranch* trackBranch,
                           TokenHit& hit) {
    std::vector<TokenHit> hits = GetTokens(worldPos, startToken, trackBranch, true, -1);
    if (hits.empty()) {
        // Wipes whatever the caller's hit held from an earlier search.
        hit = TokenHit{};
        return false;
    }
    hit = hits.front();
    return true;
}

}  // namespace game
