/*
 * Runs one mission at a time: picks it from a fixed list, counts towards its target and pays its
 * reward. SelectMission sets currentIndex, fills the labels and calls BeginRace to reset the
 * count. Events and distance both go through SetMissionProgress, which rewrites the progress label
 * and has NotifyMissionCompleted compare count and target. Complete then pays, and rewardPaid_
 * blocks a second payment until BeginRace or Init clears it.
 */
#include "game/progression/MissionMan.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/audio/SoundsMan.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/PlayerDataPersistant.h"

namespace game {

namespace {

// A row's position is the index SelectMission takes, which can differ from the value of its type:
// CollectCoins is row 4 but has the value 6.
struct MissionRow {
    MissionType type;
    const char* label;
    int target;
    int reward;
};

// The fixed list, in the order it is drawn from.
constexpr MissionRow kMissions[] = {
    {MissionType::BumpOnTraffic, "Bump on Traffic", 5, 100},
    {MissionType::MoveAwayTraffic, "Move Away Traffic", 5, 100},
    {MissionType::CheckPointWithNitro, "Cross Checkpoint with Nitro", 5, 100},
    {MissionType::ReachCheckpoint, "Reach Checkpoint", 1, 100},
    {MissionType::CollectCoins, "Collect Coins", 300, 100},
    {MissionType::CollectMagnet, "Collect Magnet", 5, 100},
    {MissionType::CollectNitro, "Collect Nitro", 5, 100},
    {MissionType::CollectShield, "Collect Shield", 5, 100},
    {MissionType::CollectSpecialCoins, "Collect Special Coins", 20, 100},
    {MissionType::DriveForMeters, "Drive For", 2000, 120},
    {MissionType::ActivateNitro, "Activate Nitro", 1, 100},
};

void Write(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// The names follow the enum's values, not the order of kMissions; a value outside them gives
// "Unknown".
const char* MissionTypeName(MissionType type) {
    static const char* const names[] = {"BumpOnTraffic",   "MoveAwayTraffic",     "CheckPointWithNitro",
                                        "ReachCheckpoint", "CollectShield",       "CollectMagnet",
                                        "CollectCoins",    "CollectSpecialCoins", "CollectNitro",
                                        "DriveForMeters",  "ActivateNitro"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

GameMission::GameMission(MissionType t, std::string label, int target, int coins)
    : type(t), targetState(target), reward(coins), isDone(false), prefixString(std::move(label)) {}

LS_DEFINE_MESSAGES(MissionMan, engine::Behaviour) {
    t.On(msg::OnStartGame, &MissionMan::OnStartGame);
}

// Clearing the list drops all counts and invalidates pointers obtained from CurrentMission. With
// currentIndex at -1, events are ignored until a mission is selected.
void MissionMan::Init() {
    missions.clear();
    for (const MissionRow& row : kMissions)
        missions.emplace_back(row.type, row.label, row.target, row.reward);
    currentIndex = -1;
    rewardPaid_ = false;
}

PlayerDataPersistant& MissionMan::Profile() const {
    return profile_ ? *profile_ : PlayerDataPersistant::Instance();
}

// The range check turns the -1 of an unselected mission into null, which callers test before they
// touch the mission.
GameMission* MissionMan::Current() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(missions.size())) return nullptr;
    return &missions[static_cast<size_t>(currentIndex)];
}

// The const_cast only reuses the range check in Current, which changes nothing.
const GameMission* MissionMan::CurrentMission() const {
    return const_cast<MissionMan*>(this)->Current();
}

// Expects a MissionType value, as Show passes it, not a position in the list.
std::string MissionMan::GetPostFix(int index) {
    return index == static_cast<int>(MissionType::DriveForMeters) ? "Meters" : "Times";
}

void MissionMan::SelectAndFillMission() {
    if (missions.empty()) Init();
    SelectMission(engine::Random::Range(0, static_cast<int>(missions.size())));
}

bool MissionMan::SelectMission(int index) {
    if (missions.empty()) Init();
    // Refused before anything changes, so the current mission also keeps its count and its paid
    // state.
    if (index < 0 || index >= static_cast<int>(missions.size())) {
        engine::Log::Errorf("Missions: there is no mission ", index, " (the list holds ", missions.size(),
                            "); the current one stays");
        return false;
    }
    currentIndex = index;
    Show();
    BeginRace();
    return true;
}

// The pre-race label gets the whole phrase, such as "Drive For 2000 Meters", while the race
// display gets only "Drive For".
void MissionMan::Show() {
    const GameMission* m = Current();
    if (!m) return;
    Write(missionDesc, m->prefixString + " " + std::to_string(m->targetState) + " " +
                           GetPostFix(static_cast<int>(m->type)));
    Write(missionDescGameUI, m->prefixString);
    Write(rewardDesc, "Reward Coins: " + std::to_string(m->reward));
}

void MissionMan::BeginRace() {
    GameMission* m = Current();
    rewardPaid_ = false;
    if (!m) return;
    // Goes through the setter so that the label is reset too, for example to "0/5". Each target in
    // the list is at least 1, so a count of zero cannot complete the mission here.
    SetMissionProgress(0);
    m->isDone = false;
}

int MissionMan::MissionProgress() const {
    const GameMission* m = CurrentMission();
    return m ? m->currState : 0;
}

// Negative values become 0, but nothing caps the count at the target, so a distance label can read
// "2010/2000".
void MissionMan::SetMissionProgress(int value) {
    GameMission* m = Current();
    if (!m) return;
    m->currState = std::max(value, 0);
    Write(missionProgress, std::to_string(m->currState) + "/" + std::to_string(m->targetState));
    NotifyMissionCompleted();
}

void MissionMan::NotifyMissionCompleted() {
    GameMission* m = Current();
    if (!m || m->currState < m->targetState) return;
    m->isDone = true;
    // Progress past the target comes here again and sets isDone once more, but the reward is not
    // paid twice.
    if (!rewardPaid_) Complete();
}

// Relies on its caller having found a current mission, as it uses the pointer without a check.
void MissionMan::Complete() {
    GameMission* m = Current();
    // Set before the payment and the callback, so that progress reported from within either cannot
    // start a second payment.
    rewardPaid_ = true;
    engine::Log::Infof("Mission completed: ", m->prefixString, ", reward ", m->reward, " coins");
    // Paid and stored before anything is shown.
    Profile().AddCoins(m->reward);
    // The sound and the page callback are both optional; the reward is paid without them.
    if (SoundsMan* sounds = SoundsMan::ExistingInstance())
        sounds->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::MissionCompleted);
    if (onMissionCompleted) onMissionCompleted(*m);
}

// Each call counts one, so the coin mission needs 300 calls to finish.
void MissionMan::RegisterMissionEvent(MissionType type) {
    GameMission* m = Current();
    if (!m || m->type != type) return;
    engine::Log::Infof("I got Registered ", MissionTypeName(type));
    SetMissionProgress(m->currState + 1);
}

// Takes the total distance, not a step. After 1200, a report of 1150 or another 1200 is ignored,
// which also spares rewriting an unchanged label.
void MissionMan::UpdateDistance(int meters) {
    GameMission* m = Current();
    if (!m || m->type != MissionType::DriveForMeters || meters <= m->currState) return;
    SetMissionProgress(meters);
}

}  // namespace game
