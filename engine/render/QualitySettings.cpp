/*
 * Clamps the chosen quality level and turns it into a name or a draw distance share through tables
 * indexed by level; the first SetQualityLevel call also hooks in the reset to the fullest level.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/app/Engine.h"

namespace engine {

namespace {
constexpr std::array<const char*, QualitySettings::kLevels> kNames = {"Low", "Medium", "High", "Ultra"};
constexpr std::array<float, QualitySettings::kLevels> kDrawDistance = {0.6f, 0.75f, 0.9f, 1.0f};
}  // namespace

void QualitySettings::SetQualityLevel(int level) {
    // Each engine (each test) starts at the full level again.
    static const bool hooked = [] {
        Engine::AddResetHook([] { QualitySettings::ResetToDefaults(); });
        return true;
    }();
    (void)hooked;
    // Clamping here lets DrawDistanceScale index its table without a check.
    level_ = std::clamp(level, 0, kLevels - 1);
}

const char* QualitySettings::LevelName(int level) {
    return kNames[static_cast<size_t>(std::clamp(level, 0, kLevels - 1))];
}

float QualitySettings::DrawDistanceScale() {
    return kDrawDistance[static_cast<size_t>(level_)];
}

}  // namespace engine
