#pragma once
// Plays whole races the way a player would, for headless runs and our own balance work: Play on the
// pre-race page, the arrow keys round the traffic ahead (never into a lane the road has closed, and into
// the lane of a pickup when it is clear), the nitro button whenever a nitro is stored, the revive offer
// while the fuel covers its price, otherwise home, and the next race. Every race leaves a record for the
// run report ("races", "totals", "profile").
//
// Everything the bot does is one action at one frame (a key going down or up, a button pressed). A run
// can keep the list (Recording()) and a later run can play it back instead of deciding (Replay()): with
// the same seed and the same starting profile it reaches the same records.
//
// It sits under the level root (so that it hears "OnBonusCollected"). With the game's pages in the scene
// it presses their buttons (map, garage, pre-race Play, nitro, the revive offer, the run summary) with
// taps through the UI; without them it makes the same calls on the page stand-in (RaceDriver). Steering
// is always the arrow keys through the input subsystem. Drive() runs between frames (a tap runs the
// frames it needs).
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"

namespace engine {
class InputSubsystem;
}

namespace game {
class GamePlay;
class PlayerDynamics;
}  // namespace game

namespace content {

class RaceDriver;

enum class BotAction { Play, LeftDown, LeftUp, RightDown, RightUp, Nitro, Revive, Home, Quit, Collect };
const char* BotActionName(BotAction action);
// False when `name` names no action.
bool BotActionFromName(const std::string& name, BotAction& out);

struct BotStep {
    int64_t frame = 0;  // frames since the bot started
    BotAction action = BotAction::Play;
};

// Pickup kinds of a race record, in report order.
enum class PickupKind { Coin, SpecialCoin, Magnet, Shield, Nitro, Fuel, Count };
const char* PickupKindName(PickupKind kind);
// The kind a collected bonus counts as (Count for what is no pickup).
PickupKind PickupKindOf(game::PoolObjectType type);

struct BotRaceRecord {
    int world = 0;
    std::string car;
    int distanceM = 0;
    int score = 0;
    int coins = 0;
    int checkpoints = 0;
    int maxCombo = 0;
    int nearMisses = 0;
    int hits = 0;
    int policeDestroyed = 0;
    std::array<int, static_cast<size_t>(PickupKind::Count)> pickups{};
    int nitros = 0;
    int revives = 0;
    int missionReward = 0;  // coins the race's mission paid (0 when it was not completed)
    double seconds = 0;     // race seconds from Play to the end
    // "time_out": the clock ran out and no revive was paid; "quit": home from pause; "left": the race was
    // left by another hand (shareTheKeys).
    std::string end;
};

struct BotProfile {
    int coins = 0, level = 0, experience = 0, fuel = 0;
};

nlohmann::json ToJson(const BotRaceRecord& r);
nlohmann::json ToJson(const BotProfile& p);
// Sums of the records' counts.
nlohmann::json Totals(const std::vector<BotRaceRecord>& records);

class RaceBot : public engine::Behaviour {
    LS_DECLARE_MESSAGES(RaceBot)
public:
    // Authored.
    int races = 1;                  // races to play
    int warmUpFrames = 60 * 20;     // race frames before the heap allocations are counted
    int maxRaceFrames = 60 * 600;   // a race longer than this (frames, offers included) is left by pause
    int menuFrames = 30;            // a player's look at the page before pressing
    float lookAhead = 70;           // metres of road ahead that are read (at least; more when fast)
    float lookAheadSeconds = 1.2f;  // ... or this long at the car's speed
    float pickupBonus = 25;         // a clear lane with a pickup ahead is worth this much more road
    float keepLaneBonus = 8;        // changing lanes needs at least this much more road
    float closePass = 11;           // a car ahead is passed this close behind (a near miss), when a
                                    // side lane lies open; 0 leaves every lane as soon as another is better
    float openLane = 0.9f;          // ... open: at least this share of the road read ahead is clear
    float comboSeconds = 1.6f;      // with a combo running, a car this far ahead (at the car's speed) is
                                    // steered for: catching it carries the combo on
    bool reportSections = true;     // adds "races", "totals" and "profile" to the run report
    // Another hand presses too (the monkey): a page that will not let the bot play is tried again a
    // second later, and a race left by the other hand closes its record as "left".
    bool shareTheKeys = false;

