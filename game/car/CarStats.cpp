/*
 * Turns a car's stored levels into values for the driving code, and passes the draft switch and
 * the run distance through to the profile. Reading the levels can also write: a record with a
 * level below 1 is corrected in place and saved before the result is returned. The result is a
 * clamped copy, so a later change to the record shows up only at the next read.
 */
#include "game/car/CarStats.h"

#include <algorithm>

#include "game/progression/PlayerDataPersistant.h"

namespace game {
namespace {
int Level(int v) {
    return std::clamp(v, 1, 10);
}

// Index 0 has no record, and valid indices end one below the car count.
bool HasRecord(CarId id) {
    const int i = static_cast<int>(id);
    return i >= 1 && i < PlayerDataPersistant::availableCarsNumber &&
           PlayerDataPersistant::Instance().IsLoaded();
}
}  // namespace

CarStatLevels ReadCarStatLevels(CarId id, const PlayerGameData& authored) {
    CarStatLevels l;
    if (!HasRecord(id)) {
        // No profile (a test, a tool): the levels the template comes with.
        l.acceleration = Level(authored.maxAcceleration);
        l.maxSpeed = Level(authored.maxMaxSpeed);
        l.resistance = Level(authored.maxResistance);
        l.nitroSpeed = Level(authored.maxNitroSpeed);
        return l;
    }
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    PlayerData& record = profile.GetPlayerData(id);
    // Must be worked out before the next four lines lift the values, or nothing would be left to
    // detect.
    const bool raise =
        record.acceleration < 1 || record.maxSpeed < 1 || record.resistance < 1 || record.nitroSpeed < 1;
    record.acceleration = std::max(record.acceleration, 1);
    record.maxSpeed = std::max(record.maxSpeed, 1);
    record.resistance = std::max(record.resistance, 1);
    record.nitroSpeed = std::max(record.nitroSpeed, 1);
    if (raise) {
        // Levels below 1 are stored as 1.
        profile.SaveCars();
        profile.Save();
    }
    // A stored 12 reads as 10 here but stays 12 in the record.
    l.acceleration = Level(record.acceleration);
    l.maxSpeed = Level(record.maxSpeed);
    l.resistance = Level(record.resistance);
    l.nitroSpeed = Level(record.nitroSpeed);
    return l;
}

bool AltBackwashActive() {
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    return profile.IsLoaded() && profile.altBackwashActive;
}

int BestMeters() {
    return PlayerDataPersistant::Instance().BestMeters();
}
void SetBestMeters(int meters) {
    PlayerDataPersistant::Instance().SetBestMeters(meters);
}

}  // namespace game
