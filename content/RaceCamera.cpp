/*
 * Turns a camera object into the race's chase camera, pairing a follow component with a state
 * machine whose single state names the follow messages.
 */
#include "content/RaceCamera.h"

#include "content/art/SpeedLinesArt.h"
#include "engine/scene/Prefab.h"
#include "game/car/FollowPlayer.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/messages/CarMessages.h"
#include "game/startup/DemoCamera.h"

namespace content {

void MakeChaseCamera(engine::GameObject& camera) {
    // Destroyed at once, so it is already gone when the follow component is added; a camera
    // without one skips this.
    if (auto* attract = camera.GetComponent<game::DemoCamera>()) engine::Object::DestroyImmediate(attract);
    engine::ConstructionScope scope;
    camera.AddComponent<game::FollowPlayer>();
    auto* fsm = camera.AddComponent<game::FiniteStateMachine>();
    fsm->updateFunction = game::FiniteStateMachine::UpdateFunction::AfterFrame;
    game::FiniteStateMachine::StateType follow;
    follow.id = 0;
    follow.onEnterMessage = game::msg::OnFollowCharaEnter.Name();
    follow.onExecMessage = game::msg::OnFollowCharaExec.Name();
    fsm->states = {follow};
    // 0 is both the id and the list index of the only state.
    fsm->startState = 0;
    art::BuildSpeedLines(camera);
}

}  // namespace content