    // Plays back these steps instead of deciding (the run then ends after the last one).
    void Replay(std::vector<BotStep> steps);
    const std::vector<BotStep>& Recording() const { return steps_; }
    bool Finished() const { return finished_; }
    // The bot stopped because a page would not let it play (the log names the button).
    bool Failed() const { return failed_; }
    const std::vector<BotRaceRecord>& Records() const { return records_; }
    const BotProfile& ProfileBefore() const { return before_; }
    BotProfile ProfileNow() const;
    nlohmann::json ReportRaces() const;
    nlohmann::json ReportTotals() const { return Totals(records_); }
    nlohmann::json ReportProfile() const;
    // Heap allocations per race frame after the warm-up (a figure of the machine's run, not of the
    // game: kept out of the records).
    nlohmann::json ReportMeasure() const;

    // One look at the game and what follows from it; call it after every frame.
    void Drive();
    // Whether the bot plays through the game's pages (else through the stand-in).
    bool ThroughPages() const;

    void OnBonusCollected(const game::BonusData& data);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Decide();
    bool OfferOpen();
    bool SummaryOpen() const;
    int CheckpointsSoFar() const;
    // The world every race is played in: the one the game started in (--world).
    int WorldToRace() const;
    // Opens that world if the profile has it locked, and brings its card into view on the map; false
    // while the map has no card for it yet.
    bool ShowWorldToRace() const;
    int PoliceSoFar() const;
    void Steer(game::GamePlay& race, game::PlayerDynamics& car);
    bool Tap(const char* button);
    std::string WhyNotPressed(const char* button) const;
    float RoadAhead(int lane, const game::PlayerDynamics& car, float reach, bool& pickup) const;
    void Do(BotAction action);
    bool Due() const;  // a recorded step is due at this frame
    void OpenRecord();
    void CloseRecord(const char* end);
    // The figures of the race under way (coins, combos, checkpoints, distance, seconds) into `r`.
    void FillFigures(BotRaceRecord& r) const;
    RaceDriver* Driver();

    enum class Phase { Menu, Racing, Done };
    Phase phase_ = Phase::Menu;
    int64_t frame_ = 0;
    int64_t waitUntil_ = 0;
    int64_t raceStart_ = 0;
    int64_t offerSeen_ = -1;
    int64_t summarySeen_ = -1;
    int64_t offPageSince_ = -1;
    int64_t measuredFrames_ = 0, measureFrom_ = -1;
    uint64_t measuredAllocs_ = 0, allocsFrom_ = 0;
    // The same on the frame's own thread (without the sound synthesis and the profile writer).
    uint64_t measuredOwnAllocs_ = 0, ownAllocsFrom_ = 0;
    // The counts at the latest frame of a race still running, for a run that ends in the middle
    // of one (--seconds): the report counts it up to there.
    int64_t openFrame_ = -1;
    uint64_t openAllocs_ = 0, openOwnAllocs_ = 0;
    bool worldShown_ = false;  // the card of the world to race was brought into view for the next Play
    int heldKey_ = 0;          // -1 left, +1 right: released on the next frame
    bool finished_ = false;
    bool failed_ = false;
    bool replaying_ = false;
    bool looking_ = false;  // a replay's look at the game: Do() plays the next recorded step instead
    size_t replayNext_ = 0;
    bool haveBefore_ = false;
    int checkpointBase_ = 0, policeBase_ = 0;
    double raceStartSeconds_ = 0;
    std::vector<BotStep> steps_;
    std::vector<BotStep> replayed_;
    std::vector<BotRaceRecord> records_;
    BotRaceRecord current_;
    BotProfile before_;
    engine::Ref<RaceDriver> driver_;
    engine::InputSubsystem* input_ = nullptr;
};

}  // namespace content

namespace content {
// Makes the race bot under the level root of the loaded main scene; null (with an error) when there is
// no race in it.
RaceBot* MakeRaceBot(int races);
}  // namespace content
