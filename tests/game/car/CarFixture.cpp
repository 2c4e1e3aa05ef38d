/*
 * Fills the message table of the spy component, so that the messages listed here raise counters on
 * it that a test can read.
 */
#include "tests/game/car/CarFixture.h"

#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"

namespace cartest {

// A handler is reached through its line in this table, so a new one needs both a declaration in
// the class and a binding here.
LS_DEFINE_MESSAGES(CarSpy, engine::Behaviour) {
    t.On(game::msg::PlayPlayerSound, &CarSpy::PlayPlayerSound);
    t.On(game::msg::OnDead, &CarSpy::OnDead);
    t.On(game::msg::OnPlayerWithShieldCollison, &CarSpy::OnPlayerWithShieldCollison);
    t.On(game::msg::BackToDefaultCar, &CarSpy::BackToDefaultCar);
    t.On(game::msg::EndExtendGameplay, &CarSpy::EndExtendGameplay);
    t.On(game::msg::ActiveSuperDipper, &CarSpy::ActiveSuperDipper);
    t.On(game::msg::OnLeftInputDown, &CarSpy::OnLeftInputDown);
    t.On(game::msg::OnLeftInputUp, &CarSpy::OnLeftInputUp);
    t.On(game::msg::OnRightInputDown, &CarSpy::OnRightInputDown);
    t.On(game::msg::OnRightInputUp, &CarSpy::OnRightInputUp);
    t.On(game::msg::OnChangeLaneDipper, &CarSpy::OnChangeLaneDipper);
}

}  // namespace cartest
