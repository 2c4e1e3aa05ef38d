/*
 * Spins one of two prize wheels and keeps the result off the labels until the disc stands still.
 * TurnWheelTo has PrizeWheel charge and pay the try at once, then sets the pending balances aside
 * and shows only the cost. Update advances the spin on unscaled time, clicks at sector edges
 * through Tick and calls Stop at the end, which reveals the pending balances. The coin wheel's
 * angle comes from PrizeWheel, the diamond wheel's from the clock and angles kept here. _isStarted
 * decides throughout whether labels follow the live balances or the held ones.
 */
#include "game/screens/wheel/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGeometry.h"
#include "game/audio/SoundsMan.h"
#include "game/services/OrbanoAds.h"
#include "game/services/RewardBreak.h"

namespace game {

namespace {

constexpr float kMessageSeconds = 2.5f;
constexpr float kDeltaSeconds = 2.0f;
// How far inside its sector the wheel may come to rest (a sector is 30 degrees wide).
constexpr float kJitter = 9.0f;

// Commas go in from the right, so that an insertion does not shift the places still to come:
// 1234567 becomes 1234,567 at index 4 and then 1,234,567 at index 1. The sign is left off until
// the end, otherwise it would count as a digit and -123 would gain a comma.
std::string Thousands(int v) {
    std::string digits = std::to_string(std::abs(v));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

// ---- the sectors -----------------------------------------------------------------------------------

const std::vector<std::string>& FortuneWheelManager::DiamondWheelTags() {
    static const std::vector<std::string> tags = {"Coins",  "Diamonds", "Jewels", "Empty", "10",     "Coins",
                                                  "Jewels", "Diamonds", "Coins",  "Empty", "Jewels", "10"};
    return tags;
}

const char* FortuneWheelManager::TagLabel(const std::string& tag) {
    if (tag == "Coins") return "COINS";
    if (tag == "10") return "10 DIAMONDS";
    if (tag == "Diamonds") return "1 DIAMOND";
    if (tag == "Jewels") return "10 GEMS";
    return "NOTHING";
}

std::string FortuneWheelManager::SectorLabel(WheelKind kind, int sector) {
    // Out-of-range sectors are pulled to the nearest end, which keeps the tag lookup below inside
    // its twelve entries.
    sector = std::clamp(sector, 0, PrizeWheel::kSectors - 1);
    if (kind == WheelKind::Coins) return std::to_string(PrizeWheel::PrizeForAngle(30 * (sector + 1)));
    return TagLabel(DiamondWheelTags()[static_cast<size_t>(sector)]);
}

int FortuneWheelManager::NextCost() const {
    // Before Awake has built the wheel, the authored cost is the only one there is.
    if (!wheel_) return settings.turnCost;
    return Kind() == WheelKind::Coins ? wheel_->Settings().turnCost : wheel_->PhysicalTurnCost(no);
}

int FortuneWheelManager::BoundaryIndex(float angle) {
    // Sector centres rest under the pointer at multiples of 30 degrees, their edges half way between.
    return static_cast<int>(std::floor((angle - 15.0f) / 30.0f));
}

// ---- set-up ----------------------------------------------------------------------------------------

void FortuneWheelManager::Awake() {
    // The game's pace, as in the game's own scene (the wheel turns on real time either way).
    engine::Application::SetTargetFrameRate(60);
    wheel_ = std::make_unique<PrizeWheel>(settings);
    // Any index outside the known kinds, not just -1, leads to the random pick. The choice must be
    // made before Kind() or NextCost() is used, as both depend on it.
    no = MiniGamesIndex >= 0 && MiniGamesIndex < kWheelKinds ? MiniGamesIndex
                                                             : engine::Random::Range(0, kWheelKinds);
    for (size_t i = 0; i < Games.size(); ++i)
        if (engine::GameObject* g = Games[i].get()) g->SetActive(static_cast<int>(i) == no);
    engine::Log::Infof("Prize wheel: the ", Kind() == WheelKind::Coins ? "coin" : "diamond", " wheel");
    shownCoins_ = wheel_->coins;
    shownDiamonds_ = wheel_->diamonds;
    shownGems_ = wheel_->Gems;
    if (CoinsDeltaText) CoinsDeltaText->SetText("");
    if (No_Enough_Coins) No_Enough_Coins->SetText("");
    if (NotEnoughTries) NotEnoughTries->SetActive(false);
    RefreshLabels();
}

void FortuneWheelManager::Start() {
    // Adverts asked for here name this scene as their placement.
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene())
        OrbanoAds::Instance().SceneIndex = scene->BuildIndex();
    if (SoundsMan* sm = SoundsMan::ExistingInstance()) sm->PlayOffGameMusic();
    if (auto* events = engine::ui::EventSystem::Current()) {
        events->SetNavigationEnabled(true);
        if (TurnButton) events->SetSelected(TurnButton.get());
    }
}

// ---- turning ---------------------------------------------------------------------------------------

PrizeWheel::TurnResult FortuneWheelManager::TurnWheel() {
    return TurnWheelTo(engine::Random::Range(0, PrizeWheel::kSectors));
}

PrizeWheel::TurnResult FortuneWheelManager::TurnWheelTo(int sector) {
    using R = PrizeWheel::TurnResult;
    // A second try during a spin would overwrite the pending balances and the start angle, so it
    // is refused before anything is charged.
    if (_isStarted) return R::Spinning;
    sector = std::clamp(sector, 0, PrizeWheel::kSectors - 1);
    // Read before the turn, because afterwards the balance already holds both the cost and the
    // prize.
    const int coinsBefore = wheel_->coins;
    R result;
    if (Kind() == WheelKind::Coins) {
        result = wheel_->TurnWheelTo(sector);
    } else {
        result = wheel_->TurnPhysicalWheel(no);
        if (result == R::Started) {
            // The prize goes into the store with the cost, before the wheel has turned; the labels wait.
            const std::string& tag = DiamondWheelTags()[static_cast<size_t>(sector)];
            wheel_->PaySectorTag(PrizeWheel::Variant::Diamonds, tag);
            // The new spin starts from the last resting angle with its full turns removed, so the
            // disc does not jump; this has to be read before diamondFinal_ is replaced.
            diamondStart_ = std::fmod(diamondFinal_, 360.0f);
            // Five full turns (1800 degrees) plus the sector's own angle. Sector 2 gives -1890,
            // which fmod brings back to -90, the same as RestAngleFor(2).
            diamondFinal_ = -static_cast<float>(30 * (sector + 1) + 1800);
            diamondTime_ = 0;
        }
    }
    if (result == R::NoTries) {
        engine::Log::Info("Prize wheel: no tries left");
        if (NotEnoughTries) NotEnoughTries->SetActive(true);
        return result;
    }
    if (result == R::NotEnoughCoins) {
        ShowMessage("Not enough coins!");
        return result;
    }
    if (result != R::Started) return result;

    _isStarted = true;
    auto* events = engine::ui::EventSystem::Current();
    // Taken before RefreshLabels below switches the button off, while the focus can still be seen
    // on it.
    refocus_ = events && TurnButton && events->Selected() == TurnButton.get();
    // The old offset is where the new one starts from, so the disc glides from its last resting
    // spot. The new offset is at most 9 degrees, less than the 15 from a sector's centre to its
    // edge, so it cannot change the winning sector.
    jitterFrom_ = jitterTo_;
    jitterTo_ = engine::Random::Range(-kJitter, kJitter);
    // Must follow _isStarted and the offsets above: ShownAngle now works with t = 0, the start of
    // the spin, where a wheel at rest would use t = 1. Tick then compares its first frame with the
    // true starting sector.
    lastBoundary_ = BoundaryIndex(ShownAngle());
    const int cost = NextCost();
    pendingCoins_ = wheel_->coins;
    pendingDiamonds_ = wheel_->diamonds;
    pendingGems_ = wheel_->Gems;
    // Shows the cost but not the prize. With 1000 coins, a cost of 100 and a prize of 300, the
    // store already holds 1200, the label reads 900, and Stop finds 1200 - 900 = 300 won.
    shownCoins_ = coinsBefore - cost;
    SetDelta(cost, false);
    if (No_Enough_Coins) No_Enough_Coins->SetText("");
    if (SoundsMan* sm = SoundsMan::ExistingInstance()) sm->PlaySFX(SoundsMan::SFXType::Click);
    RefreshLabels();
    return result;
}

float FortuneWheelManager::ShownAngle() const {
    // At rest t is 1, so the offset stays at jitterTo_ and the disc keeps the exact spot where it
    // stopped.
    const float t = _isStarted ? std::clamp(spinElapsed_ / PrizeWheel::kSpinSeconds, 0.0f, 1.0f) : 1.0f;
    float base = 0;
    if (Kind() == WheelKind::Coins)
        base = wheel_ ? wheel_->Angle() : 0;
    else
        base = diamondTime_ >= 0 ? PrizeWheel::EaseAngle(diamondStart_, diamondFinal_, t)
                                 : std::fmod(diamondFinal_, 360.0f);
    return base + PrizeWheel::EaseAngle(jitterFrom_, jitterTo_, t);
}

void FortuneWheelManager::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    if (_isStarted) {
        // Counted for both kinds, since the offset is eased on this clock even when PrizeWheel
        // turns the disc.
        spinElapsed_ += dt;
        bool stopped;
        if (Kind() == WheelKind::Coins) {
            stopped = wheel_->Advance(dt);
        } else {
            diamondTime_ += dt;
            stopped = diamondTime_ >= PrizeWheel::kSpinSeconds;
        }
        // Tick comes before Stop, which resets the clocks that ShownAngle reads during a spin.
        Tick();
        if (stopped) Stop();
    }
    // A negative timer is idle. The decrement runs only while the timer is at zero or above, so
    // the text is cleared once, in the frame that takes it below zero.
    if (messageTimer_ >= 0 && (messageTimer_ -= dt) < 0 && No_Enough_Coins) No_Enough_Coins->SetText("");
    if (deltaTimer_ >= 0 && (deltaTimer_ -= dt) < 0 && CoinsDeltaText) CoinsDeltaText->SetText("");
    for (size_t i = 0; i < Circles.size(); ++i)
        if (static_cast<int>(i) == no && Circles[i])
            Circles[i]->gameObject()->transform()->SetLocalRotation(
                engine::Quat::AngleAxis(ShownAngle(), engine::Vec3::Forward()));
    UpdateButton();

