/*
 * Free functions that the race's pages share: they pause and resume the master time source, play
 * the click and remember one front panel. SetFrontPanel keeps that panel in a function-local
 * static, and CloseFrontPanel later reads it to find what to hide.
 */
#include "game/screens/ScreenHelpers.h"

#include "engine/scene/GameObject.h"
#include "game/audio/SoundsMan.h"
#include "game/core/TimeManager.h"
#include "game/core/TimeSource.h"
#include "game/track/GameCore.h"

namespace game {

bool HoldRaceClock() {
    TimeManager* tm = TimeManager::Instance();
    if (!tm || !tm->MasterSource()) return false;
    tm->MasterSource()->Pause();
    return true;
}

void ReleaseRaceClock() {
    TimeManager* tm = TimeManager::ExistingInstance();
    if (!tm || !tm->MasterSource() || !tm->MasterSource()->IsPaused()) return;
    tm->MasterSource()->Resume();
}

bool RaceClockHeld() {
    TimeManager* tm = TimeManager::ExistingInstance();
    return tm && tm->MasterSource() && tm->MasterSource()->IsPaused();
}

void PlayClickSound() {
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlaySFX(SoundsMan::SFXType::Click);
}

namespace {
engine::Ref<engine::GameObject>& FrontPanel() {
    static engine::Ref<engine::GameObject> panel;
    return panel;
}
}  // namespace

void SetFrontPanel(engine::GameObject* panel, bool open) {
    // Opening replaces the panel remembered before. Closing clears the record only if it still
    // names this panel, so when B opens over A, a late close of A leaves B in front.
    if (open)
        FrontPanel() = panel;
    else if (FrontPanel().get() == panel)
        FrontPanel().reset();
}

bool CloseFrontPanel() {
    engine::GameObject* panel = FrontPanel().get();
    // A remembered panel that is already hidden, itself or through a parent, counts as none.
    if (!panel || !panel->ActiveInHierarchy()) return false;
    PlayClickSound();
    panel->SetActive(false);
    return true;
}

std::string SelectedWorldText() {
    const GameCore* core = GameCore::ExistingInstance();
    return std::to_string(core ? core->CurrentWorld() : 0);
}

}  // namespace game
