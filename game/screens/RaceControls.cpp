#include "game/screens/RaceControls.h"

#include "game/track/GameSetup.h"

namespace game {
namespace {
RaceControls noRace;
RaceControls* current = nullptr;
}  // namespace

RaceControls& RaceControls::Get() {
    return current ? *current : noRace;
}
void RaceControls::Register(RaceControls* race) {
    current = race;
}
void RaceControls::Unregister(RaceControls* race) {
    // A newer race may have registered before the old one unregisters; the comparison keeps the
    // newer one in place.
    if (current == race) current = nullptr;
}

const std::vector<int>& RaceControls::SaveMeFuelPrices() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<int> none;
    if (GameSetup* setup = GameSetup::Instance()) return setup->saveMeFuelPrices;
    return none;
}

}  // namespace game
