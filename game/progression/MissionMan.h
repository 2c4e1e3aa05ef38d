#pragma once
// The mission of the coming race: one drawn at random from a fixed list before each race, advanced by
// the race's events, paid once when its count reaches the target.
//
// The race reports its events by direct calls (RegisterMissionEvent, UpdateDistance,
// RegisterNitroActivation). Every race start resets the count: the pre-race page draws a new mission
// (SelectAndFillMission), and a restart straight from the race keeps the mission but counts it again
// from zero (BeginRace, also run on "OnStartGame"). Completing a mission pays its reward into the
// profile at once (stored before the call returns), plays the completion sound and tells the race page
// through onMissionCompleted. Nothing about missions is stored: a mission lives for one race.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace game {

class PlayerDataPersistant;

enum class MissionType {
    BumpOnTraffic = 0,
    MoveAwayTraffic = 1,
    CheckPointWithNitro = 2,
    ReachCheckpoint = 3,
    CollectShield = 4,
    CollectMagnet = 5,
    CollectCoins = 6,
    CollectSpecialCoins = 7,
    CollectNitro = 8,
    DriveForMeters = 9,
    ActivateNitro = 10,
};
const char* MissionTypeName(MissionType type);

class GameMission {
public:
    MissionType type = MissionType::BumpOnTraffic;
    int targetState = 0;
    int currState = 0;
    int reward = 0;
    bool isDone = false;
    std::string prefixString;

    GameMission() = default;
    GameMission(MissionType type, std::string label, int target, int reward);
};

class MissionMan : public Singleton<MissionMan> {
    LS_DECLARE_MESSAGES(MissionMan)
public:
    // Labels of the pre-race page and the race display (authored; any may be missing).
    engine::Ref<engine::ui::Text> missionProgress;
    engine::Ref<engine::ui::Text> missionDescGameUI;
    engine::Ref<engine::ui::Text> missionTitle;
    engine::Ref<engine::ui::Text> missionDesc;
    engine::Ref<engine::ui::Text> rewardDesc;

    // Working state: the list (built at creation) and the index of the current mission (-1: none yet).
    std::vector<GameMission> missions;
    int currentIndex = -1;

    // The race page shows the completion; set by that page.
    static inline std::function<void(const GameMission&)> onMissionCompleted;

    // The profile paid into (PlayerDataPersistant::Instance() unless given); it must outlive its use.
    void UseProfile(PlayerDataPersistant* profile) { profile_ = profile; }

    void Awake() override { Init(); }
    // Builds the fixed list of eleven missions.
    void Init();

    // Draws a mission for the coming race (the same may come twice in a row) and shows it.
    void SelectAndFillMission();
    // Makes mission `index` of the list current and shows it; an index outside the list is refused.
    bool SelectMission(int index);
    // A race starts with the current mission: its count starts again at zero and it can be won again.
    void BeginRace();
    void OnStartGame() { BeginRace(); }

    // One event of `type` for the current mission (ignored without a mission or for another type).
    void RegisterMissionEvent(MissionType type);
    // The run's distance in meters (the distance mission follows it; it never goes back).
    void UpdateDistance(int meters);
    // The player fired a nitro.
    void RegisterNitroActivation() { RegisterMissionEvent(MissionType::ActivateNitro); }

    // The current mission, or null before the first draw.
    const GameMission* CurrentMission() const;
    // The current count (0 without a mission); setting it rewrites the progress label and completes
    // the mission once it reaches the target.
    int MissionProgress() const;
    void SetMissionProgress(int value);
    // Marks the mission done once its count has reached the target.
    void NotifyMissionCompleted();
    // Whether the reward of this race's mission has been paid.
    bool RewardPaid() const { return rewardPaid_; }

    // "Meters" for the distance mission (index 9), else "Times".
    static std::string GetPostFix(int index);
    void OnLaneChanged(int /*laneChange*/) {}

private:
    GameMission* Current();
    void Show();
    void Complete();
    PlayerDataPersistant& Profile() const;

    PlayerDataPersistant* profile_ = nullptr;
    bool rewardPaid_ = false;
};

}  // namespace game
