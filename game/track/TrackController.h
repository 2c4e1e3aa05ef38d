#pragma once
// Stages of a run: measures the player's run distance, moves to the next stage when the current one
// is used up, optionally switches between the stage's ambients, and tells the generator which ambient
// to build next ("ChangeAmbient").
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/track/TrackTypes.h"

namespace game {

class EndlessTrack;

class TrackController : public engine::Behaviour {
    LS_DECLARE_MESSAGES(TrackController)
public:
    // The player car (the object tagged "Player"); its run distance drives the stages.
    engine::Ref<engine::GameObject> playerKinematics;
    StageConfiguration currentConfiguration;
    int currentConfigurationIndex = 0;
    int currentAmbientIndex = 0;
    float currentAmbientLength = -1;
    float nextSingleAmbientLength = -1;

    // Whether the in-race page is shown; stages only advance while it is. Until the race screens set
    // it, the track's own run (the generator laying road) is what counts.
    static inline std::function<bool()> isRacePageActive;

    EndlessTrack* Track();
    TrackID CurrentAmbient() const;
    // Run distance of the player car, in meters.
    float RunDistance() const;

    int stageChanges = 0;
    int ambientSwitches = 0;

    void Awake() override;
    void Update() override;
    void OnStartGame() { Reset(); }
    void OnGameover() { Reset(); }
    void OnChangePlayerCar() { FindPlayer(); }

private:
    void ReserveStageCopy();
    void Reset();
    void FindPlayer();
    void NextStage();
    void SwitchWithinStage();
    const StageConfiguration* Stage(int index);
    engine::Ref<EndlessTrack> _track;
};

}  // namespace game
