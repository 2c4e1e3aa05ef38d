/*
 * Detects cars close ahead and turns them into combo steps and rear effects. FixedUpdate holds the
 * logic: a ray hit on a new car runs down waitForDraftTimer, then a combo step is counted; once no
 * new car is in the ray, endDraftTimer runs until another catch stops it or the combo ends. The
 * driving model's draftOn flag, the race's score multiplier and the effect level follow this
 * state, so a change to one exit path has to consider all three.
 */
#include "game/car/PlayerBackwash.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/GameCore.h"
#include "game/track/RaceHub.h"

namespace game {

namespace {
constexpr const char* kRearLeft = "RearBackwashL";
constexpr const char* kRearRight = "RearBackwashR";

// Searches depth first below t, leaving t itself out, and returns null when no name matches.
engine::Transform* FindDeep(engine::Transform* t, std::string_view name) {
    for (engine::Transform* c : t->Children()) {
        if (c->gameObject()->Name() == name) return c;
        if (engine::Transform* f = FindDeep(c, name)) return f;
    }
    return nullptr;
}
}  // namespace

LS_DEFINE_MESSAGES(PlayerBackwash, engine::Behaviour) {
    t.On(msg::PalyerHasCollided, &PlayerBackwash::PalyerHasCollided);
    t.On(msg::OnNitroActive, &PlayerBackwash::OnNitroActive);
    t.On(msg::OnStartRunning, &PlayerBackwash::OnStartRunning);
    t.On(msg::OnStartGame, &PlayerBackwash::OnStartGame);
    t.On(msg::OnTimeEnded, &PlayerBackwash::OnTimeEnded);
    t.On(msg::ActivateDraftParticles, &PlayerBackwash::ActivateDraftParticles);
}

// With the 10-unit probe length this covers 3 to 13 units ahead of the car's position, or 30 to 40
// in the wrong direction.
void PlayerBackwash::ProbeRay(engine::Vec3 carPosition, bool wrongDirection, engine::Vec3& origin,
                              engine::Vec3& direction) {
    // Oncoming traffic closes in fast: the probe looks further ahead to catch it in time.
    origin = carPosition + engine::Vec3(0, 1, wrongDirection ? 30.0f : 3.0f);
    // Straight down the road, whatever lane the car is in.
    direction = engine::Vec3::Forward();
}

void PlayerBackwash::Awake() {
    // Adds to the authored mask instead of replacing it. The player's layer belongs in it, or the
    // ray could hit the player's own car.
    ignoreLayers |= engine::Physics::IgnoreRaycastLayer | (1 << layers::Blocks) | (1 << layers::Bonus) |
                    (1 << layers::Player);
}

void PlayerBackwash::Start() {
    isInDraft = false;
    // The car's own driving model; the player's car only when this component sits elsewhere (during a
    // car swap two cars can carry the "Player" tag for a moment).
    kinematics = GetComponent<PlayerDynamics>();
    if (!kinematics)
        if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::Player))
            kinematics = player->GetComponent<PlayerDynamics>();
    ActivateDraftParticles(!(kinematics && kinematics->isStopping));
    waitForDraftTimer = waitForDraftDuration;
}

// Sends a different message from the one it handles, so it doesn't call itself.
void PlayerBackwash::ActivateDraftParticles(bool active) {
    trailParticlesOn = active;
    gameObject()->SendMessage(msg::ActivateDraftFx, active, engine::SendMessageOptions::DontRequireReceiver);
}

// Forgetting the last collider lets the same car count again later.
void PlayerBackwash::EndBackwashState() {
    isInDraft = false;
    if (kinematics) kinematics->draftOn = false;
    lastHitCollider = nullptr;
}

void PlayerBackwash::FixedUpdate() {
    if (!kinematics) kinematics = GetComponent<PlayerDynamics>();
    if (!kinematics) return;
    RaceHub& race = RaceHub::Get();
    if (!race.Gameplaystarted() && !kinematics->isStopping) {
        if (isInDraft) {
            ActivateDraftParticles(false);
            ClearFx();
            EndBackwashState();
        }
        return;
    }
    // The multiplier is left alone here, and the return skips both timers, so an end countdown
    // already under way waits and goes on afterwards.
    if (kinematics->isDead || kinematics->nitroActive || kinematics->IsOnCollisionEffect()) {
        if (isInDraft) {
            ClearFx();
            EndBackwashState();
        }
        return;
    }
    const float dt = engine::Time::FixedDeltaTime();

    engine::Vec3 origin, direction;
    ProbeRay(kinematics->transform()->Position(), kinematics->WrongDirection(), origin, direction);
    engine::RaycastHit hit;
    const bool found = engine::Physics::Raycast(origin, direction, kProbeLength, ~ignoreLayers, hit);
    // The car counted last doesn't count again: while the ray still hits it, the else branch runs
    // and starts the end countdown.
    if (found && hit.collider != lastHitCollider.get()) {
        // With 0.06 s and a 0.02 s step, a catch takes three or four steps, depending on rounding.
        // The timer stays negative after a catch, so a different car seen in the very next step
        // counts at once.
        if (waitForDraftTimer >= 0) waitForDraftTimer -= dt;
        if (waitForDraftTimer < 0) {
            if (!isInDraft) ActivateDraftParticles(true);
            isInDraft = true;
            kinematics->draftOn = true;
            endDraftTimer = -1;
            RaiseFxLevel();
            race.UpdateRunParameter(RunParameters::Backwash, 1);
            race.IncreaseScoreMultiplier();
            ++comboSteps;
            lastHitCollider = hit.collider;
        }
    } else {
        // Started once and not renewed, so the 2 seconds run from the first step without a new
        // car.
        if (isInDraft && endDraftTimer < 0) endDraftTimer = draftDuration;
        waitForDraftTimer = waitForDraftDuration;
    }

    if (endDraftTimer >= 0) {
        endDraftTimer -= dt;
        if (endDraftTimer < 0) {
            endDraftTimer = -1;
            // Nitro or a collision effect may have ended the backwash while this countdown was
            // held; the multiplier is still reset below.
            if (isInDraft) {
                waitForDraftTimer = waitForDraftDuration;
                ActivateDraftParticles(false);
            }
            race.ResetScoreMultiplier();
            ClearFx();
            EndBackwashState();
        }
    }
}

