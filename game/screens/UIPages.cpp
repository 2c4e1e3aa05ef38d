/*
 * Translates page values to names and back through one table.
 */
#include "game/screens/UIPages.h"

#include <array>

namespace game {
namespace {
// Indexed by the enum's number, so the order must match UIPages: entry 2 is "Garage".
constexpr std::array<const char*, 6> kNames{"TopBar", "Map", "Garage", "BuyBooster", "InGame", "DailyBonus"};
}

std::optional<UIPages> UIPageFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<UIPages>(i);
    return std::nullopt;
}

const char* UIPageName(UIPages page) {
    const auto i = static_cast<size_t>(page);
    return i < kNames.size() ? kNames[i] : "?";
}

}  // namespace game
