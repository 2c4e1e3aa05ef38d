/*
 * Computes angles, clamping the cosine because rounding can push it outside acos's domain.
 */
#include "game/core/Vector3G.h"

#include <algorithm>

namespace Korvex {

float Vector3G::Angle(Vector3G a, Vector3G b) {
    float d = Dot(a.normalized(), b.normalized());
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * 57.29578f;
}

}  // namespace Korvex
