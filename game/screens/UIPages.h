#pragma once
// The pages of the page manager, in the order the game has always numbered them.
#include <optional>
#include <string_view>

namespace game {

enum class UIPages { TopBar = 0, Map = 1, Garage = 2, BuyBooster = 3, InGame = 4, DailyBonus = 5 };

// "Map" -> UIPages::Map; none for a name that is not a page.
std::optional<UIPages> UIPageFromName(std::string_view name);
const char* UIPageName(UIPages page);

}  // namespace game
