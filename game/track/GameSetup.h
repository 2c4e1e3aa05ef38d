#pragma once
// The game's authored configuration: the car catalogue, the worlds (traffic, lanes, road works, how
// their endless track is generated, their stages) and the price tables. One asset named "GameSetup",
// read once from the resources folder (GameSetup.json) and shared.
//
// Loading never fails: a missing file gives the default-constructed configuration; a file that does not
// parse is reported with its line and column and the defaults are used; a field of the wrong type or
// with a value out of range is reported with its path (for example "worldInfo[2].laneCount") and takes
// its default, while everything that is right is kept. Fields whose name starts with '_' are notes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Prefab.h"
#include "game/core/PoolTypes.h"
#include "game/track/TrackTypes.h"

namespace game {

class GameSetup {
public:
    // The world list never grows beyond this through SetWorldCount.
    static constexpr int MAX_WORLDS = 10;

    enum class TrafficDirection { OneWay = 0, TwoWay = 1, AvoidLaneCustom = 2, AskUser = 3 };
    enum class LaneCount { ThreeLanes = 3, FourLanes = 4, FiveLanes = 5, SixLanes = 6 };

    // One entry of the car catalogue. Sprites are names resolved by the screens.
    struct CarData {
        engine::PrefabPtr car;
        engine::PrefabPtr garagePreview;
        std::string carThumbnail;
    };

    // How the endless track of one world is generated.
    struct TrackData {
        TrackID worldBlockID = TrackID::WORLD1_A;
        std::vector<EndlessTrackData> trackDataList;
        int randomSetSize = 5;
        float minDistance = 250;
        float distForDeletion = 10;
        float relaxDeltaTimeMin = 55;
        float relaxDeltaTimeMax = 105;
        float noRelaxAfterMeters = 2000;
        std::vector<StageConfiguration> stageConfiguration;
    };

    // One world. Icons, sky materials and music clips are names resolved by their owners.
    struct WorldInfo {
        std::string worldName = "New World ";
        int xpNeededToUnlock = 5;
        int coinsNeededToUnlock = 1000;
        std::string worldIcon;
        std::string skyboxMat;
        TrafficDirection trafficDirection = TrafficDirection::OneWay;
        std::string inGameMusic;
        PoolData trafficTemplates{true};
        std::vector<bool> lanesToBlock = std::vector<bool>(5, false);
        bool includeRoadBlock = false;
        int laneCount = 5;
        TrackData trackInfo;

        // A new world gets the world defaults of its track settings.
        WorldInfo();

        GameSetup::LaneCount LaneCount() const { return static_cast<GameSetup::LaneCount>(laneCount); }
        // For 5 or more lanes that differ from the current count, lanesToBlock becomes a new all-false
        // array of that length; laneCount takes the value in every case.
        void SetLaneCount(GameSetup::LaneCount value);
        // Marking a lane is refused while three are already marked; unmarking always succeeds.
        void SetLaneBlockValues(bool val, int index);
    };

    std::vector<CarData> GameCars;
    std::vector<WorldInfo> worldInfo;
    std::vector<int> dailyRewardPrices = std::vector<int>(5, 0);
    std::vector<int> boostersPrices = std::vector<int>(5, 0);
    std::vector<int> saveMeFuelPrices = std::vector<int>(3, 0);
    int freeFuelCount = 2;
    int freeCoinCount = 10;

    // The shared asset, loaded on first use from Application::ResourcesPath() + "/GameSetup.json".
    static GameSetup* Instance();
    // Replaces the shared asset (tests, tools). Null drops it: the next Instance() loads it again.
    static void SetInstance(std::unique_ptr<GameSetup> setup);
    static void ResetInstance() { SetInstance(nullptr); }

    // The number of worlds; on an empty list one default world is added first (and the booster
    // prices become five zeros).
    int WorldCount();
    // Grows the list with default worlds up to n, when n is above the count and at most MAX_WORLDS.
    void SetWorldCount(int n);
    void RemoveAtIndex(int i);
    // The world defaults of the track settings (what a new WorldInfo holds).
    static void FillDefaultValues(TrackData& out);

    // Reads a configuration file; see the top of this file for what happens to bad input.
    static std::unique_ptr<GameSetup> LoadFromFile(const std::string& path);
    // The same for text already in memory; `sourceName` names it in the log.
    static std::unique_ptr<GameSetup> LoadFromText(std::string_view text, const std::string& sourceName);
    // Where Instance() looks for the asset.
    static std::string AssetPath();
};

using CarData = GameSetup::CarData;
using WorldInfo = GameSetup::WorldInfo;
using TrafficDirection = GameSetup::TrafficDirection;
using LaneCount = GameSetup::LaneCount;

// A prefab by name: the registered one, or (when it is not registered yet) one that looks the name up
// when it is built, so the configuration can be read before every prefab exists. Empty name: null.
engine::PrefabPtr PrefabByName(const std::string& name);

// Names of the configuration's enumerations, as written in the data file.
const char* TrafficDirectionName(GameSetup::TrafficDirection d);
const char* TrackIDName(TrackID id);

}  // namespace game
