/*
 * Reads and writes the three consent flags in the store it is handed, keeping no state itself.
 * Both writers save at once, and a flag never set reads as 0, meaning no consent.
 */
#include "game/services/Consent.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace game {

void Consent::Answer(engine::KeyValueStore& store, bool ticked) {
    store.SetInt(kAdKey, ticked ? 1 : 0);
    store.SetInt(kValueKey, ticked ? 1 : 0);
    store.SetInt(kAskedKey, 1);
    store.Save();
    engine::Log::Infof("Consent: ", ticked ? "given" : "refused");
}

void Consent::Withdraw(engine::KeyValueStore& store) {
    store.SetInt(kAdKey, 0);
    store.SetInt(kValueKey, 0);
    // Marked as asked, so withdrawing does not bring the consent screen back: asked 1 and advert 0
    // still give false in NeedsAsking.
    store.SetInt(kAskedKey, 1);
    store.Save();
    engine::Log::Info("Consent: withdrawn");
}

bool Consent::NeedsAsking(const engine::KeyValueStore& store) {
    // A store from before "ConsentAsked" existed that already holds an accepted consent was answered.
    return store.GetInt(kAskedKey, 0) != 1 && store.GetInt(kAdKey, 0) != 1;
}

bool Consent::AdsPersonalised(const engine::KeyValueStore& store) {
    return store.GetInt(kAdKey, 0) == 1;
}

bool Consent::AnalyticsAllowed(const engine::KeyValueStore& store) {
    return store.GetInt(kValueKey, 0) == 1;
}

}  // namespace game
