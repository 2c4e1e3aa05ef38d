#pragma once
// Knows which world is current and turns it into a live scene object; holds the lane table that traffic,
// pickups, road blocks and the player car place themselves by, and the vehicle scale of the world.
#include <string>
#include <vector>

#include "engine/scene/Prefab.h"
#include "engine/scene/Routine.h"
#include "game/core/Singleton.h"
#include "game/track/GameSetup.h"

namespace game {

class GameCore : public Singleton<GameCore> {
public:
    static constexpr const char* GAME_WORLD_PREFIX = "THISISWORLD";
    // Trasversal centre of each lane (-1 left edge .. +1 right edge), lane 0 first. Until a world is
    // chosen on the map it holds the five-lane table below, whatever world 0 has.
    static inline std::vector<float> lanes = {-0.74f, -0.37f, 0.0f, 0.37f, 0.74f};
    // The running instance, set on its first frame.
    static inline engine::Ref<GameCore> GameCore_ins;

    // Authored.
    engine::PrefabPtr gameWorldTemplate;
    engine::PrefabPtr defaultEndlessBlock;
    int startWorld = 0;  // the world made when the game starts

    int CurrentWorld() const { return _currWorld; }
    // Makes `id` the current world and replaces the lane table by that world's.
    void SetCurrentWorld(int id);
    const GameSetup::WorldInfo& CurrentWorldInfo() const;
    // "THISISWORLD" + the current world index: the name of the live world object.
    std::string TrackObjectName() const { return GAME_WORLD_PREFIX + std::to_string(_currWorld); }
    GameSetup::TrafficDirection AskUserDir() const { return _askUser; }
    void SetAskUserDir(GameSetup::TrafficDirection d) { _askUser = d; }
    // The current world's lanes spread evenly from -0.75 to +0.75.
    std::vector<float> CalculateLanesNonPlayer() const;
    // Vehicle scale by lane count: 3 lanes 1.5, 4 lanes 1.25, 5 lanes 1.125, otherwise 1.1.
    float CurrScaleValue() const;
    // Instantiates the world template as "THISISWORLD" + id (a top-level object).
    engine::GameObject* CreateWorld(int id);
    // Called by the main menu; nothing to do.
    void Play() {}

    engine::PrefabPtr selectedCar;
    std::string previousWorldName;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    // After a resume: at the end of the frame, the sound manager (if any) looks again at whether the
    // device's own music is playing.
    engine::Routine RefreshDeviceMusic();

    GameSetup::TrafficDirection _askUser = GameSetup::TrafficDirection::OneWay;
    int _currWorld = 0;
};

}  // namespace game