    // Keys: Enter or the pad's A spins when no button has the focus (a focused button takes them itself).
    if (RewardBreak::Current()) return;
    for (auto& d : dialogs)
        if (d && d->gameObject()->ActiveInHierarchy()) return;  // an open dialog has the keys
    auto* events = engine::ui::EventSystem::Current();
    const bool focused = events && events->Selected();
    if (!focused && (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
                     engine::Input::GetKeyDown(engine::KeyCode::Space)))
        TurnWheel();
}

void FortuneWheelManager::Tick() {
    const int boundary = BoundaryIndex(ShownAngle());
    // Compares indexes and does not count edges, so a long frame that passes three of them still
    // clicks once.
    if (boundary == lastBoundary_) return;
    lastBoundary_ = boundary;
    if (SoundsMan* sm = SoundsMan::ExistingInstance()) sm->PlaySFX(SoundsMan::SFXType::Click);
}

void FortuneWheelManager::Stop() {
    _isStarted = false;
    spinElapsed_ = 0;
    int count;
    // count is the number of spins finished before this one, for both kinds: the coin wheel has
    // already added this spin, so one is taken off, while the diamond wheel reads the number
    // before adding it.
    if (Kind() == WheelKind::Coins) {
        // The logic logged and counted the spin when it stopped.
        count = wheel_->SpinCount - 1;
    } else {
        diamondTime_ = -1;
        count = wheel_->SpinCount;
        engine::Log::Infof("SpinCount   ", count);
        ++wheel_->SpinCount;
    }
    SpinCount = wheel_->SpinCount;
    // Wins are measured against what the labels show, so this must come before the shown figures
    // are caught up below.
    const int won = pendingCoins_ - shownCoins_;
    const int wonDiamonds = pendingDiamonds_ - shownDiamonds_;
    const int wonGems = pendingGems_ - shownGems_;
    shownCoins_ = pendingCoins_;
    shownDiamonds_ = pendingDiamonds_;
    shownGems_ = pendingGems_;
    SoundsMan* sm = SoundsMan::ExistingInstance();
    if (won > 0 || wonDiamonds > 0 || wonGems > 0) {
        if (won > 0) SetDelta(won, true);
        if (wonDiamonds > 0)
            ShowMessage("+" + std::to_string(wonDiamonds) + (wonDiamonds == 1 ? " diamond" : " diamonds"));
        if (wonGems > 0) ShowMessage("+" + std::to_string(wonGems) + " gems");
        if (sm) sm->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::MissionCompleted);
    } else {
        ShowMessage("Better Luck Next Time");
    }
    // _isStarted is already false here, so this also makes the spin button interactable again
    // before the focus is handed back to it.
    RefreshLabels();
    // The keys' focus goes back to the spin button when the spin was started from it.
    if (auto* events = engine::ui::EventSystem::Current())
        if (refocus_ && !events->Selected() && TurnButton) events->SetSelected(TurnButton.get());
    // Every other spin, starting with the first, is followed by an advert.
    if (count % 2 == 0) OrbanoAds::Instance().ShowInterstitial();
}

