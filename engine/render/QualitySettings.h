#pragma once
// The graphics quality level chosen by the player: 0 (lightest) to 3 (fullest). The level sets how far
// the cameras draw (a share of each camera's far clip plane), which also decides what is culled. The
// level is 3 until the game sets another.
#include <array>

namespace engine {

class QualitySettings {
public:
    static constexpr int kLevels = 4;
    static int GetQualityLevel() { return level_; }
    // Out-of-range levels are clamped to 0..kLevels-1.
    static void SetQualityLevel(int level);
    static const char* LevelName(int level);
    // The share of a camera's far clip plane drawn at the current level.
    static float DrawDistanceScale();
    static void ResetToDefaults() { level_ = kLevels - 1; }

private:
    static inline int level_ = kLevels - 1;
};

}  // namespace engine