// Unlike a countdown that runs out, this keeps lastHitCollider, so the car counted last doesn't
// count again straight away.
void PlayerBackwash::PalyerHasCollided() {
    endDraftTimer = -1;
    ActivateDraftParticles(false);
    RaceHub::Get().ResetScoreMultiplier();
    isInDraft = false;
    ClearFx();
    if (kinematics) kinematics->draftOn = false;
}

void PlayerBackwash::OnNitroActive(bool active) {
    if (active) ActivateDraftParticles(false);
}

void PlayerBackwash::OnStartRunning() {
    ActivateDraftParticles(false);
    lastHitCollider = nullptr;
}

// ---- rear effects -------------------------------------------------------------------------------

bool PlayerBackwash::HasRearNodes() const {
    // The left node stands for both: without it a car gets no rear effects.
    return FindDeep(transform(), kRearLeft) != nullptr;
}

void PlayerBackwash::CreateFx() {
    if (!backwashFxTemplate) return;
    const std::string& prefix = backwashFxTemplate->Name();
    const int world = GameCore::ExistingInstance() ? GameCore::ExistingInstance()->CurrentWorld() : 0;
    // A world other than 0, 1 or 2 leaves the offset at 0.
    float offset = 0;
    if (world == 0) offset = horizontalOffset1[0];
    if (world == 1) offset = horizontalOffset2[0];
    if (world == 2) offset = horizontalOffset3[0];
    const char* nodes[2] = {kRearLeft, kRearRight};
    for (int i = 0; i < 2; ++i) {
        engine::Transform* node = FindDeep(transform(), nodes[i]);
        if (!node) continue;
        engine::GameObject* fx = nullptr;
        // An effect already under the node is reused, so repeated calls don't stack copies.
        for (engine::Transform* c : node->Children())
            if (c->gameObject()->Name().rfind(prefix, 0) == 0) fx = c->gameObject();
        if (!fx) fx = engine::Instantiate(*backwashFxTemplate, node);
        fx->transform()->SetLocalPosition({});
        auto* ps = fx->GetComponent<engine::ParticleSystem>();
        if (ps) ps->Stop();
        if (prefix.rfind("Fx_Backwash1", 0) == 0) {
            if (engine::Transform* a = fx->transform()->Find("fx_1")) {
                engine::Vec3 p = a->LocalPosition();
                a->SetLocalPosition({offset, p.y, p.z});
            }
            if (engine::Transform* b = fx->transform()->Find("fx_2")) {
                engine::Vec3 p = b->LocalPosition();
                b->SetLocalPosition({-offset, p.y, p.z});
            }
        }
        backwashFX_type[i] = ps;
    }
    currentFxs.reserve(2);
}

void PlayerBackwash::RaiseFxLevel() {
    if (!HasRearNodes()) return;
    if (!backwashFX_type[0] && !backwashFX_type[1]) CreateFx();
    // The level starts at -1, so the first step gives 0; with a MaxComboIndex of 4 it stops at 3.
    // The inner max keeps the upper bound from falling below 0, where clamp would be undefined.
    currentBackwashFXLevel =
        std::clamp(currentBackwashFXLevel + 1, 0, std::max(0, RaceHub::Get().MaxComboIndex() - 1));
    for (auto& fx : currentFxs)
        if (fx) {
            fx->Stop();
            fx->Clear();
        }
    currentFxs.clear();
    auto play = [this](int i) {
        if (!backwashFX_type[i]) return;
        backwashFX_type[i]->Play();
        currentFxs.push_back(backwashFX_type[i]);
    };
    // Levels 0 and 1 play the left effect, 2 plays both and 3 the right one; a higher level plays
    // none.
    switch (currentBackwashFXLevel) {
        case 0:
        case 1:
            play(0);
            break;
        case 2:
            play(0);
            play(1);
            break;
        case 3:
            play(1);
            break;
        default:
            break;
    }
}

void PlayerBackwash::ClearFx() {
    if (!HasRearNodes() || (!backwashFX_type[0] && !backwashFX_type[1])) return;
    // Back to -1 so that the next raise lands on level 0.
    currentBackwashFXLevel = -1;
    for (auto& fx : currentFxs)
        if (fx && fx->IsPlaying()) {
            fx->Clear();
            fx->Stop();
        }
    currentFxs.clear();
}

}  // namespace game