// ---- labels and layout -----------------------------------------------------------------------------

void FortuneWheelManager::RefreshLabels() {
    // During a spin the held figures are written instead, otherwise any refresh would give the
    // prize away early.
    if (!_isStarted) {
        shownCoins_ = wheel_->coins;
        shownDiamonds_ = wheel_->diamonds;
        shownGems_ = wheel_->Gems;
    }
    if (CurrentCoinsText) CurrentCoinsText->SetText(Thousands(shownCoins_));
    if (Diamonds) Diamonds->SetText(Thousands(shownDiamonds_));
    if (Gems) Gems->SetText(Thousands(shownGems_));
    if (TriesText) TriesText->SetText(std::to_string(wheel_->Tries));
    const int cost = NextCost();
    if (TurnCost) TurnCost->SetText(Thousands(cost));
    UpdateButton();
}

void FortuneWheelManager::ShowMessage(const std::string& text) {
    if (No_Enough_Coins) No_Enough_Coins->SetText(text);
    // A new message restarts the full time, even when an older one was about to vanish.
    messageTimer_ = kMessageSeconds;
}

void FortuneWheelManager::SetDelta(int amount, bool gain) {
    if (!CoinsDeltaText) return;
    // amount is a size without a sign; the sign and the colour come from gain.
    CoinsDeltaText->SetText((gain ? "+" : "-") + Thousands(amount));
    CoinsDeltaText->SetColor(gain ? engine::Color{0.4f, 0.95f, 0.45f, 1} : engine::Color{1, 0.45f, 0.4f, 1});
    deltaTimer_ = kDeltaSeconds;
}

