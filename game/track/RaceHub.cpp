/*
 * Holds one current race hub and one current pages hub, and hands out a default object while none
 * is registered, so callers get a reference and need no null test.
 */
#include "game/track/RaceHub.h"

#include "game/track/GameCore.h"

namespace game {
namespace {
RaceHub noRace;
PagesHub noPages;
RaceHub* currentRace = nullptr;
PagesHub* currentPages = nullptr;
}  // namespace

bool RaceHub::IsInWrongDirection(int currentLane) const {
    // Lanes 3 and above carry oncoming traffic in a two-way world (or an ask-user world driven two-way).
    GameCore* core = GameCore::ExistingInstance();
    // Without the core there is no world to ask, so no lane counts as wrong.
    if (!core) return false;
    using Dir = GameSetup::TrafficDirection;
    const Dir dir = core->CurrentWorldInfo().trafficDirection;
    const bool twoWay = dir == Dir::TwoWay || (dir == Dir::AskUser && core->AskUserDir() == Dir::TwoWay);
    return twoWay && currentLane > 2;
}

RaceHub& RaceHub::Get() {
    return currentRace ? *currentRace : noRace;
}
void RaceHub::Register(RaceHub* hub) {
    currentRace = hub;
}
void RaceHub::Unregister(RaceHub* hub) {
    // A new hub may register before the old one unregisters; the late call then leaves the new one
    // in place.
    if (currentRace == hub) currentRace = nullptr;
}

PagesHub& PagesHub::Get() {
    return currentPages ? *currentPages : noPages;
}
void PagesHub::Register(PagesHub* hub) {
    currentPages = hub;
}
void PagesHub::Unregister(PagesHub* hub) {
    if (currentPages == hub) currentPages = nullptr;
}

}  // namespace game
