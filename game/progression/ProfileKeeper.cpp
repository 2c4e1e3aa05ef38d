#include "game/progression/ProfileKeeper.h"

#include "game/progression/PlayerDataPersistant.h"

namespace game {

void ProfileKeeper::Awake() {
    PlayerDataPersistant::Instance().Load();
}

void ProfileKeeper::OnApplicationPause(bool paused) {
    PlayerDataPersistant::Instance().OnApplicationPause(paused);
}

void ProfileKeeper::OnDestroy() {
    // Never write a profile that was not read: it would put the construction defaults over the disk.
    PlayerDataPersistant* profile = PlayerDataPersistant::ExistingInstance();
    if (!profile || !profile->IsLoaded()) return;
    profile->SaveCars();
    profile->Save();
    profile->Flush();
}

}  // namespace game