void FortuneWheelManager::UpdateButton() {
    if (!TurnButton) return;
    // Full colour only when the wheel stands and the next try is paid for, at half opacity otherwise.
    // It still takes a press while the wheel stands, so that the player hears why a try cannot be had
    // ("Not enough coins!", or the free tries when none is left).
    const bool live = !_isStarted && NextCost() <= wheel_->coins;
    TurnButton->SetInteractable(!_isStarted);
    if (auto* g = TurnButton->gameObject()->GetComponent<engine::ui::Image>())
        g->SetAlpha(live ? 1.0f : 0.5f);
}

void FortuneWheelManager::LateUpdate() {
    const engine::Vec2 screen = engine::ui::UiScreenSize();
    // A square screen counts as wide. The layout is applied on the first frame and then only when
    // the shape flips.
    const bool portrait = screen.y > screen.x;
    if (layoutDone_ && portrait == portrait_) return;
    ApplyLayout(portrait);
}

void FortuneWheelManager::ApplyLayout(bool portrait) {
    portrait_ = portrait;
    layoutDone_ = true;
    const engine::Vec2 screen = engine::ui::UiScreenSize();
    // The canvas keeps 1280x720 whole: on a tall screen it is 1280 wide and taller than 720.
    const float scale = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    // For 1080x1920 the scale is min(0.84, 2.67) = 0.84375, so the canvas is about 2276 units
    // high. A screen of no size falls back to 720 and avoids the division by zero.
    const float height = scale > 0 ? screen.y / scale : 720.0f;
    auto place = [](engine::ui::RectTransform* rt, engine::Vec2 at, float s) {
        if (!rt) return;
        rt->SetAnchoredPosition(at);
        rt->gameObject()->transform()->SetLocalScale({s, s, 1});
    };
    if (!portrait) {
        place(wheelGroup.get(), {-270, -40}, 1.0f);
        place(infoGroup.get(), {340, -50}, 1.0f);
        for (auto& d : dialogs) place(d.get(), {0, 0}, 1.0f);
        return;
    }
    // Tall: the wheel under the title, the balances below it, both larger.
    const float top = height * 0.5f - 170.0f;
    const float wheelScale = 1.75f;
    // Positions are measured from the middle of the canvas. At a height of 2276, top is about 968,
    // the wheel's centre 968 - 525 = 443 and the balances' centre 443 - 525 - 40 - 480 = -602.
    const float wheelCentre = top - 300.0f * wheelScale;
    place(wheelGroup.get(), {0, wheelCentre}, wheelScale);
    const float infoScale = 1.6f;
    place(infoGroup.get(), {0, wheelCentre - 300.0f * wheelScale - 40.0f - 300.0f * infoScale}, infoScale);
    for (auto& d : dialogs) place(d.get(), {0, 0}, 1.6f);
}

}  // namespace game
