#pragma once
// Constants and box tests of the game's geometry kit.
#include "game/core/BoundsG.h"

namespace Korvex {

class MathG {
public:
    static constexpr float ToDegrees = 57.29578f;
    static constexpr float ToRadians = 0.01745329f;
    static constexpr float Epsilon = 0.00001f;
    static constexpr float SqrEpsilon = Epsilon * Epsilon;

    enum class ClipStatus { Inside = 0, Overlapping = 1, Outside = 2 };

    // Inside when a contains b, Overlapping when they only intersect, Outside otherwise.
    static ClipStatus GetClipStatus(const BoundsG& a, const BoundsG& b) {
        if (a.Contains(b)) return ClipStatus::Inside;
        if (a.Intersect(b)) return ClipStatus::Overlapping;
        return ClipStatus::Outside;
    }
};

}  // namespace Korvex
