/*
 * Gives the paused race three ways on: resume, leave, or leave and start again. Enabling the popup
 * takes a hold on the race clock and disabling it gives the hold back; the click handlers do not
 * touch the clock themselves. The first click accepted sets busy_, which shuts out all three
 * buttons until the popup is enabled again.
 */
#include "game/screens/UIPausePopup.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/MainMenuLink.h"
#include "game/screens/RaceControls.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/services/Analytics.h"

namespace game {

void UIPausePopup::Awake() {
    if (resumeBtn) resumeBtn->OnClick().AddListener([this] { OnClickResume(); });
    if (homeBtn) homeBtn->OnClick().AddListener([this] { OnClickHome(); });
    if (restartBtn) restartBtn->OnClick().AddListener([this] { OnClickRestart(); });
}

void UIPausePopup::OnEnable() {
    CustomAnalytics::logLevelStarted("GP_Pause", SelectedWorldText());
    busy_ = false;
    for (auto* b : {resumeBtn.get(), homeBtn.get(), restartBtn.get()})
        if (b) b->SetInteractable(true);
    // The result is kept so that OnDisable gives back only a hold taken here.
    holdsClock_ = HoldRaceClock();
}

void UIPausePopup::OnDisable() {
    if (holdsClock_) ReleaseRaceClock();
    holdsClock_ = false;
}

void UIPausePopup::OnClickResume() {
    if (busy_) return;
    busy_ = true;
    CustomAnalytics::logLevelStarted("GP_Resume", "");
    // Without a race page the popup switches itself off.
    if (InGameUIPage* page = InGameUIPage::InGameUIPage_ins.get())
        page->ActivatePausePanel(false);
    else
        gameObject()->SetActive(false);
    PlayClickSound();
    RaceControls::Get().ChangeState(GameplayStates::Racing);
}

void UIPausePopup::OnClickHome() {
    if (busy_) return;
    busy_ = true;
    CustomAnalytics::logLevelStarted("GP_Pause_Home", "");
    engine::RenderSettings::SetFog(false);
    PlayClickSound();
    if (UIManager* pages = UIManager::ExistingInstance()) pages->QuitFromGame();
}

void UIPausePopup::OnClickRestart() {
    if (busy_) return;
    busy_ = true;
    CustomAnalytics::logLevelStarted("GP_Pause_Restart", "");
    MainMenuLink::Get().ResetLoadingBar();
    PlayClickSound();
    // The old race must be left first; in the reverse order the quit would end the new one.
    if (UIManager* pages = UIManager::ExistingInstance()) {
        pages->QuitFromGame();
        pages->OnClickStartRace();
    }
}

}  // namespace game
