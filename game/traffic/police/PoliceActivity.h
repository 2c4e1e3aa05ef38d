#pragma once
// The chase of one police car, on top of its traffic car (OpponentDynamics on the same object): it
// approaches the player (from ahead, or from behind as one car of a wave of three), keeps a set
// distance ahead of the player for a while with lights and siren on, dodges what it is about to hit,
// then drives away and is taken off the road by the spawner. The player wrecks it with a side hit or
// by smashing through it (nitro, shield), for coins.
//
// Road-block cars (behaviour PoliceInterceptor) only stand across their lane with the siren on and go
// back to the pool once the player has passed them.
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PoolTypes.h"
#include "game/traffic/SpawnedPolice.h"

namespace engine {
class Rigidbody;
class ParticleSystem;
class AudioSource;
}  // namespace engine

namespace game {

class OpponentDynamics;
struct PlayerState;

class PoliceActivity : public SpawnedPolice {
    LS_DECLARE_MESSAGES(PoliceActivity)
public:
    enum class EnemyState {
        Approaching = 0,
        KeepDistance = 1,
        GoAway = 2,
        CanBeDestroyed = 3,
        WaitingMyTurn = 4
    };
    using EnterStyle = PoliceEnterStyle;

    // Authored per template.
    PoolObjectType behaviour = PoolObjectType::Police;  // Police, or PoliceInterceptor for road blocks
    float clampSpeedAt = 280.0f;                        // km/h, highest speed while keeping distance
    float keepDistance = 40.0f;                         // ahead of the player
    float lifeTime = 10.0f;                             // seconds of keeping distance
    engine::Ref<engine::GameObject> policeLights;       // child with the flashing-light particles
    engine::Ref<engine::GameObject> shadow;
    float badAssRayCastTime = 0.3f;
    int ignoreLayers = 0;

    // Set by the spawner when it places the car.
    EnterStyle enterStyle = EnterStyle::FromFront;

    EnemyState State() const { return state; }
    bool CanBeDestroyed() const override { return state == EnemyState::CanBeDestroyed; }
    int MyTurn() const override { return isMyTurn; }
    void SetMyTurn(int turn) override { isMyTurn = turn; }
    void SetEnterStyle(PoliceEnterStyle style) override { enterStyle = style; }
    bool IsNowSuperable() const { return isNowSuperable; }
    bool IsChangingLane() const { return isChangingLane; }
    bool LightsOn() const { return lightsOn; }
    float LifeTimer() const { return lifeTimer; }
    bool IsWrecked() const { return wreckCounted; }
    // Whether this car has told the police spawner that it left (once per placement).
    bool HasReportedEnd() const { return endReported; }
    OpponentDynamics* Car() const { return opponentK.get(); }
    // Police cars placed in a wave that have not left it yet, over the whole scene.
    static int CarsInWaves() { return carsInWaves; }

    // Messages.
    void Initialize(bool placed);
    void InitializeDistance(int index);
    void ActivatePolice();
    void DectivatePolice();
    void OnChangeLaneEnd();
    void ResetBadAss();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Speed(float acc, float maxSpeedKmh);
    void SetLights(bool on);
    void Activate(const PlayerState& p);
    void Leave(EnemyState next);
    void ObstacleProbe(const PlayerState& p);
    bool SideClear(engine::Vec3 origin, int side) const;
    void DestroyedByPlayer();
    void ReportEnd();
    void WakeNextCar();
    float Ahead(const PlayerState& p) const;

    engine::Ref<OpponentDynamics> opponentK;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::ParticleSystem> policeLightsParticles;
    engine::Ref<engine::AudioSource> policeSound;
    engine::Ref<engine::GameObject> playerKin;
    engine::Ref<engine::GameObject> enemiesManager;
    engine::Ref<engine::GameObject> spawnManager;

    std::vector<float> badAssBackupValues;
    float badAssRayCastTimer = -1;
    bool isChangingLane = false;
    int isMyTurn = 0;
    bool isNowSuperable = false;
    float lifeTimer = -1;
    EnemyState state = EnemyState::Approaching;
    bool lightsOn = false;
    bool placed = false;       // placed by the spawner in a wave, not yet reported gone
    bool endReported = false;  // "OnEndPoliceCar" sent for this placement
    bool wreckCounted = false;
    static inline int carsInWaves = 0;  // paid for and wrecked by the player (once per placement)
};

}  // namespace game
