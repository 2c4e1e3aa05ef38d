#pragma once
// What a contact callback receives. Normal convention: a contact normal handed to a component points
// from the other collider towards the receiving one (the direction in which the receiver is pushed).
// A car hit on its flank by another car therefore sees |normal.x| close to 1, a car hit head-on or from
// behind sees |normal.z| close to 1 (for cars that drive along z).
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point;                         // world position of the contact
    Vec3 normal;                        // from otherCollider towards thisCollider, unit length
    Collider* thisCollider = nullptr;   // the receiver's collider
    Collider* otherCollider = nullptr;  // the collider it touches
    float separation = 0;               // distance between the surfaces; negative when they overlap
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, or none for a static collider
    GameObject* gameObject = nullptr;    // the other body's object (or the other collider's when static)
    Transform* transform = nullptr;      // transform of gameObject
    Vec3 relativeVelocity;               // other body's velocity minus the receiver's, before the contact
    std::vector<ContactPoint> contacts;  // empty on exit
    Vec3 impulse;                        // total impulse the contact applied to the receiver in the step

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
