#pragma once
// The page manager: every screen of the game after start-up hangs under its object. It switches the
// pages (world map, garage, pre-race, in-race, daily bonus) and their back buttons, owns the top bar
// and the popups, runs the ready-go countdown of a race, handles the player's entry into a checkpoint
// and takes the player out of a race back to the map. It is the PagesHub through which the race, the
// road and the milestones reach the pages, and it turns the Escape key (the pad's Start/Back, and B on
// the menus) into the back action of whatever is in front.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/screens/UIPages.h"
#include "game/track/RaceHub.h"

namespace engine {
class KeyValueStore;
}  // namespace engine

namespace game {

class PlayerDynamics;
class TopBar;
class InGameUIPage;
class PopupsMan;

class UIManager : public Singleton<UIManager>, public PagesHub {
    LS_DECLARE_MESSAGES(UIManager)
public:
    // Authored.
    engine::Ref<engine::ui::Button> backBtn;
    engine::Ref<engine::ui::Button> backBtn2;
    engine::Ref<engine::GameObject> mainmenu;
    engine::Ref<TopBar> topBar;
    engine::Ref<engine::GameObject> mapPage;
    engine::Ref<engine::GameObject> garagePage;
    engine::Ref<InGameUIPage> inGamePage;
    engine::Ref<engine::GameObject> getBoosterPage;
    engine::Ref<PopupsMan> popupsMan;
    engine::Ref<engine::GameObject> dailyBonusPage;
    // The pre-race page's mission lines (the drawn mission and its reward), handed to the missions.
    engine::Ref<engine::ui::Text> preRaceMissionText;
    engine::Ref<engine::ui::Text> preRaceRewardText;
    // The pre-race page's Start, where the keys' focus lands when the page opens.
    engine::Ref<engine::ui::Selectable> preRaceFocus;
    // The rank list: a panel over whatever page is shown (the map's RANKS, the top bar's level).
    engine::Ref<engine::GameObject> rankListPanel;
    // Seconds of the ready-go countdown: the wait before "Go", and after it until the clock starts.
    float readyWait = 3.0f;
    float goWait = 0.5f;

    // Working state.
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;
    UIPages currPage = UIPages::TopBar;

    void ShowPage(UIPages page);
    UIPages CurrentPage() const { return currPage; }
    bool BackButton() const;
    void SetBackButton(bool shown);
    // From the pre-race page to the garage, from the garage to the map; elsewhere nothing.
    void OnClickBackBtn();
    // Shows or hides the top bar, then opens popup `panelID` (1: the fuel shop).
    void ShowPurchaseScreen(int panelID, bool showTopBar);
    void OnClickTopBarButton(int panelID);
    // Opens or closes the rank list over the page in front; back closes it.
    void ShowRankList(bool shown);
    bool RankListShown() const;
    // Closes the popups; the top bar is back as the page in front wants it.
    void ClosePopups();
    // The garage's Play: on to the pre-race page with fuel left, else the fuel shop.
    void OnClickGaragePlay();
    // The pre-race page's Play: the race starts.
    void OnClickStartRace();

    // Leaving a race: the menu and the map come back, the race goes to Offgame and the road is reset.
    void QuitFromGame();
    // QuitFromGame after `realSeconds` of real time (the run summary's farewell); pending until then.
    void QuitFromGameAfter(float realSeconds);
    bool QuitPending() const { return quitRoutine_ != 0; }
    // Back to the main menu: its canvas over the map again, its Play bar empty.
    void backkkk();
    // Restart from the in-race pages: without fuel the race is left instead.
    void RestartFromGame();
    bool ReadyGoRunning() const { return readyGoRoutine_ != 0; }
    // The final-camera sequence at the end of a run.
    void GoToRewardSequence();
    void StopGoingRewardIfNecessary();
    void OnTimeOutEnded() { GoToRewardSequence(); }
    void OnCheckpointEnded();

    // Re-finds the car tagged "Player" and its driving model.
    void FindPlayer();
    // Escape (the pad's Start/Back) and, away from the race, the B key.
    void OnBackKey();

    // PagesHub.
    void OnCheckpointEnter() override;
    void OnCoinsForCollision(engine::Vec3 position, int coins, bool special) override;
    engine::GameObject* PageManagerObject() const override { return gameObject(); }
    void EnableDisableUIButtons(bool isTank) override;
    bool IsInGamePageActive() const override;
    void UpdateIngameCoinsText(int coins) override;
    void OnNitroActive(bool active) override;
    void OnNitroBarUpdate(float ratio) override;
    void SetNitroCount(int count) override;
    void SetPauseButtonClickable(bool clickable) override;
    void ShowProgressBar() override;
    // The ready-go routine the race starts: "Go" after readyWait seconds, the clock starts goWait
    // seconds later (game/screens/ReadyGo.h); stopped when the race is left.
    void OnReadyEnded() override;
    void StopReadyGo() override;
    void LevelLoaded() override;
    // The boosters bought on the pre-race page fire as the race starts.
    void ActivateEquippedBoosters() override;
    void OnChangePlayerCar() override { FindPlayer(); }
    void OnPoliceDestroyed() override;
    // Police cars wrecked since the pages were made.
    int PoliceDestroyedCount() const { return policeDestroyed_; }

    // A profile that cannot be written (read-only, or kept in memory) is told to the player once, in the
    // message popup over the map: "Progress will not be saved ...". Asked of the shared profile at start.
    void ShowStoreNotice(engine::KeyValueStore& store);
    // Hooks the progression to the pages: the top bar's refresh, the race page's mission line and its
    // completion tick. Idempotent; run at start and when the pre-race page opens.
    void ConnectProgression();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ReadyGo();
    engine::Routine DelaySequence();
    engine::Routine QuitLater(float realSeconds);
    void ApplyNavigation();
    void RecordBestDistance();
    bool PageShowsTopBar() const;
    engine::RoutineHandle readyGoRoutine_ = 0;
    engine::RoutineHandle rewardRoutine_ = 0;
    engine::RoutineHandle quitRoutine_ = 0;
    int policeDestroyed_ = 0;
    bool runRecorded_ = false;  // this race's distance went to the board
};

}  // namespace game
