#include "game/screens/UIManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundsMan.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/KeyActions.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/FuelMan.h"
#include "game/progression/MissionMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/progression/ProgressionHooks.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/MainMenuLink.h"
#include "game/screens/MapPage.h"
#include "game/screens/PageFocus.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/RaceControls.h"
#include "game/screens/ReadyGo.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SettingsScreen.h"
#include "game/screens/TopBar.h"
#include "game/services/Analytics.h"
#include "game/services/Social.h"

namespace game {

LS_DEFINE_MESSAGES(UIManager, engine::Behaviour) {
    t.On(msg::OnChangePlayerCar, &UIManager::FindPlayer);
}

namespace {
void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
template <typename T>
void SetShown(const engine::Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void UIManager::Awake() {
    PagesHub::Register(this);
    if (!transform()->Parent()) engine::DontDestroyOnLoad(gameObject());
    transform()->SetLocalPosition({0, 0, 0});
    transform()->SetLocalRotation(engine::Quat::Identity());
    FindPlayer();
    for (auto* b : {backBtn.get(), backBtn2.get()})
        if (b) b->OnClick().AddListener([this] { OnClickBackBtn(); });
}

void UIManager::Start() {
    ConnectProgression();
    ShowPage(UIPages::Map);
    if (engine::KeyValueStore::SharedIsOpen()) ShowStoreNotice(engine::KeyValueStore::Shared());
}

void UIManager::ConnectProgression() {
    // What the progression changes reaches the pages: the top bar after a bonus or a prize, the race
    // page's mission line and its completion.
    hooks::refreshTopBar = [] {
        if (UIManager* pages = UIManager::ExistingInstance())
            if (pages->topBar) pages->topBar->UpdateData();
    };
    if (MissionMan* missions = MissionMan::ExistingInstance()) {
        if (!missions->missionDesc) missions->missionDesc = preRaceMissionText;
        if (!missions->rewardDesc) missions->rewardDesc = preRaceRewardText;
    }
    if (MissionMan* missions = MissionMan::ExistingInstance(); missions && inGamePage) {
        if (!missions->missionDescGameUI) missions->missionDescGameUI = inGamePage->missionDetail;
        if (!missions->missionProgress) missions->missionProgress = inGamePage->missionProgress;
        MissionMan::onMissionCompleted = [](const GameMission&) {
            if (UIManager* pages = UIManager::ExistingInstance())
                if (pages->inGamePage) pages->inGamePage->MissionCompleted();
        };
    }
}

void UIManager::ShowStoreNotice(engine::KeyValueStore& store) {
    if (!store.TakeNotPersistentNotice()) return;
    if (popupsMan)
        popupsMan->ShowMessage("Progress will not be saved: the profile cannot be written (" + store.Path() +
                               ").");
}

void UIManager::ActivateEquippedBoosters() {
    if (BoosterManager* boosters = BoosterManager::ExistingInstance()) boosters->ActivateEquippedBoosters();
}

void UIManager::OnDestroy() {
    if (UIManager::ExistingInstance() == this) {
        hooks::refreshTopBar = nullptr;
        MissionMan::onMissionCompleted = nullptr;
    }
    PagesHub::Unregister(this);
    Singleton<UIManager>::OnDestroy();
}

void UIManager::FindPlayer() {
    player = engine::GameObject::FindWithTag(tags::Player);
    playerKinematics = player ? player->GetComponent<PlayerDynamics>() : nullptr;
}

// ---- pages -------------------------------------------------------------------------------------------

void UIManager::ShowPage(UIPages page) {
    currPage = page;
    // A page of its own replaces the rank list that lay over the last one, and the daily bonus.
    SetShown(rankListPanel.get(), false);
    if (page != UIPages::DailyBonus && page != UIPages::TopBar) SetShown(dailyBonusPage.get(), false);
    switch (page) {
        case UIPages::Map:
            SetBackButton(false);
            SetShown(garagePage.get(), false);
            SetShown(inGamePage, false);
            SetShown(mapPage.get(), true);
            if (popupsMan) popupsMan->HideAll();
            SetShown(topBar, true);
            // The worlds whose level the player has reached open as the map comes up.
            if (MapPage* map = mapPage ? mapPage->GetComponent<MapPage>() : nullptr)
                map->CheckForWorldUnlocked();
            break;
        case UIPages::Garage:
            SetBackButton(true);
            SetShown(garagePage.get(), true);
            SetShown(inGamePage, false);
            SetShown(mapPage.get(), false);
            SetShown(getBoosterPage.get(), false);
            SetShown(topBar, true);
            break;
        case UIPages::BuyBooster:
            SetShown(garagePage.get(), false);
            SetShown(getBoosterPage.get(), true);
            // The pre-race page shows the mission of the coming race.
            ConnectProgression();
            if (MissionMan* missions = MissionMan::ExistingInstance()) missions->SelectAndFillMission();
            break;
        case UIPages::InGame:
            // The garage's back buttons would lie over the HUD (and go nowhere from a race).
            SetBackButton(false);
            SetShown(garagePage.get(), false);
            SetShown(inGamePage, true);
            SetShown(mapPage.get(), false);
            SetShown(getBoosterPage.get(), false);
            // The mission line, when the pre-race page drew a mission for this race.
            if (inGamePage && inGamePage->missionObjectParent) {
                const MissionMan* missions = MissionMan::ExistingInstance();
                inGamePage->missionObjectParent->SetActive(missions && missions->CurrentMission());
            }
            SetShown(topBar, false);
            break;
        case UIPages::DailyBonus:
            // It takes the map's place; its back brings the map again.
            SetShown(mapPage.get(), false);
            SetShown(dailyBonusPage.get(), true);
            break;
        case UIPages::TopBar:
            break;
    }
    // A top bar that was already shown did not hear OnEnable: the values may have moved (a run was
    // credited, fuel was bought).
    if (topBar && topBar->gameObject()->ActiveInHierarchy()) topBar->UpdateData();
    ApplyNavigation();
    FocusPageDefault(*this, page);
}

bool UIManager::BackButton() const {
    return backBtn && backBtn->gameObject()->ActiveSelf();
}

void UIManager::SetBackButton(bool shown) {
    SetShown(backBtn, shown);
    SetShown(backBtn2, shown);
}

void UIManager::OnClickBackBtn() {
    if (RankListShown()) {
        ShowRankList(false);
        return;
    }
    if (dailyBonusPage && dailyBonusPage->ActiveSelf()) {
        // The daily bonus lies over the map: back closes it.
        dailyBonusPage->SetActive(false);
        ShowPage(UIPages::Map);
        return;
    }
    if (currPage == UIPages::BuyBooster) {
        ShowPage(UIPages::Garage);
    } else if (currPage == UIPages::Garage) {
        ShowPage(UIPages::Map);
        CustomAnalytics::logLevelStarted("Player_Back", "");
    }
}

void UIManager::ShowRankList(bool shown) {
    if (!rankListPanel) return;
    if (shown) PlayClickSound();
    rankListPanel->SetActive(shown);
    ApplyNavigation();
}

bool UIManager::RankListShown() const {
    return rankListPanel && rankListPanel->ActiveSelf();
}

bool UIManager::PageShowsTopBar() const {
    return currPage != UIPages::InGame;
}

void UIManager::ShowPurchaseScreen(int panelID, bool showTopBar) {
    SetShown(topBar, showTopBar);
    if (popupsMan) popupsMan->SetPanelActive(panelID);
    ApplyNavigation();
}

void UIManager::OnClickTopBarButton(int panelID) {
    if (panelID != 3) ShowPurchaseScreen(panelID, true);
}

void UIManager::ClosePopups() {
    if (popupsMan) popupsMan->HideAll();
    SetShown(topBar, PageShowsTopBar());
    if (topBar && topBar->gameObject()->ActiveInHierarchy()) topBar->UpdateData();
    ApplyNavigation();
}

void UIManager::OnClickGaragePlay() {
    PlayClickSound();
    FuelMan* fuel = FuelMan::ExistingInstance();
    if (fuel && !fuel->CanStartRace()) {
        ShowPurchaseScreen(PopupsMan::kFuelPanel, true);
        return;
    }
    ShowPage(UIPages::BuyBooster);
}

void UIManager::OnClickStartRace() {
    PlayClickSound();
    FuelMan* fuel = FuelMan::ExistingInstance();
    if (fuel && !fuel->CanStartRace()) {
        ShowPurchaseScreen(PopupsMan::kFuelPanel, true);
        return;
    }
    if (mainmenu) mainmenu->SetActive(false);
    RaceControls::Get().StartGameNow();
}

void UIManager::LevelLoaded() {
    runRecorded_ = false;
    ShowPage(UIPages::InGame);
    RaceControls::Get().PutRaceOnRoad();
}

// ---- leaving and restarting ----------------------------------------------------------------------------

void UIManager::QuitFromGame() {
    // A countdown still running would start the clock and the music of a race that is gone.
    StopReadyGo();
    RecordBestDistance();
    if (mainmenu) mainmenu->SetActive(true);
    ShowPage(UIPages::Map);
    RaceControls::Get().ChangeState(GameplayStates::Offgame);
    StopGoingRewardIfNecessary();
    RaceControls::Get().ResetEnvironment();
    engine::RenderSettings::SetFog(false);
}

void UIManager::RecordBestDistance() {
    // However the run ends (home from the pause, the revive offer or the summary, a restart), its
    // distance as the odometer showed it goes to the board once.
    const int meters = static_cast<int>(static_cast<float>(RaceControls::Get().InterfaceDistance()) *
                                        Korvex::GameUtils::ToCarMeters);
    if (meters <= 0 || runRecorded_) return;
    runRecorded_ = true;
    LocalSocial board(PlayerDataPersistant::Instance().Store());
    if (const int rank = board.SubmitDistance(meters); rank > 0)
        engine::Log::Infof("Social: a run of ", meters, " m is best run ", rank);
}

void UIManager::backkkk() {
    MainMenuLink::Get().ShowMainCanvas();
    MainMenuLink::Get().ResetLoadingBar();
    CustomAnalytics::logLevelStarted("Level_Back", "");
}

void UIManager::QuitFromGameAfter(float realSeconds) {
    if (quitRoutine_) return;
    quitRoutine_ = StartCoroutine(QuitLater(realSeconds), "QuitLater");
}

engine::Routine UIManager::QuitLater(float realSeconds) {
    co_await engine::WaitForSecondsRealtime{realSeconds};
    quitRoutine_ = 0;
    QuitFromGame();
}

void UIManager::RestartFromGame() {
    FuelMan* fuel = FuelMan::ExistingInstance();
    if (fuel && !fuel->CanStartRace()) {
        QuitFromGame();
        return;
    }
    StopGoingRewardIfNecessary();
    PlayClickSound();
}

// ---- ready-go, reward sequence, checkpoints --------------------------------------------------------------

void UIManager::OnReadyEnded() {
    StopReadyGo();
    readyGoRoutine_ = StartCoroutine(ReadyGo(), "OnReadyEnded");
}

void UIManager::StopReadyGo() {
    if (readyGoRoutine_) StopCoroutine(readyGoRoutine_);
    readyGoRoutine_ = 0;
    if (inGamePage) inGamePage->ShowCountDown("");
}

engine::Routine UIManager::ReadyGo() {
    ReadyGoHooks hooks;
    hooks.show = [this](std::string_view text) {
        if (text.empty() || text == "GO") FindPlayer();
        if (inGamePage) inGamePage->ShowCountDown(std::string(text));
    };
    hooks.controller = [] { return RaceControls::Get().ControllerObject(); };
    co_await ReadyGoCountdown(readyWait, goWait, std::move(hooks));
    readyGoRoutine_ = 0;
}

void UIManager::ShowProgressBar() {
    if (inGamePage && inGamePage->checkBarFill) inGamePage->checkBarFill->gameObject()->SetActive(true);
}

void UIManager::GoToRewardSequence() {
    StopGoingRewardIfNecessary();
    rewardRoutine_ = StartCoroutine(DelaySequence(), "DelaySequence");
}

void UIManager::StopGoingRewardIfNecessary() {
    if (rewardRoutine_) StopCoroutine(rewardRoutine_);
    rewardRoutine_ = 0;
}

engine::Routine UIManager::DelaySequence() {
    co_await engine::WaitForSeconds{1.2f};
    rewardRoutine_ = 0;
    engine::Log::Warning("UIManager: the final camera sequence starts");
    if (engine::GameObject* cam = engine::GameObject::FindWithTag(tags::MainCamera))
        cam->SendMessage(msg::OnFinalCameraEvent, {}, engine::SendMessageOptions::DontRequireReceiver);
}

void UIManager::OnCheckpointEnded() {
    FindPlayer();
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlayMetersOk();
}

void UIManager::OnCheckpointEnter() {
    FindPlayer();
    RaceControls& race = RaceControls::Get();
    race.IncMileStoneDistance();
    if (engine::GameObject* controller = race.ControllerObject()) {
        controller->SendMessage(msg::OnChangeVehicleSpawnData, {},
                                engine::SendMessageOptions::DontRequireReceiver);
        controller->SendMessage(msg::OnUpdateGameplayTime, false,
                                engine::SendMessageOptions::DontRequireReceiver);
    }
    if (player)
        player->SendMessage(msg::OnCheckpointEnter, {}, engine::SendMessageOptions::DontRequireReceiver);
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) {
        sounds->PlayCheckpointSound();
        sounds->StopEndingTimeSound();
    }
}

// ---- what the race asks of the in-race page
// ----------------------------------------------------------------

void UIManager::OnCoinsForCollision(engine::Vec3, int coins, bool) {
    if (inGamePage) inGamePage->OnCoinsForCollision(coins);
}
void UIManager::EnableDisableUIButtons(bool isTank) {
    if (inGamePage) inGamePage->EnableDisableUIButtons(isTank);
}
bool UIManager::IsInGamePageActive() const {
    return inGamePage && inGamePage->gameObject()->ActiveInHierarchy();
}
void UIManager::UpdateIngameCoinsText(int coins) {
    if (inGamePage) inGamePage->UpdateIngameCoinsText(coins);
}
void UIManager::OnNitroActive(bool active) {
    if (inGamePage) inGamePage->OnNitroActive(active);
}
void UIManager::OnNitroBarUpdate(float ratio) {
    if (inGamePage) inGamePage->OnNitroBarUpdate(ratio);
}
void UIManager::SetNitroCount(int count) {
    if (inGamePage) inGamePage->SetNitroCount(count);
}
void UIManager::SetPauseButtonClickable(bool clickable) {
    if (inGamePage) inGamePage->SetPauseButtonClickable(clickable);
}
void UIManager::OnPoliceDestroyed() {
    ++policeDestroyed_;
    if (inGamePage) inGamePage->OnPoliceDestroyed();
}

// ---- keys ----------------------------------------------------------------------------------------------

void UIManager::ApplyNavigation() {
    auto* events = engine::ui::EventSystem::Current();
    if (!events) return;
    // On the race's HUD the arrow keys steer; everywhere else (and over an open panel) they move the
    // focus between the buttons.
    // While a key row of the settings waits for a key, no key moves the focus.
    const bool hudLive = SettingsScreen::AnyCapturing() ||
                         (IsInGamePageActive() && !inGamePage->AnyOverlayOpen() &&
                          !SettingsScreen::TakesBackKey() && !(popupsMan && popupsMan->AnyPanelShown()));
    if (events->NavigationEnabled() == !hudLive) return;
    events->SetNavigationEnabled(!hudLive);
}

void UIManager::OnBackKey() {
    // The main menu in front of the map answers the keys itself.
    if (MainMenuLink::Get().MainCanvasShown()) return;
    // A panel of the services over the map closes first.
    if (CloseFrontPanel()) return;
    if (popupsMan && popupsMan->AnyPanelShown()) {
        ClosePopups();
        return;
    }
    if (IsInGamePageActive()) {
        inGamePage->OnBackKey();
        return;
    }
    // From the map the key goes back to the main menu, when the game has one.
    const bool overMap = currPage == UIPages::Map && !(dailyBonusPage && dailyBonusPage->ActiveSelf());
    if (overMap && MainMenuLink::Present()) {
        backkkk();
        return;
    }
    OnClickBackBtn();
}

void UIManager::Update() {
    ApplyNavigation();
    // The settings page takes the back key while it is open.
    if (SettingsScreen::TakesBackKey()) return;
    using engine::Input;
    using engine::KeyCode;
    auto* events = engine::ui::EventSystem::Current();
    const bool menuKeys = events && events->NavigationEnabled();
    // Escape always goes back (and pauses a race); a pause key of the player's own pauses a race too.
    if (Input::GetKeyDown(KeyCode::Escape) || (menuKeys && Input::GetKeyDown(KeyCode::B)) ||
        (IsInGamePageActive() && keys::Down(KeyAction::Pause)))
        OnBackKey();
}

}  // namespace game
