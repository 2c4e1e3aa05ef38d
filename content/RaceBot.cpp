#include "content/RaceBot.h"

#include <algorithm>
#include <cmath>

#include "content/RaceDriver.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/input/InputSubsystem.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/UiTesting.h"
#include "game/car/PlayerDynamics.h"
#include "game/car/PlayerInputs.h"
#include "game/core/GameTags.h"
#include "game/core/KeyActions.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/FuelMan.h"
#include "game/progression/MissionMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/screens/MapPage.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/SaveMePage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"
#include "game/screens/UIWorldItem.h"
#include "game/services/RewardBreak.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/traffic/SpawnManager.h"

namespace content {

LS_DEFINE_MESSAGES(RaceBot, engine::Behaviour) {
    t.On(game::msg::OnBonusCollected, &RaceBot::OnBonusCollected);
}

namespace {
using States = game::GamePlay::GameplayStates;

constexpr const char* kActionNames[static_cast<size_t>(BotAction::Collect) + 1] = {
    "play", "left_down", "left_up", "right_down", "right_up", "nitro", "revive", "home", "quit", "collect"};
constexpr const char* kPickupNames[] = {"coin", "special_coin", "magnet", "shield", "nitro", "fuel"};
}  // namespace

const char* BotActionName(BotAction action) {
    return kActionNames[static_cast<size_t>(action)];
}

bool BotActionFromName(const std::string& name, BotAction& out) {
    for (size_t i = 0; i < std::size(kActionNames); ++i)
        if (name == kActionNames[i]) {
            out = static_cast<BotAction>(i);
            return true;
        }
    return false;
}

const char* PickupKindName(PickupKind kind) {
    return kPickupNames[static_cast<size_t>(kind)];
}

PickupKind PickupKindOf(game::PoolObjectType type) {
    using T = game::PoolObjectType;
    switch (type) {
        case T::BonusCoin:
        case T::PickupCoins:
            return PickupKind::Coin;
        case T::BonusCoinSpecial:
            return PickupKind::SpecialCoin;
        case T::BonusMagnet:
        case T::PickupMagnet:
            return PickupKind::Magnet;
        case T::BonusShield:
        case T::PickupShield:
            return PickupKind::Shield;
        case T::BonusNitro:
        case T::PickupNitro:
            return PickupKind::Nitro;
        case T::BonusGallon:
        case T::pickupGallon:
            return PickupKind::Fuel;
        default:
            return PickupKind::Count;
    }
}

nlohmann::json ToJson(const BotRaceRecord& r) {
    nlohmann::json pickups = nlohmann::json::object();
    for (size_t i = 0; i < r.pickups.size(); ++i) pickups[kPickupNames[i]] = r.pickups[i];
    return {{"world", r.world},
            {"car", r.car},
            {"distance_m", r.distanceM},
            {"score", r.score},
            {"coins", r.coins},
            {"checkpoints", r.checkpoints},
            {"max_combo", r.maxCombo},
            {"near_misses", r.nearMisses},
            {"hits", r.hits},
            {"police_destroyed", r.policeDestroyed},
            {"pickups", pickups},
            {"nitros", r.nitros},
            {"revives", r.revives},
            {"mission_reward", r.missionReward},
            {"seconds", std::round(r.seconds * 1000) / 1000},
            {"end", r.end}};
}

nlohmann::json ToJson(const BotProfile& p) {
    return {{"coins", p.coins}, {"level", p.level}, {"experience", p.experience}, {"fuel", p.fuel}};
}

nlohmann::json Totals(const std::vector<BotRaceRecord>& records) {
    BotRaceRecord sum;
    int timeOuts = 0, quits = 0, left = 0;
    for (const BotRaceRecord& r : records) {
        sum.distanceM += r.distanceM;
        sum.score += r.score;
        sum.coins += r.coins;
        sum.checkpoints += r.checkpoints;
        sum.maxCombo = std::max(sum.maxCombo, r.maxCombo);
        sum.nearMisses += r.nearMisses;
        sum.hits += r.hits;
        sum.policeDestroyed += r.policeDestroyed;
        for (size_t i = 0; i < r.pickups.size(); ++i) sum.pickups[i] += r.pickups[i];
        sum.nitros += r.nitros;
        sum.revives += r.revives;
        sum.missionReward += r.missionReward;
        sum.seconds += r.seconds;
        (r.end == "quit" ? quits : r.end == "left" ? left : timeOuts) += 1;
    }
    nlohmann::json j = ToJson(sum);
    j.erase("world");
    j.erase("car");
    j.erase("end");
    j["races"] = records.size();
    j["time_outs"] = timeOuts;
    j["quits"] = quits;
    if (left > 0) j["left"] = left;
    return j;
}

// ---- lifecycle --------------------------------------------------------------------------------------

void RaceBot::Replay(std::vector<BotStep> steps) {
    std::stable_sort(steps.begin(), steps.end(),
                     [](const BotStep& a, const BotStep& b) { return a.frame < b.frame; });
    steps_.clear();
    replayed_ = std::move(steps);
    replaying_ = true;
    replayNext_ = 0;
}

void RaceBot::Start() {
    if (engine::Engine* e = engine::Engine::Current()) input_ = e->GetSubsystem<engine::InputSubsystem>();
    if (!input_) engine::Log::Error("Race bot: there is no input subsystem; the bot cannot steer");
    // Enough room for the actions of long races, so that the race frames do not allocate.
    steps_.reserve(1 << 14);
    records_.reserve(static_cast<size_t>(std::max(races, 0)) + 1);
    waitUntil_ = menuFrames;
    // The bot sits every reward break out to its end: the reward comes with the press.
    game::RewardBreak::finishAtOnce = true;
    if (!reportSections) return;
    engine::RunReport::AddSection("races", [this] { return ReportRaces(); });
    engine::RunReport::AddSection("totals", [this] { return ReportTotals(); });
    engine::RunReport::AddSection("profile", [this] { return ReportProfile(); });
    engine::RunReport::AddSection("bot", [this] { return ReportMeasure(); });
}

void RaceBot::OnDestroy() {
    game::RewardBreak::finishAtOnce = false;
    if (!reportSections) return;
    for (const char* name : {"races", "totals", "profile", "bot"}) engine::RunReport::RemoveSection(name);
}

RaceDriver* RaceBot::Driver() {
    if (!driver_) driver_ = engine::FindObjectOfType<RaceDriver>();
    return driver_.get();
}

BotProfile RaceBot::ProfileNow() const {
    BotProfile p;
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    p.coins = profile.Coins();
    p.level = profile.Rank();
    p.experience = profile.XP();
    if (game::FuelMan* tank = game::FuelMan::ExistingInstance()) p.fuel = tank->Fuel();
    return p;
}

nlohmann::json RaceBot::ReportRaces() const {
    nlohmann::json list = nlohmann::json::array();
    for (const BotRaceRecord& r : records_) list.push_back(ToJson(r));
    return list;
}

nlohmann::json RaceBot::ReportProfile() const {
    return {{"before", ToJson(haveBefore_ ? before_ : ProfileNow())}, {"after", ToJson(ProfileNow())}};
}

nlohmann::json RaceBot::ReportMeasure() const {
    int64_t frames = measuredFrames_;
    uint64_t allocs = measuredAllocs_, own = measuredOwnAllocs_;
    if (measureFrom_ >= 0 && openFrame_ > measureFrom_) {
        frames += openFrame_ - measureFrom_;
        allocs += openAllocs_ - allocsFrom_;
        own += openOwnAllocs_ - ownAllocsFrom_;
    }
    nlohmann::json j = {{"actions", steps_.size()}, {"race_frames_measured", frames}};
    if (engine::AllocCounter::Installed() && frames > 0)
        j["heap_allocations_per_race_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    if (engine::AllocCounter::Installed() && frames > 0)
        j["frame_thread_heap_allocations_per_race_frame"] =
            static_cast<double>(own) / static_cast<double>(frames);
    // The race under way, as its record would read if it ended now (what a script waits for).
    if (phase_ == Phase::Racing) {
        BotRaceRecord now = current_;
        FillFigures(now);
        j["race_now"] = ToJson(now);
    }
    return j;
}

void RaceBot::OnBonusCollected(const game::BonusData& data) {
    if (phase_ != Phase::Racing) return;
    const PickupKind kind = PickupKindOf(data.type);
    if (kind != PickupKind::Count) ++current_.pickups[static_cast<size_t>(kind)];
}

// ---- one frame --------------------------------------------------------------------------------------

void RaceBot::Update() {
    ++frame_;
}

bool RaceBot::ThroughPages() const {
    return game::UIManager::ExistingInstance() != nullptr;
}

bool RaceBot::Tap(const char* button) {
    engine::ui::Button* b = engine::ui::FindButton(button);
    if (!b || !b->IsInteractable()) return false;
    return engine::ui::Click(b);
}

// What kept a button from being pressed, for the log: hidden, switched off, or where the pages stood.
std::string RaceBot::WhyNotPressed(const char* button) const {
    std::string why;
    engine::ui::Button* b = engine::ui::FindButton(button);
    if (!b)
        why = engine::ui::FindButton(button, true) ? "it is hidden" : "there is no such button";
    else if (!b->IsInteractable())
        why = "it is switched off";
    else
        why = "the tap did not reach it";
    if (const game::UIManager* pages = game::UIManager::ExistingInstance()) {
        why += "; the page is ";
        why += game::UIPageName(pages->CurrentPage());
        if (pages->popupsMan && pages->popupsMan->AnyPanelShown()) why += " under a popup";
    }
    return why;
}

bool RaceBot::OfferOpen() {
    if (!ThroughPages()) {
        RaceDriver* driver = Driver();
        return driver && driver->ReviveOfferOpen();
    }
    engine::ui::Button* b = engine::ui::FindButton("SaveMeBtn");
    return b && b->IsInteractable();
}

bool RaceBot::SummaryOpen() const {
    engine::ui::Button* b = engine::ui::FindButton("CollectBtn");
    return b && b->IsInteractable();
}

int RaceBot::CheckpointsSoFar() const {
    if (!ThroughPages())
        if (auto* driver = engine::FindObjectOfType<RaceDriver>()) return driver->CheckpointsCrossed();
    const game::GamePlay* race = game::GamePlay::ExistingInstance();
    // The race counts the checkpoint it heads for: one more than those crossed.
    return race ? std::max(race->CheckpointCounter() - 1, 0) : 0;
}

int RaceBot::PoliceSoFar() const {
    if (const game::UIManager* pages = game::UIManager::ExistingInstance())
        return pages->PoliceDestroyedCount();
    const auto* driver = engine::FindObjectOfType<RaceDriver>();
    return driver ? driver->PoliceDestroyed() : 0;
}

void RaceBot::Drive() {
    if (finished_) return;
    if (phase_ == Phase::Racing && measureFrom_ < 0 && frame_ - raceStart_ >= warmUpFrames) {
        measureFrom_ = frame_;
        allocsFrom_ = engine::AllocCounter::Count();
        ownAllocsFrom_ = engine::AllocCounter::ThreadCount();
    }
    if (measureFrom_ >= 0) {
        openFrame_ = frame_;
        openAllocs_ = engine::AllocCounter::Count();
        openOwnAllocs_ = engine::AllocCounter::ThreadCount();
    }
    // A key pressed last frame goes up now: one press, one lane.
    if (heldKey_ != 0 && !replaying_) Do(heldKey_ < 0 ? BotAction::LeftUp : BotAction::RightUp);
    if (replaying_) {
        // The recorded run looked at the road each frame, and its ray casts bring the physics' bounds up
        // to date (the physics then steps a little differently): the replay looks the same way, at the
        // same moments, so that it steps as the recorded run did. Where the look would act, the next
        // recorded step is played instead; what is left of the frame's steps follows.
        while (Due() && (replayed_[replayNext_].action == BotAction::LeftUp ||
                         replayed_[replayNext_].action == BotAction::RightUp))
            Do(replayed_[replayNext_++].action);
        looking_ = true;
        Decide();
        looking_ = false;
        while (Due()) Do(replayed_[replayNext_++].action);
        if (replayNext_ >= replayed_.size() && phase_ != Phase::Racing) finished_ = true;
    } else {
        Decide();
    }
}

void RaceBot::Decide() {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    if (!race) return;
    const bool pages = ThroughPages();
    if (!pages && !Driver()) return;
    if (phase_ == Phase::Menu) {
        // The run summary of the last race is collected first.
        if (pages && SummaryOpen()) {
            if (summarySeen_ < 0) summarySeen_ = frame_;
            if (frame_ - summarySeen_ >= menuFrames) {
                summarySeen_ = -1;
                Do(BotAction::Collect);
            }
            return;
        }
        if (static_cast<int>(records_.size()) >= races) {
            phase_ = Phase::Done;
            finished_ = true;
            return;
        }
        game::FuelMan* tank = game::FuelMan::ExistingInstance();
        if (tank && !tank->CanStartRace()) {
            engine::Log::Warningf("Race bot: no fuel to start race ", records_.size() + 1, " of ", races);
            phase_ = Phase::Done;
            finished_ = true;
            return;
        }
        // On a new day the daily bonus lies over the map; Play collects it first.
        const game::UIPages page =
            pages ? game::UIManager::ExistingInstance()->CurrentPage() : game::UIPages::Map;
        const bool onMap = page == game::UIPages::Map || page == game::UIPages::DailyBonus;
        // The chosen world's card is brought into view a moment before it is pressed.
        if (pages && page == game::UIPages::Map && !worldShown_ && ShowWorldToRace()) {
            worldShown_ = true;
            waitUntil_ = std::max(waitUntil_, frame_ + 3);
        }
        if (frame_ >= waitUntil_ && onMap && race->GameState() == States::Offgame) Do(BotAction::Play);
        return;
    }
    if (phase_ == Phase::Racing && shareTheKeys) {
        // The other hand took the game out of the race (home from the pause or the revive offer).
        if (game::PagesHub::Get().IsInGamePageActive() || race->GameState() != States::Offgame) {
            offPageSince_ = -1;
        } else if (offPageSince_ < 0) {
            offPageSince_ = frame_;
        } else if (frame_ - offPageSince_ >= 60 * 5) {
            offPageSince_ = -1;
            CloseRecord("left");
            return;
        }
    }
    if (phase_ != Phase::Racing || !game::PagesHub::Get().IsInGamePageActive()) return;
    if (frame_ - raceStart_ >= maxRaceFrames) {
        Do(BotAction::Quit);
        return;
    }
    if (OfferOpen()) {
        // The offer is read before a button is pressed.
        if (offerSeen_ < 0) offerSeen_ = frame_;
        if (frame_ - offerSeen_ < menuFrames) return;
        offerSeen_ = -1;
        game::FuelMan* tank = game::FuelMan::ExistingInstance();
        int price = -1;
        if (pages) {
            if (auto* offer = engine::FindObjectOfType<game::SaveMePage>()) price = offer->CurrentPrice();
        } else {
            price = Driver()->RevivePrice();
        }
        // With races to come, a unit of fuel stays in the tank: no race starts on an empty one.
        const int keep = static_cast<int>(records_.size()) + 1 < races ? 1 : 0;
        const bool canPay = tank && price >= 0 && tank->Fuel() - price >= keep;
        Do(canPay ? BotAction::Revive : BotAction::Home);
        return;
    }
    game::PlayerDynamics* car = race->player.get();
    if (!race->Gameplaystarted() || !car || car->PlayerIsDead()) return;
    if (race->NitroCounter() > 0 && !race->IsNitroActive()) Do(BotAction::Nitro);
    if (heldKey_ == 0) Steer(*race, *car);
}

float RaceBot::RoadAhead(int lane, const game::PlayerDynamics& car, float reach, bool& pickup) const {
    const game::EndlessPlayer* follower = car.Follower();
    const float width = follower && follower->LastToken() ? follower->LastToken()->width : 17.5f;
    const float x = width * 0.5f * game::PlayerDynamics::LaneFactor(lane, game::PlayerDynamics::LaneCount());
    const engine::Vec3 p = car.transform()->Position();
    const int obstacles =
        (1 << game::layers::Traffic) | (1 << game::layers::Police) | (1 << game::layers::Blocks);
    // From a little behind the car, so that a car alongside in that lane counts as no road at all.
    constexpr float kBehind = 6;
    engine::RaycastHit hit;
    float road = reach;
    if (engine::Physics::Raycast({x, p.y + 0.8f, p.z - kBehind}, engine::Vec3::Forward(), reach + kBehind,
                                 obstacles, hit, engine::QueryTriggerInteraction::Ignore))
        road = std::max(0.0f, hit.distance - kBehind);
    engine::RaycastHit bonus;
    pickup =
        engine::Physics::Raycast({x, p.y + 0.8f, p.z + 2}, engine::Vec3::Forward(), road,
                                 1 << game::layers::Bonus, bonus, engine::QueryTriggerInteraction::Collide);
    return road;
}

void RaceBot::Steer(game::GamePlay&, game::PlayerDynamics& car) {
    const auto* hands = car.GetComponent<game::PlayerInputs>();
    if (!car.IsOnLane() || (hands && hands->PendingDirection() != 0)) return;
    const int lanes = game::PlayerDynamics::LaneCount();
    const int lane = car.CurrentLane();
    const game::SpawnManager* spawner = engine::FindObjectOfType<game::SpawnManager>();
    const float reach = std::max(lookAhead, std::fabs(car.Speed()) * lookAheadSeconds);
    // A player who means to build a combo closes in on the car ahead and swerves only at the last moment,
    // passing close behind it; the bot does the same while a side lane stays open to swerve into.
    bool ownPickup = false;
    const float own = RoadAhead(lane, car, reach, ownPickup);
    if (closePass > 0 && own > closePass && own < reach) {
        for (int dir : {-1, 1}) {
            const int l = lane + dir;
            if (l < 0 || l >= lanes || (spawner && !spawner->LaneIsFree(l))) continue;
            bool pickup = false;
            if (RoadAhead(l, car, reach, pickup) >= reach * openLane) return;
        }
    }
    // While a backwash runs, the next car caught before it runs out carries the combo on: a car ahead in
    // reach of that time is worth more than open road.
    bool comboRunning = false;
    if (engine::GameObject* pages = game::PagesHub::Get().PageManagerObject())
        if (const auto* shared = pages->GetComponent<game::DataForUI>())
            comboRunning = shared->ScoreDistanceMultiplier() > 0;
    const float comboReach = std::fabs(car.Speed()) * comboSeconds;
    float best = -1;
    int bestDir = 0;
    for (int dir : {0, -1, 1}) {
        const int l = lane + dir;
        if (l < 0 || l >= lanes) continue;
        if (dir != 0 && spawner && !spawner->LaneIsFree(l)) continue;
        bool pickup = false;
        float value = RoadAhead(l, car, reach, pickup);
        const bool nextCar = value > 2 * closePass && value < std::min(comboReach, reach);
        if (comboRunning && closePass > 0 && nextCar) value = reach + pickupBonus;
        if (pickup) value += pickupBonus;
        if (dir == 0) value += keepLaneBonus;
        // A side lane with something alongside is no way out.
        if (dir != 0 && value < 1) continue;
        if (value > best) {
            best = value;
            bestDir = dir;
        }
    }
    if (bestDir < 0) Do(BotAction::LeftDown);
    if (bestDir > 0) Do(BotAction::RightDown);
}

// ---- actions ----------------------------------------------------------------------------------------

bool RaceBot::Due() const {
    return replayNext_ < replayed_.size() && replayed_[replayNext_].frame <= frame_;
}

void RaceBot::Do(BotAction action) {
    if (looking_) {
        // A replay's look: the recorded step takes the place of what the look would do.
        if (!Due()) return;
        looking_ = false;
        Do(replayed_[replayNext_++].action);
        looking_ = true;
        return;
    }
    steps_.push_back({frame_, action});
    RaceDriver* driver = ThroughPages() ? nullptr : Driver();
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    auto key = [&](engine::KeyCode code, bool down) {
        if (input_) input_->PushKey(code, down, engine::InputSource::Script);
    };
    switch (action) {
        case BotAction::Play:
            // A message over the map (a profile that could not be read or written) is read and closed.
            if (!driver && Tap("MessageOkBtn")) {
                waitUntil_ = frame_ + menuFrames;
                return;
            }
            // The day's bonus, when it lies over the map, is collected as a player would (before the
            // race's record opens: it is not the race's).
            if (!driver && game::UIManager::ExistingInstance()->CurrentPage() == game::UIPages::DailyBonus)
                if (!Tap("DailyCollectBtn")) Tap("DailyBackBtn");
            if (!driver && !worldShown_) ShowWorldToRace();
            OpenRecord();
            worldShown_ = false;
            if (driver) {
                driver->StartGameNow();
            } else {
                // The chosen world's Play on the map, the garage's Play, the pre-race page's Play.
                const std::string card = "WorldPlayBtn" + std::to_string(WorldToRace());
                for (const char* b : {card.c_str(), "GaragePlayBtn", "BoosterPlayBtn"})
                    if (!Tap(b)) {
                        // A new day began under the finger: the day's bonus opened over the map and
                        // took the tap. It is collected, and Play pressed again.
                        if (game::UIManager::ExistingInstance()->CurrentPage() == game::UIPages::DailyBonus) {
                            if (!Tap("DailyCollectBtn")) Tap("DailyBackBtn");
                            phase_ = Phase::Menu;
                            waitUntil_ = frame_ + menuFrames;
                            return;
                        }
                        if (shareTheKeys) {
                            // The other hand stands in the way now; the bot tries again in a second.
                            phase_ = Phase::Menu;
                            waitUntil_ = frame_ + 60;
                            return;
                        }
                        // Something stands in the way of the race (a popup, a page of its own): the run
                        // stops here rather than waiting for a race that never comes.
                        engine::Log::Errorf("Race bot: the button ", b, " could not be pressed (",
                                            WhyNotPressed(b), "); race ", records_.size() + 1, " of ", races,
                                            " is not played");
                        phase_ = Phase::Done;
                        finished_ = failed_ = true;
                        return;
                    }
            }
            break;
        case BotAction::LeftDown:
        case BotAction::RightDown:
            heldKey_ = action == BotAction::LeftDown ? -1 : 1;
            // The steering keys the player's settings give (the arrows unless they chose others).
            key(game::keys::FirstKey(heldKey_ < 0 ? game::KeyAction::SteerLeft : game::KeyAction::SteerRight),
                true);
            break;
        case BotAction::LeftUp:
        case BotAction::RightUp:
            key(game::keys::FirstKey(action == BotAction::LeftUp ? game::KeyAction::SteerLeft
                                                                 : game::KeyAction::SteerRight),
                false);
            heldKey_ = 0;
            break;
        case BotAction::Nitro: {
            // The in-race page's nitro button.
            const int before = race ? race->NitroCounter() : 0;
            if (driver) {
                if (race && before > 0 && !race->IsNitroActive()) race->ActivateNitroBooster();
            } else {
                Tap("nitroBtn");
            }
            if (race && race->NitroCounter() < before) ++current_.nitros;
            break;
        }
        case BotAction::Revive: {
            const bool paid = driver ? driver->Revive() : Tap("SaveMeBtn") && !OfferOpen();
            if (paid) ++current_.revives;
            break;
        }
        case BotAction::Home:
            CloseRecord("time_out");
            if (driver)
                driver->QuitFromRevive();
            else
                Tap("SaveMeHomeBtn");
            break;
        case BotAction::Quit:
            CloseRecord("quit");
            if (driver) {
                driver->QuitFromPause();
            } else {
                Tap("pauseButton");
                Tap("HomeBtn");
            }
            break;
        case BotAction::Collect:
            Tap("CollectBtn");
            break;
    }
}

int RaceBot::WorldToRace() const {
    const game::GameCore* core = game::GameCore::ExistingInstance();
    return core ? core->startWorld : 0;
}

bool RaceBot::ShowWorldToRace() const {
    const int world = WorldToRace();
    auto* map = engine::FindObjectOfType<game::MapPage>();
    game::UIWorldItem* card = map ? map->Card(world) : nullptr;
    if (!card) return false;
    // The bot is asked for this world: one the profile has not opened yet is opened for it, as for a
    // player who reached its level or paid for it.
    if (world > 0 && game::PlayerDataPersistant::Instance().IsWorldLocked(world)) {
        engine::Log::Infof("Race bot: world ", world,
                           " is locked for this profile; the bot opens it to race it");
        map->UnlockWorld(world, card);
    }
    // The map is swiped until the card is in view, as a player does before pressing it (and holds
    // still for the press).
    map->ScrollIntoView(card, true);
    return true;
}

void RaceBot::OpenRecord() {
    if (!haveBefore_) {
        before_ = ProfileNow();
        haveBefore_ = true;
    }
    current_ = BotRaceRecord{};
    RaceDriver* driver = Driver();
    checkpointBase_ = ThroughPages() ? 0 : CheckpointsSoFar();
    policeBase_ = PoliceSoFar();
    if (game::GameCore* core = game::GameCore::ExistingInstance()) current_.world = core->CurrentWorld();
    const auto& cars = game::GameSetup::Instance()->GameCars;
    const int index = driver ? driver->carIndex : 0;
    if (index >= 0 && index < static_cast<int>(cars.size()) && cars[static_cast<size_t>(index)].car)
        current_.car = cars[static_cast<size_t>(index)].car->Name();
    raceStart_ = frame_;
    offPageSince_ = -1;
    raceStartSeconds_ = engine::Time::ElapsedTime();
    offerSeen_ = -1;
    phase_ = Phase::Racing;
}

void RaceBot::FillFigures(BotRaceRecord& r) const {
    game::GamePlay* race = game::GamePlay::ExistingInstance();
    if (race) {
        r.coins = race->CoinsCollected();
        r.maxCombo = race->MaxRunCombo();
        r.nearMisses = race->backwashRunCount();
        r.hits = race->HitsRunCount();
    }
    r.checkpoints = CheckpointsSoFar() - checkpointBase_;
    r.policeDestroyed = PoliceSoFar() - policeBase_;
    if (engine::GameObject* pages = game::PagesHub::Get().PageManagerObject())
        if (const auto* shared = pages->GetComponent<game::DataForUI>()) {
            r.distanceM = shared->InterfaceDistance();
            r.score = shared->InterfaceDistanceScore();
        }
    if (race && race->carSelectedRef) r.car = race->carSelectedRef->Name();
    r.missionReward = 0;
    if (const game::MissionMan* missions = game::MissionMan::ExistingInstance())
        if (const game::GameMission* mission = missions->CurrentMission(); mission && missions->RewardPaid())
            r.missionReward = mission->reward;
    r.seconds = engine::Time::ElapsedTime() - raceStartSeconds_;
}

void RaceBot::CloseRecord(const char* end) {
    if (phase_ != Phase::Racing) return;
    FillFigures(current_);
    current_.end = end;
    records_.push_back(current_);
    if (measureFrom_ >= 0) {
        measuredFrames_ += frame_ - measureFrom_;
        measuredAllocs_ += engine::AllocCounter::Count() - allocsFrom_;
        measuredOwnAllocs_ += engine::AllocCounter::ThreadCount() - ownAllocsFrom_;
        measureFrom_ = -1;
    }
    phase_ = Phase::Menu;
    waitUntil_ = frame_ + menuFrames;
}

}  // namespace content

namespace content {

RaceBot* MakeRaceBot(int races) {
    game::LevelRoot* root = game::LevelRoot::ExistingInstance();
    if (!root || !game::GamePlay::ExistingInstance() ||
        (!game::UIManager::ExistingInstance() && !engine::FindObjectOfType<RaceDriver>())) {
        engine::Log::Error("Race bot: the loaded scene has no race to play (no level root, race or pages)");
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Create("RaceBot");
    go->transform()->SetParent(root->Root(), false);
    auto* bot = go->AddComponent<RaceBot>();
    bot->races = races;
    return bot;
}

}  // namespace content
