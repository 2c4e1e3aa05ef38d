#pragma once
// The in-race page: the run's coins, the checkpoint clock and its bar, the distance to the next
// checkpoint, the speed and its bar, the combo, the nitro bar and count, a six-digit odometer and the
// mission line; the touch buttons (pause, nitro, horn, dipper, tank fire) and the left and right
// steering areas. Over it open the pause popup, the revive offer and the run summary: each of them is
// modal (the HUD below takes no pointer, key or pad press while one is shown).
//
// Keys while the HUD is live: Escape (the pad's Start) pauses, N (Y, R1) fires a nitro, F (X) fires the
// tank's gun; the car itself reads the steering keys, the horn and the dipper.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class PlayerDynamics;
class SaveMePage;
class UIPausePopup;
class texts;
class fadess;

class InGameUIPage : public engine::Behaviour {
    LS_DECLARE_MESSAGES(InGameUIPage)
public:
    static inline engine::Ref<InGameUIPage> InGameUIPage_ins;
    // Where the odometer keeps the run's meters for the run summary and the distance message.
    static constexpr const char* kOdometerKey = "Newoned";

    // Authored.
    std::array<engine::Ref<engine::GameObject>, 2> tankNonTankBtn;  // [0] normal cars, [1] the tank
    engine::Ref<engine::GameObject> Nitroglow;
    engine::Ref<engine::ui::Text> coinsText;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Text> mileStoneDistance;
    engine::Ref<engine::ui::Text> nitroCountText;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Text> comboText;
    engine::Ref<SaveMePage> saveMePanel;
    engine::Ref<UIPausePopup> pausePanel;
    engine::Ref<texts> runSummary;
    engine::Ref<engine::GameObject> countDownPanel;
    engine::Ref<engine::ui::Text> countDownText;
    engine::Ref<engine::GameObject> tickTockBar;  // parent of the six odometer digits
    engine::Ref<engine::ui::Image> checkBarFill;
    engine::Ref<engine::ui::Image> timerBarFill;
    engine::Ref<engine::ui::Image> nitroBarIndicator;
    engine::Ref<engine::ui::Image> SpeedBar;
    engine::Ref<engine::ui::Button> pauseButton;
    engine::Ref<engine::ui::Button> nitroBtn;
    engine::Ref<engine::ui::Button> hornBtn;
    engine::Ref<engine::ui::Button> dipperBtn;
    engine::Ref<engine::ui::Button> fireTankBtn;
    engine::Ref<engine::ui::EventTrigger> leftArea;
    engine::Ref<engine::ui::EventTrigger> rightArea;
    engine::Ref<engine::ui::CanvasGroup> hud;  // everything of the page below its overlays
    float increaseSpeed = 10;
    engine::Ref<engine::GameObject> missionObjectParent;
    engine::Ref<engine::GameObject> missionCompleteSymbol;
    engine::Ref<engine::ui::Text> missionTitle;
    engine::Ref<engine::ui::Text> missionDetail;
    engine::Ref<engine::ui::Text> missionProgress;
    engine::Ref<fadess> coinsMessage;
    engine::Ref<fadess> distanceMessage;

    // Working state.
    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;
    std::vector<engine::Ref<engine::ui::Text>> meterTextItem;
    float updateTimer = 0.1f;
    float prevVal = 0;

    // Buttons and areas.
    void PauseClicked();
    void ActivateNitro();
    void OnClickHorn();
    void OnClickDipper();
    void OnClickFireTank();
    void OnLeftPointer(bool down);
    void OnRightPointer(bool down);
    void increasingspeed();

    // From the race.
    void OnTimeEnded();
    void OnCoinsForCollision(int howManyCoins);
    void OnPoliceDestroyed();
    void UpdateIngameCoinsText(int coins);
    void OnNitroActive(bool active);
    void OnNitroBarUpdate(float ratio);
    void SetNitroCount(int count);
    void EnableDisableUIButtons(bool isTank);
    void SetPauseButtonClickable(bool clickable);
    // The ready-go countdown shows `text` ("3", "2", "1", "GO"); empty hides it.
    void ShowCountDown(const std::string& text);
    void MissionCompleted();
    // The odometer: `meters` as six digits, one per label; kept for the run summary.
    void SetTickTockBar(int meters);
    int OdometerValue() const { return odometer_; }
    void SetOdometerValue(int meters) { odometer_ = meters; }

    // Shows or hides the pause popup; shown, it holds the race clock.
    void ActivatePausePanel(bool activate);
    // Escape: pauses from the HUD, resumes from the pause popup; ignored over the revive offer and the
    // run summary (their choices are the player's to make).
    void OnBackKey();
    // Opens the run summary over the race (from the revive offer's Home).
    void OpenRunSummary();
    // Whether a panel is open over the HUD; the HUD takes presses only when none is.
    bool AnyOverlayOpen() const;
    // Re-applies the HUD's modality after an overlay opened or closed.
    void RefreshModality();

    void RefreshDistanceAndTime();
    void RefreshSpeed();
    // The speed shown, in km/h (0 without a car).
    float CurrentSpeed() const;
    void FindPlayer();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine PauseTask();
    void SendToCar(engine::MessageId name);
    bool HudLive() const;
    bool pausePending_ = false;
    bool levelStartPending_ = false;
    int odometer_ = 0;
    int shownCombo_ = -1;  // the combo the near-miss label was last written for
};

}  // namespace game
