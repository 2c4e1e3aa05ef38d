/*
 * Sets up an engine with physics for each test and turns short descriptions into game objects
 * whose callbacks are recorded. SetUp has to run before Box or Car, since it creates the engine
 * and installs physics into it. Frames then drives the steps, during which ContactLog stores what
 * its object is told, and tests read it back through Log and Body.
 */
#pragma once
// A headless engine with physics, one fixed step (0.02 s) per frame, and helpers to build boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace physicstest {

// Records every contact callback its object receives.
class ContactLog : public engine::Behaviour {
public:
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int triggerEnter = 0, triggerExit = 0;
    // Copies, so contacts can be read after the callback, but the objects they point to may have
    // been destroyed by then.
    std::vector<engine::Collision> enters;
    std::vector<engine::Collider*> triggerEnterOthers, triggerExitOthers;
    std::vector<std::string> triggerExitNames;  // the other's object, read during the callback
    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisionEnter;
        enters.push_back(c);
    }
    void OnCollisionStay(const engine::Collision&) override { ++collisionStay; }
    void OnCollisionExit(const engine::Collision&) override { ++collisionExit; }
    void OnTriggerEnter(engine::Collider* other) override {
        ++triggerEnter;
        triggerEnterOthers.push_back(other);
    }
    void OnTriggerExit(engine::Collider* other) override {
        ++triggerExit;
        triggerExitOthers.push_back(other);
        // The name is copied now because the other object may be gone when the test looks.
        triggerExitNames.push_back(other->gameObject()->Name());
    }
};

// The defaults give a solid, static unit cube at the origin on layer 0. Mass, gravity, kinematic,
// constraints and velocity are used only when body is true. Tests fill it with designated
// initialisers, which must follow the order of declaration.
struct BoxDesc {
    engine::Vec3 position{};
    engine::Vec3 size{1, 1, 1};
    bool body = false;
    float mass = 1.0f;
    bool trigger = false;
    bool gravity = false;
    bool kinematic = false;
    engine::RigidbodyConstraints constraints = engine::RigidbodyConstraints::None;
    engine::Vec3 velocity{};
    int layer = 0;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        config.frameStep = 0.02;
        engine = std::make_unique<engine::Engine>(config);
        world = engine::InstallPhysics(*engine);
    }
    void TearDown() override { engine.reset(); }
    // Simulated time is n times 0.02 s, so Frames(50) is one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame();
    }

    engine::GameObject* Box(const char* name, const BoxDesc& s) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(s.layer);
        go->transform()->SetPosition(s.position);
        if (s.body) {
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetMass(s.mass);
            rb->SetUseGravity(s.gravity);
            rb->SetIsKinematic(s.kinematic);
            rb->SetConstraints(s.constraints);
            rb->SetVelocity(s.velocity);
            // Keeps drag from slowing a spin, so rotation changes only through contacts and
            // constraints.
            rb->SetAngularDrag(0);
        }
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(s.size);
        box->SetIsTrigger(s.trigger);
        // Added to static boxes too, so walls and pickups can be asked what they met.
        go->AddComponent<ContactLog>();
        return go;
    }
    static ContactLog* Log(engine::GameObject* go) { return go->GetComponent<ContactLog>(); }
    // Meant for objects built with a body; static boxes have no Rigidbody to return.
    static engine::Rigidbody* Body(engine::GameObject* go) { return go->GetComponent<engine::Rigidbody>(); }

    // A car as the game builds it: 2 m wide, 4.5 m long, locked to the road plane.
    engine::GameObject* Car(const char* name, engine::Vec3 pos, engine::Vec3 vel, float mass = 1000) {
        BoxDesc s;
        s.position = pos;
        s.size = {2, 1.5f, 4.5f};
        s.body = true;
        s.mass = mass;
        s.velocity = vel;
        s.constraints =
            engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
        return Box(name, s);
    }

    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
    engine::PhysicsWorld* world = nullptr;
};

}  // namespace physicstest
