/*
 * Runs the in-race HUD: it reads the run's values from RaceControls, sends presses there or to the
 * car as messages, and opens its panels over itself. Awake wires the buttons once, while OnEnable
 * puts the page back to its starting state for each race. LateUpdate refreshes the shared values
 * first and the labels after them. Presses that start an action must pass HudLive, and code that
 * opens or closes a panel has to end in RefreshModality, or the HUD keeps the wrong input state.
 */
#include "game/screens/InGameUIPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/KeyActions.h"
#include "game/core/TimeManager.h"
#include "game/core/TimeSource.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/screens/MainMenuLink.h"
#include "game/screens/RaceControls.h"
#include "game/screens/SaveMePage.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPausePopup.h"
#include "game/screens/fadess.h"
#include "game/screens/texts.h"
#include "game/services/Analytics.h"

namespace game {

LS_DEFINE_MESSAGES(InGameUIPage, engine::Behaviour) {
    t.On(msg::OnTimeEnded, &InGameUIPage::OnTimeEnded);
    t.On(msg::OnPoliceDestroyed, &InGameUIPage::OnPoliceDestroyed);
}

namespace {
// An unset panel counts as closed, so a page built without one of its overlays still works.
template <typename T>
bool Shown(const engine::Ref<T>& c) {
    return c && c->gameObject()->ActiveSelf();
}
}  // namespace

void InGameUIPage::Awake() {
    if (tickTockBar) {
        // Emptied first so that the labels are not listed twice. Their order is the order of the
        // children, and the first child shows the highest digit.
        meterTextItem.clear();
        for (engine::Transform* child : tickTockBar->transform()->Children())
            if (auto* t = child->gameObject()->GetComponent<engine::ui::Text>())
                meterTextItem.emplace_back(t);
    }
    // Wired in Awake and not in OnEnable, which runs for each race and would add another listener
    // each time.
    if (pauseButton) pauseButton->OnClick().AddListener([this] { PauseClicked(); });
    if (nitroBtn) nitroBtn->OnClick().AddListener([this] { ActivateNitro(); });
    if (hornBtn) hornBtn->OnClick().AddListener([this] { OnClickHorn(); });
    if (dipperBtn) dipperBtn->OnClick().AddListener([this] { OnClickDipper(); });
    if (fireTankBtn) fireTankBtn->OnClick().AddListener([this] { OnClickFireTank(); });
    if (leftArea) {
        leftArea->OnPointerDownEvent().AddListener(
            [this](engine::ui::PointerEventData&) { OnLeftPointer(true); });
        leftArea->OnPointerUpEvent().AddListener(
            [this](engine::ui::PointerEventData&) { OnLeftPointer(false); });
    }
    if (rightArea) {
        rightArea->OnPointerDownEvent().AddListener(
            [this](engine::ui::PointerEventData&) { OnRightPointer(true); });
        rightArea->OnPointerUpEvent().AddListener(
            [this](engine::ui::PointerEventData&) { OnRightPointer(false); });
    }
    // The revive offer opens minutes into a race: its buttons are wired now, with the page.
    if (saveMePanel) saveMePanel->Prepare();
    InGameUIPage_ins = this;
}

void InGameUIPage::OnDestroy() {
    // Cleared only while it still points here, so destroying an old page does not drop a newer one
    // that has taken its place.
    if (InGameUIPage_ins.get() == this) InGameUIPage_ins.reset();
}

void InGameUIPage::OnEnable() {
    if (countDownPanel) countDownPanel->SetActive(true);
    if (saveMePanel) saveMePanel->gameObject()->SetActive(false);
    if (runSummary) runSummary->gameObject()->SetActive(false);
    // Every race opens the page afresh: its first frame reports the start of that race.
    levelStartPending_ = true;
    // The pause stays off until SetPauseButtonClickable(true) is called; PauseClicked checks the
    // button, so the back key is refused as well.
    SetPauseButtonClickable(false);
    ActivatePausePanel(false);
    // A request left over from the last race would make PauseClicked ignore every press in this
    // one.
    pausePending_ = false;
    // Sent ahead of RefreshDistanceAndTime below, which reads the race's time.
    if (engine::GameObject* race = RaceControls::Get().ControllerObject())
        race->SendMessage(msg::OnInitGameplayTime, {}, engine::SendMessageOptions::DontRequireReceiver);
    UpdateIngameCoinsText(RaceControls::Get().CoinsCollected());
    prevVal = 0;
    if (speedText) speedText->SetText("0");
    if (SpeedBar) SpeedBar->SetFillAmount(0);
    odometer_ = 0;
    // No real combo is -1, so the first refresh counts as a change and writes the label if there
    // is a combo.
    shownCombo_ = -1;
    SetTickTockBar(0);
    if (nitroBarIndicator) nitroBarIndicator->gameObject()->SetActive(false);
    if (missionCompleteSymbol) missionCompleteSymbol->SetActive(false);
    for (fadess* m : {coinsMessage.get(), distanceMessage.get()})
        if (m) m->ResetRun();
    RefreshDistanceAndTime();
    // The revive offer and the summary were closed directly above, so the HUD's input state has to
    // be worked out again.
    RefreshModality();
}

void InGameUIPage::Start() {
    InGameUIPage_ins = this;
}

// ---- buttons -------------------------------------------------------------------------------------------

bool InGameUIPage::HudLive() const {
    return gameObject()->ActiveInHierarchy() && !AnyOverlayOpen();
}

void InGameUIPage::PauseClicked() {
    if (!HudLive() || pausePending_) return;
    // The back key calls this method without going through the button, so a disabled button has to
    // be checked here too.
    if (pauseButton && !pauseButton->IsInteractable()) return;
    pausePending_ = true;
    // The main menu's Play bar starts again from empty after a pause.
    MainMenuLink::Get().ResetLoadingBar();
    StartCoroutine(PauseTask(), "PauseTask");
}

engine::Routine InGameUIPage::PauseTask() {
    PlayClickSound();
    // Waiting for the end of the frame lets OnTimeEnded, if it comes in this frame, open the
    // revive offer first.
    co_await engine::EndOfFrame{};
    // Cleared before the early exit below; otherwise an abandoned pause would block all later
    // ones.
    pausePending_ = false;
    // The run may have ended in this frame (the clock ran out): the revive offer is in front then.
    if (AnyOverlayOpen() || !gameObject()->ActiveInHierarchy()) co_return;
    RaceControls::Get().ChangeState(GameplayStates::Paused);
    ActivatePausePanel(true);
}

void InGameUIPage::ActivateNitro() {
    if (!HudLive()) return;
    RaceControls::Get().ActivateNitroBooster();
}

void InGameUIPage::SendToCar(engine::MessageId name) {
    // The car can be replaced between presses, so it is looked up again before each message.
    FindPlayer();
    if (player) player->SendMessage(name, {}, engine::SendMessageOptions::DontRequireReceiver);
}

void InGameUIPage::OnClickHorn() {
    if (HudLive()) SendToCar(msg::ActivateHorn);
}
void InGameUIPage::OnClickDipper() {
    if (HudLive()) SendToCar(msg::ActivateDipper);
}
void InGameUIPage::OnClickFireTank() {
    if (HudLive()) SendToCar(msg::FireTank);
}

void InGameUIPage::OnLeftPointer(bool down) {
    // A release always goes through, so that a finger lifted after a panel opened lets the car go.
    if (down && !HudLive()) return;
    SendToCar(down ? msg::OnLeftInputDown : msg::OnLeftInputUp);
}

void InGameUIPage::OnRightPointer(bool down) {
    if (down && !HudLive()) return;
    SendToCar(down ? msg::OnRightInputDown : msg::OnRightInputUp);
}

void InGameUIPage::increasingspeed() {
    // With the default of 10 the stored value is off by more than the tolerance in RefreshSpeed,
    // so the label is rewritten even at a steady speed.
    prevVal = CurrentSpeed() + increaseSpeed;
}

void InGameUIPage::OnBackKey() {
    // The popup is tested first because it is an overlay itself: the check below would swallow the
    // key that should resume.
    if (Shown(pausePanel)) {
        pausePanel->OnClickResume();
        return;
    }
    if (AnyOverlayOpen()) return;
    PauseClicked();
}

// ---- from the race ---------------------------------------------------------------------------------------

void InGameUIPage::OnTimeEnded() {
    // A pause asked for in the same frame gives way to the offer.
    if (Shown(pausePanel)) ActivatePausePanel(false);
    CustomAnalytics::logLevelStarted("GP_Fail", SelectedWorldText());
    if (saveMePanel) saveMePanel->gameObject()->SetActive(true);
    // Closing the pause popup above made the HUD live while the offer was still shut; this call
    // blocks it again.
    RefreshModality();
}

void InGameUIPage::OnCoinsForCollision(int howManyCoins) {
    RaceControls& race = RaceControls::Get();
    // With a multiplier of 2, 5 coins add 10. Only the race's count changes here; the label is
    // written by UpdateIngameCoinsText.
    race.SetCoinsCollected(race.CoinsCollected() + howManyCoins * race.MoneyMultiplier());
}

void InGameUIPage::OnPoliceDestroyed() {
    RaceControls& race = RaceControls::Get();
    // A flat reward: the money multiplier is not applied.
    race.SetCoinsCollected(race.CoinsCollected() + 100);
}

void InGameUIPage::UpdateIngameCoinsText(int coins) {
    if (coinsText) coinsText->SetText(std::to_string(coins));
}

void InGameUIPage::OnNitroActive(bool active) {
    if (nitroBarIndicator) nitroBarIndicator->gameObject()->SetActive(active);
}

void InGameUIPage::OnNitroBarUpdate(float ratio) {
    if (!nitroBarIndicator) return;
    // An update also shows the bar, so OnNitroActive(false) must come after the last update for
    // the bar to stay hidden.
    nitroBarIndicator->gameObject()->SetActive(true);
    nitroBarIndicator->SetFillAmount(std::clamp(ratio, 0.0f, 1.0f));
}

void InGameUIPage::SetNitroCount(int count) {
    if (nitroCountText) nitroCountText->SetText(std::to_string(count));
    if (Nitroglow) Nitroglow->SetActive(count > 0);
}

void InGameUIPage::EnableDisableUIButtons(bool isTank) {
    if (tankNonTankBtn[0]) tankNonTankBtn[0]->SetActive(!isTank);
    // Update reads this object's active flag to decide whether the fire key works.
    if (tankNonTankBtn[1]) tankNonTankBtn[1]->SetActive(isTank);
}

void InGameUIPage::SetPauseButtonClickable(bool clickable) {
    if (pauseButton) pauseButton->SetInteractable(clickable);
}

void InGameUIPage::ShowCountDown(const std::string& text) {
    if (countDownText) countDownText->SetText(text);
    if (countDownPanel) countDownPanel->SetActive(!text.empty());
}

// The mission manager plays the completion jingle; the page shows the tick.
void InGameUIPage::MissionCompleted() {
    if (missionCompleteSymbol) missionCompleteSymbol->SetActive(true);
}

void InGameUIPage::SetTickTockBar(int meters) {
    // The full value is kept for the run summary; only the digits below are limited.
    odometer_ = meters;
    char digits[16];
    // 1234 becomes "001234". The clamp keeps the text at six characters, since a minus sign or a
    // seventh digit would shift each label.
    std::snprintf(digits, sizeof digits, "%06d", std::clamp(meters, 0, 999999));
    for (size_t i = 0; i < meterTextItem.size() && i < 6; ++i)
        if (meterTextItem[i]) meterTextItem[i]->SetText(std::string_view(digits + i, 1));
}

// ---- overlays --------------------------------------------------------------------------------------------

void InGameUIPage::ActivatePausePanel(bool activate) {
    if (!pausePanel) return;
    pausePanel->gameObject()->SetActive(activate);
    RefreshModality();
}

void InGameUIPage::OpenRunSummary() {
    if (!runSummary) return;
    runSummary->gameObject()->SetActive(true);
    RefreshModality();
}

bool InGameUIPage::AnyOverlayOpen() const {
    return Shown(pausePanel) || Shown(saveMePanel) || Shown(runSummary);
}

void InGameUIPage::RefreshModality() {
    // Worked out from the panels each time and not counted, so repeated or unordered calls give
    // the same result.
    const bool live = !AnyOverlayOpen();
    if (hud) {
        hud->SetInteractable(live);
        hud->SetBlocksRaycasts(live);
    }
}

// ---- refreshing ------------------------------------------------------------------------------------------

void InGameUIPage::FindPlayer() {
    engine::GameObject* car = engine::GameObject::FindWithTag(tags::Player);
    // A known car is kept, but if its PlayerDynamics was not found the search is repeated on the
    // next call.
    if (car == player.get() && (playerKinematics || !car)) return;
    player = car;
    playerKinematics = car ? car->GetComponent<PlayerDynamics>() : nullptr;
}

float InGameUIPage::CurrentSpeed() const {
    PlayerDynamics* car = playerKinematics.get();
    return car ? car->Speed() / Korvex::GameUtils::ToMetersPerSecs : 0.0f;
}

void InGameUIPage::RefreshDistanceAndTime() {
    RaceControls& race = RaceControls::Get();
    const float left = race.GameplayTime();
    // 9.7 seconds show as 09 and 75.4 as 15; below zero the label stays at 00.
    const int whole = std::max(0, static_cast<int>(std::floor(left)));
    char two[8];
    std::snprintf(two, sizeof two, "%02d", whole % 60);
    if (timeText) timeText->SetText(two);
    // Without a race the initial time is 0, and the bar is left as it is instead of dividing by
    // it.
    if (timerBarFill && race.InitGameplayTime() > 0)
        timerBarFill->SetFillAmount(std::clamp(left / race.InitGameplayTime(), 0.0f, 1.0f));
    const int toGo =
        static_cast<int>(static_cast<float>(race.CheckpointDistance()) * Korvex::GameUtils::ToCarMeters);
    if (mileStoneDistance) mileStoneDistance->SetText(std::to_string(toGo) + " m");
    if (checkBarFill) {
        const int max = race.MaxCheckpointDistance();
        // With 250 left of 1000 the bar stands at 0.75. It is full when either the base or the
        // maximum is 0, which also avoids a division by zero.
        checkBarFill->SetFillAmount(race.BaseCheckPointDistance() != 0 && max != 0
                                        ? 1.0f - static_cast<float>(race.CheckpointDistance()) / max
                                        : 1.0f);
    }
    if (comboText) {
        const int combo = race.ScoreMultiplier();
        // Every near miss shows while its backwash lasts: the first as such, the next ones as the combo.
        comboText->gameObject()->SetActive(combo > 0);
        if (combo != shownCombo_) {
            // A return to 0 is recorded too, so the next near miss counts as a change and replaces
            // the old combo text.
            shownCombo_ = combo;
            if (combo == 1) comboText->SetText("NEAR MISS");
            if (combo > 1) comboText->SetText("COMBO x" + std::to_string(combo));
        }
    }
}

void InGameUIPage::RefreshSpeed() {
    const float speed = CurrentSpeed();
    // The comparison is with the last speed shown, so slow changes add up: after 80, 80.6 is
    // skipped and 81.2 shows 81.
    if (std::fabs(speed - prevVal) <= 1) return;
    prevVal = speed;
    if (speedText) speedText->SetText(std::to_string(static_cast<int>(speed)));
    if (SpeedBar && playerKinematics && playerKinematics->maxSpeedMin > 0)
        SpeedBar->SetFillAmount(speed / playerKinematics->maxSpeedMin);
}

void InGameUIPage::Update() {
    // Reported ahead of the HudLive check, so an open panel cannot hold it back, and once only for
    // each time the page is enabled.
    if (levelStartPending_) {
        levelStartPending_ = false;
        CustomAnalytics::logLevelStarted("Level_Started", SelectedWorldText());
    }
    if (!HudLive()) return;
    if (keys::Down(KeyAction::Nitro)) ActivateNitro();
    // The key obeys the same switch as the button: it fires only while the tank's controls are
    // shown.
    if (keys::Down(KeyAction::Fire) && tankNonTankBtn[1] && tankNonTankBtn[1]->ActiveSelf())
        OnClickFireTank();
}

void InGameUIPage::LateUpdate() {
    RaceControls& race = RaceControls::Get();
    // Must come first, as the distances and the combo read below come from these shared values.
    race.UpdateSharedData();
    const int meters =
        static_cast<int>(static_cast<float>(race.InterfaceDistance()) * Korvex::GameUtils::ToCarMeters);
    if (meters != odometer_) SetTickTockBar(meters);
    float dt = engine::Time::DeltaTime();
    // The master source's time step is preferred, so the refresh timer follows the game's clock;
    // the engine's step is the fallback.
    if (TimeManager* tm = TimeManager::ExistingInstance())
        if (tm->MasterSource()) dt = tm->MasterSource()->DeltaTime();
    updateTimer -= dt;
    if (updateTimer < 0) {
        // Clock, distances and combo are rewritten about eight times a second instead of in each
        // frame.
        updateTimer = 0.12f;
        RefreshDistanceAndTime();
    }
    // Comes before RefreshSpeed, which reads the PlayerDynamics found here.
    FindPlayer();
    RefreshSpeed();
}

}  // namespace game
