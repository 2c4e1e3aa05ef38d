#pragma once
// Unit factors: speeds are authored in km/h, world units are shown to the player as car meters.
namespace Korvex {

class GameUtils {
public:
    static constexpr float ToKmh = 3.6f;
    static constexpr float ToMetersPerSecs = 1.0f / 3.6f;
    static constexpr float ToCarMeters = 0.6666667f;
    static constexpr float ToRealMeters = 1.5f;
};

}  // namespace Korvex
