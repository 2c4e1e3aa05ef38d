/*
 * The short overloads fill in null for the start mark and the branch, meaning no preference and no
 * filter, and -1 for the mask; they all end in the five-argument GetTokens.
 */
#pragma once
// Finds the marks under a world point: through the level grid (category "tokens") for a start mark,
// then breadth first along the marks' links.
#include <vector>

#include "game/core/MathG.h"
#include "game/core/Singleton.h"
#include "game/core/Vector3G.h"

namespace Korvex {
class TrackBranch;
}

namespace game {

class Mark;

class MarkManager : public Singleton<MarkManager> {
public:
    // The longitudinal value runs from 0 to 1 along the mark and trasversal from -1 to 1 across
    // it, each widened by the manager's slack; a null token means no hit.
    struct TokenHit {
        Mark* token = nullptr;
        Korvex::Vector3G position;
        Korvex::Vector3G tangent;
        float longitudinal = 0;
        float trasversal = 0;
    };

    // Slack at both ends of the range, so a point on the seam of two marks is not lost to
    // rounding.
    float longitudinalExt = Korvex::MathG::Epsilon;
    float trasversalExt = Korvex::MathG::Epsilon;

    const std::vector<engine::Ref<Mark>>& Tokens() const { return tokens; }

    std::vector<TokenHit> GetTokens(Korvex::Vector3G worldPos, Mark* startToken,
                                    Korvex::TrackBranch* trackBranch, bool exitAtFirstHit, int branchMask);
    std::vector<TokenHit> GetTokens(Korvex::Vector3G worldPos) {
        return GetTokens(worldPos, nullptr, nullptr, false, -1);
    }
    std::vector<TokenHit> GetTokens(Korvex::Vector3G worldPos, Mark* startToken) {
        return GetTokens(worldPos, startToken, nullptr, false, -1);
    }
    bool GetToken(Korvex::Vector3G worldPos, TokenHit& hit) {
        return GetToken(worldPos, nullptr, nullptr, hit);
    }
    bool GetToken(Korvex::Vector3G worldPos, Mark* startToken, TokenHit& hit) {
        return GetToken(worldPos, startToken, nullptr, hit);
    }
    bool GetToken(Korvex::Vector3G worldPos, Mark* startToken, Korvex::TrackBranch* trackBranch,
                  TokenHit& hit);

    void Awake() override;

private:
    std::vector<engine::Ref<Mark>> tokens;
    // Scratch for GetTokens, cleared at each search but kept as members so their capacity is
    // reused.
    std::vector<int> seen_;
    std::vector<Mark*> queue_;
};

}  // namespace game
