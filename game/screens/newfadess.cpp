/*
 * Supplies the distance message's number and text; without a race page the distance is 0, which
 * shows nothing.
 */
#include "game/screens/newfadess.h"

#include <cstdio>

#include "game/screens/InGameUIPage.h"

namespace game {

int newfadess::WatchedValue() const {
    InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get();
    return page ? page->OdometerValue() : 0;
}

// Rounded down: 3007 is shown as 3000.
int newfadess::Message(int value, char* out, size_t size) const {
    return std::snprintf(out, size, "WOW you had Travelled: %d Distance (Keep it Up)", Milestone(value));
}

}  // namespace game
