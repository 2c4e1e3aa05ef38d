#pragma once
// The revive offer, opened when the checkpoint clock runs out: the race stands still (the race clock is
// held while the offer is shown) and a six-second countdown, running on real time, leaves the player
// that long to revive for fuel. Each offer of a run asks the next price of the configured list, the
// last one staying in force once the list is used up. The revive is a reward break: with fuel enough for
// the price the break opens (the countdown waits for it), and when it is watched to the end the price
// is paid and the run goes on; cancelled, nothing is paid and the offer stands. Without the fuel the fuel
// shop opens at once. Home opens the run summary; Restart credits the run and starts a new race. Each
// button acts once per offer.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class SaveMePage : public engine::Behaviour {
public:
    static constexpr int kCountdownSeconds = 6;
    static constexpr float kReviveSeconds = 10;

    // Authored.
    engine::Ref<engine::ui::Text> saveMeText;   // the price
    engine::Ref<engine::ui::Button> saveMeBtn;  // revive for fuel
    engine::Ref<engine::ui::Button> homeBtn;
    engine::Ref<engine::ui::Button> restartBtn;
    engine::Ref<engine::ui::Text> ReviveCountText;
    engine::Ref<engine::GameObject> b2;  // holds the revive button while the countdown runs

    // Working state.
    int reviveCounter = 0;

    // The price on the label (none when the configuration has no prices).
    int CurrentPrice() const;
    // The revive button: the reward break when the fuel pays the price, else the fuel shop.
    void OnClickSaveMe();
    // The reward of the break: pays the price in fuel and continues the run, or opens the fuel shop.
    void onreward_clicksaveme();
    bool WatchingBreak() const { return watching_; }
    // Home: the run summary, where the run is credited.
    void OnClickHome();
    // Restart: the run is credited and a new race starts.
    void OnClickRestart();
    bool Busy() const { return busy_; }

    // Wires the buttons and sizes the offer's lists; the race page calls it when it is built, so the
    // first offer of a run (minutes into a race) allocates nothing. Awake calls it too; it runs once.
    void Prepare();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Countdown();
    // The revive can still be chosen: the offer is up, its countdown not over, no choice or break under way.
    bool ReviveOpen() const;
    void Close();
    void ResumeOffer();
    void SetButtonsInteractable(bool on);
    // The break's callbacks find their page through a slot of a small table (two ints fit a
    // std::function without an allocation, a reference to the page does not).
    static SaveMePage* InSlot(int slot, int serial);
    std::vector<int> prices_;
    bool prepared_ = false;
    int slot_ = -1;
    int serial_ = 0;
    bool holdsClock_ = false;
    bool busy_ = false;      // a choice was made: no button acts again until the next offer
    bool watching_ = false;  // the reward break of a revive is on screen
};

}  // namespace game
