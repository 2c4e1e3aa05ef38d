/*
 * Shows either the consent question or the splash, then hands over to the next scene. A known
 * answer goes from Start straight to GoOn; otherwise OnOk stores the answer and calls it. GoOn
 * requests the banner and starts the wait that ends in the scene load.
 */
#include "game/startup/AdsConsentFirstController.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/Consent.h"
#include "game/services/OrbanoAds.h"
#include "game/startup/SkipInput.h"

namespace game {

void AdsConsentFirstController::Awake() {
    if (okButton) okButton->OnClick().AddListener([this] { OnOk(); });
}

void AdsConsentFirstController::Start() {
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    asked = Consent::NeedsAsking(store);
    if (consentPanel) consentPanel->SetActive(asked);
    if (userSplash) userSplash->SetActive(!asked);
    if (asked) {
        // The box starts as the player last left it (unticked on a first launch).
        if (tickBox) tickBox->SetIsOnWithoutNotify(Consent::AdsPersonalised(store));
        return;
    }
    GoOn();
}

void AdsConsentFirstController::OnOk() {
    // A second press during the wait would store the answer again and start another hand-over.
    if (goingOn) return;
    // Without a tick box the answer counts as declined.
    const bool ticked = tickBox && tickBox->IsOn();
    Consent::Answer(engine::KeyValueStore::Shared(), ticked);
    engine::Log::Infof("Consent: ", ticked ? "accepted" : "declined");
    if (consentPanel) consentPanel->SetActive(false);
    if (userSplash) userSplash->SetActive(true);
    GoOn();
}

void AdsConsentFirstController::GoOn() {
    goingOn = true;
    OrbanoAds::Instance().ShowBigBannerTopLeft();
    StartCoroutine(HandOver(), "HandOver");
}

engine::Routine AdsConsentFirstController::HandOver() {
    // The coroutine resumes here when the time is up or the player skips.
    co_await SkippableWait(handOverSeconds);
    sceneAsked = true;
    engine::SceneManager::LoadScene(nextSceneIndex);
}

}  // namespace game
