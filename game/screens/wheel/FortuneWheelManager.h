#pragma once
// The prize wheel scene's wheel: twelve sectors turned by the spin button (a press, a tap, Enter or
// the pad's A), the balances, the tries left and the cost of the next try, and the message that says
// why a try cannot be had.
//
// A try goes through the PrizeWheel logic, which checks the tries and the cost before anything is
// counted and stores the outcome at the spin's start; the wheel then turns for four seconds with a
// fast start and a slow stop on the sector the logic chose, ticking as each sector passes under the
// pointer, and the labels catch up (with the win sound) when it stops.
//
// Two wheels exist: the coin wheel (its sectors pay the coin table) and the diamond wheel, whose
// sectors carry tags ("Coins", "10", "Diamonds", "Jewels", "Empty") that pay wheel coins, diamonds or
// gems. Which one a visit shows is `MiniGamesIndex`, or a random pick when it is -1.
//
// The scene arranges itself for the screen's shape: wheel left and balances right on a wide screen,
// wheel above the balances on a tall one.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/PrizeWheel.h"

namespace game {

class FortuneWheelManager : public engine::Behaviour {
public:
    enum class WheelKind { Coins = 0, Diamonds = 1 };
    static constexpr int kWheelKinds = 2;
    // The wheel a visit shows; -1 picks one at random on every visit.
    static inline int MiniGamesIndex = -1;

    // What a sector of the diamond wheel says on its face for each tag.
    static const char* TagLabel(const std::string& tag);
    // The tags of the diamond wheel's sectors, in sector order (sector k sits at 30 * (k + 1) degrees).
    static const std::vector<std::string>& DiamondWheelTags();
    // The label of sector `sector` (0..11) on wheel `kind`.
    static std::string SectorLabel(WheelKind kind, int sector);
    // The wheel's rotation (degrees, counter-clockwise) that brings sector `sector` under the pointer.
    static float RestAngleFor(int sector) { return -30.0f * static_cast<float>(sector + 1); }
    // The index of the sector boundary last passed at rotation `angle` (it changes as one passes).
    static int BoundaryIndex(float angle);

    // Authored.
    PrizeWheelSettings settings;
    // One object per wheel kind (the disc that turns, with its labels); only `no`'s is shown.
    std::vector<engine::Ref<engine::GameObject>> Games;
    // The turning disc of each wheel, by kind.
    std::vector<engine::Ref<engine::ui::RectTransform>> Circles;
    engine::Ref<engine::ui::Button> TurnButton;
    engine::Ref<engine::ui::Text> CoinsDeltaText;
    engine::Ref<engine::ui::Text> CurrentCoinsText;
    engine::Ref<engine::ui::Text> TurnCost;
    engine::Ref<engine::ui::Text> Diamonds;
    engine::Ref<engine::ui::Text> Gems;
    engine::Ref<engine::ui::Text> TriesText;
    // The line that says why a try was refused ("Not enough coins!"), and the panel that offers free
    // tries when none is left.
    engine::Ref<engine::ui::Text> No_Enough_Coins;
    engine::Ref<engine::GameObject> NotEnoughTries;
    // The two groups arranged for the screen's shape, and the dialogs scaled up on a tall screen.
    engine::Ref<engine::ui::RectTransform> wheelGroup;
    engine::Ref<engine::ui::RectTransform> infoGroup;
    std::vector<engine::Ref<engine::ui::RectTransform>> dialogs;

    // Working state.
    int no = 0;  // the wheel kind shown
    bool _isStarted = false;
    int SpinCount = 0;

    PrizeWheel* Wheel() { return wheel_.get(); }
    WheelKind Kind() const { return static_cast<WheelKind>(no); }
    // The rotation drawn now (degrees).
    float ShownAngle() const;
    // The spin button's press: one try (or the reason there is none).
    PrizeWheel::TurnResult TurnWheel();
    // Like TurnWheel with the sector chosen (tests, replays).
    PrizeWheel::TurnResult TurnWheelTo(int sector);
    // The wheel coins the next try costs.
    int NextCost() const;
    // Writes every label from the balances (what the player has been shown so far).
    void RefreshLabels();
    // Shows the refusal line for a while.
    void ShowMessage(const std::string& text);
    // The screen is taller than wide.
    bool Portrait() const { return portrait_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Stop();
    void Tick();
    void ApplyLayout(bool portrait);
    void UpdateButton();
    void SetDelta(int amount, bool gain);

    std::unique_ptr<PrizeWheel> wheel_;
    // The diamond wheel turns on its own clock (its prize is paid by tag when the turn starts).
    float spinElapsed_ = 0;
    float diamondTime_ = -1;
    float diamondStart_ = 0;
    float diamondFinal_ = 0;
    // A small offset inside the winning sector, so that the wheel never stops on the same spot.
    float jitterFrom_ = 0;
    float jitterTo_ = 0;
    int lastBoundary_ = 0;
    // What the labels show until the wheel stops.
    int shownCoins_ = 0, shownDiamonds_ = 0, shownGems_ = 0;
    int pendingCoins_ = 0, pendingDiamonds_ = 0, pendingGems_ = 0;
    float messageTimer_ = -1;
    float deltaTimer_ = -1;
    bool refocus_ = false;
    bool portrait_ = false;
    bool layoutDone_ = false;
};

}  // namespace game
