#pragma once
// The gun of the tank (a player car that carries this component): the fire button of the race page
// ("FireTank" to the car) or the F key fires one shot: the fire sound, a camera shake, the muzzle
// flash, and the spawner destroys the first traffic or police car on the gun's line. A hit shows a
// blast at the tank and the car's own explosion; a miss explodes on the road at the end of the range.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class TankOperation : public engine::Behaviour {
    LS_DECLARE_MESSAGES(TankOperation)
public:
    // Authored.
    engine::Ref<engine::GameObject> tankSnout;  // the muzzle-flash object, a child of the car
    engine::Ref<engine::ParticleSystem> tankSnoutParticles;
    float FireShotDistance = 150.0f;  // world units

    bool Firing() const { return firing; }
    float SnoutTimer() const { return snoutTimer; }
    float SnoutScale() const { return snoutScale; }
    int ShotsFired() const { return shotsFired; }
    // Where the last shot's blast showed.
    engine::Vec3 LastBlast() const { return lastBlast; }
    // The scene moved back (floating origin).
    void OnWorldShift(engine::Vec3 delta) { lastBlast = lastBlast - delta; }

    void FireTank();
    void ActivateSnoutFx(bool on);

    void Start() override;
    void Update() override;

private:
    engine::Routine FireRoutine();
    engine::Transform* Muzzle() const;

    engine::Ref<engine::GameObject> spawnMan;
    engine::Ref<engine::GameObject> camMan;
    float snoutTimer = -1;
    float snoutScale = -1;
    bool firing = false;
    int shotsFired = 0;
    engine::Vec3 lastBlast;
};

}  // namespace game
