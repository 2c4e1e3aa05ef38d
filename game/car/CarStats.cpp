#include "game/car/CarStats.h"

#include <algorithm>

namespace game {
namespace {
bool altBackwash = false;
int bestMeters = 0;

int Level(int v) {
    return std::clamp(v, 1, 10);
}
}  // namespace

CarStatLevels ReadCarStatLevels(CarId /*id*/, const PlayerGameData& authored) {
    CarStatLevels l;
    l.acceleration = Level(authored.maxAcceleration);
    l.maxSpeed = Level(authored.maxMaxSpeed);
    l.resistance = Level(authored.maxResistance);
    l.nitroSpeed = Level(authored.maxNitroSpeed);
    return l;
}

bool AltBackwashActive() {
    return altBackwash;
}
void SetAltBackwashActive(bool active) {
    altBackwash = active;
}
int BestMeters() {
    return bestMeters;
}
void SetBestMeters(int meters) {
    bestMeters = meters;
}

}  // namespace game
