#pragma once
// Where the car reads and writes its share of the player's profile: the stat levels of its per-car
// record, the draft speed model switch and the distance of the last finished run. Every read of the
// profile by the car goes through these functions, so that the profile's own store is the one place to
// change when it takes over.
#include "game/car/PlayerDynamics.h"

namespace game {

struct CarStatLevels {
    int acceleration = 1;
    int maxSpeed = 1;
    int resistance = 1;
    int nitroSpeed = 1;
};

// The car's four stat levels, each raised to at least 1 and at most 10. Without a stored profile record
// they are the levels the car template comes with.
CarStatLevels ReadCarStatLevels(CarId id, const PlayerGameData& authored);
// Whether the alternative draft speed model is on (the profile's "alt_backwash" switch, off by default).
bool AltBackwashActive();
void SetAltBackwashActive(bool active);
// The distance of the last finished run in meters (kept for the run summary, never stored).
int BestMeters();
void SetBestMeters(int meters);

}  // namespace game
