#pragma once
// Calls from the progression logic up to the pages that show it (the top bar, the race page). The
// pages set them when they are made and clear them when they go; with no page they go nowhere.
#include <functional>

namespace game::hooks {

// Coins, fuel or the level changed outside a page: the top bar reads the profile again.
inline std::function<void()> refreshTopBar;

inline void RefreshTopBar() {
    if (refreshTopBar) refreshTopBar();
}

}  // namespace game::hooks
