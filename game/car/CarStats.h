#pragma once
// The car's share of the player's profile: the stat levels of its per-car record, the draft speed
// model switch and the distance of the last finished run.
#include "game/car/PlayerDynamics.h"

namespace game {

struct CarStatLevels {
    int acceleration = 1;
    int maxSpeed = 1;
    int resistance = 1;
    int nitroSpeed = 1;
};

// The car's four stat levels from its profile record, each raised to at least 1 (a level below 1 is
// stored as 1). Before the profile is loaded, or for a car without a record, they are the levels the
// car template comes with.
CarStatLevels ReadCarStatLevels(CarId id, const PlayerGameData& authored);
// Whether the alternative draft speed model is on (the profile's "alt_backwash" switch, off by default).
bool AltBackwashActive();
// The distance of the last finished run in meters (kept for the run summary, never stored).
int BestMeters();
void SetBestMeters(int meters);

}  // namespace game
