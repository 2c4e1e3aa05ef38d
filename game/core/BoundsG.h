#pragma once
// Axis-aligned box by its two corners. Containment is strict on the lower corner, touching boxes intersect.
#include "engine/math/Math.h"
#include "game/core/Vector3G.h"

namespace Korvex {

struct BoundsG {
    Vector3G min;
    Vector3G max;

    constexpr BoundsG() = default;
    constexpr BoundsG(Vector3G mn, Vector3G mx) : min(mn), max(mx) {}
    explicit BoundsG(const engine::Bounds& b) : min(b.Min()), max(b.Max()) {}
    engine::Bounds ToEngine() const { return engine::Bounds::FromMinMax(min, max); }

    Vector3G center() const { return (min + max) * 0.5f; }
    Vector3G size() const { return max - min; }

    // Every component of min strictly below b's min, every component of max at least b's max.
    constexpr bool Contains(const BoundsG& b) const {
        return Vector3G::LessAll(min, b.min) && Vector3G::GreaterEqualAll(max, b.max);
    }
    // Overlap in every component; touching faces count.
    constexpr bool Intersect(const BoundsG& b) const {
        return Vector3G::GreaterEqualAll(max, b.min) && Vector3G::LessEqualAll(min, b.max);
    }
    void Encapsulate(Vector3G p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    constexpr bool operator==(const BoundsG&) const = default;
};

}  // namespace Korvex
