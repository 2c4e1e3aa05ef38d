/*
 * Shows a stat level as a bar clamped between empty and full, with the unclamped number beside it.
 */
#include "game/screens/GarageCarPowerData.h"

#include <algorithm>

#include "game/progression/GarageTables.h"

namespace game {

void GarageCarPowerData::SetProgress(int value) {
    // Integer division would give 0 for each level below the maximum.
    const float fill = static_cast<float>(value) / static_cast<float>(garage::kMaxStatLevel);
    if (barImg) barImg->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
    if (valueTxt) valueTxt->SetText(std::to_string(value));
}

float GarageCarPowerData::Progress() const {
    return barImg ? barImg->FillAmount() : 0.0f;
}

}  // namespace game
