#include "game/screens/newfadess.h"

#include "game/screens/InGameUIPage.h"

namespace game {

int newfadess::WatchedValue() const {
    InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get();
    return page ? page->OdometerValue() : 0;
}

std::string newfadess::Message(int value) const {
    return "WOW you had Travelled: " + std::to_string(Milestone(value)) + " Distance (Keep it Up)";
}

}  // namespace game
