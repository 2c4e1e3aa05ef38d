#pragma once
// Easing curves: t time since the start, b start value, c change, d duration.
namespace Korvex {

class EasingG {
public:
    static float EaseInOutQuad(float t, float b, float c, float d) {
        float u = t / (d / 2);
        if (u < 1) return c / 2 * u * u + b;
        u -= 1;
        return -c / 2 * (u * (u - 2) - 1) + b;
    }
};

}  // namespace Korvex
