/*
 * Moves the scene back along z when the player's car has gone far enough, by at most one step per
 * frame. Update finds the car by its tag whenever the reference is empty, and a change of car
 * empties it. The start and the end of a run both reset the world's frame and the shift count.
 */
#include "game/track/FloatingOrigin.h"

#include "engine/scene/Transform.h"
#include "engine/scene/WorldOrigin.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

LS_DEFINE_MESSAGES(FloatingOrigin, engine::Behaviour) {
    t.On(msg::OnStartGame, &FloatingOrigin::OnStartGame);
    t.On(msg::OnGameover, &FloatingOrigin::OnGameover);
    t.On(msg::OnChangePlayerCar, &FloatingOrigin::OnChangePlayerCar);
}

void FloatingOrigin::OnStartGame() {
    // A new run lays its road from the origin again: the frame starts afresh.
    engine::WorldOrigin::Reset();
    shifts = 0;
}

void FloatingOrigin::Update() {
    if (shiftStep <= 0) return;
    if (!player) player = engine::GameObject::FindWithTag(tags::Player);
    if (!player || !player->ActiveInHierarchy()) return;
    if (player->transform()->Position().z >= shiftAt) ShiftBack(shiftStep);
}

void FloatingOrigin::ShiftBack(float metres) {
    // The span views this local pointer, so it is valid only until the method returns.
    engine::GameObject* holder = gameObject();
    engine::WorldOrigin::Shift({0, 0, metres}, msg::OnWorldShift,
                               std::span<engine::GameObject* const>(&holder, 1));
    ++shifts;
}

}  // namespace game
