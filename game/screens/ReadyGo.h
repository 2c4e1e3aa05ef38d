#pragma once
// The ready-go countdown that starts a race, run by the page manager when the race asks for it (and by
// the stand-in pages of tests and bots, so every race starts the same way):
//
//   StartCoroutine(ReadyGoCountdown(3.0f, 0.5f, {show, controller}), "OnReadyEnded");
//
// `show` gets "3", "2", "1" over the first `readyWait` seconds, then "GO" as the Go sound plays, and
// "" when the race starts `goWait` seconds later: the in-game music starts unless it already plays,
// "RaceStarted" goes to the car tagged "Player" (if there is one) and to the race controller's
// object (asked of `controller` then; none is skipped), and
// "RestoreMaxSpeed" to the car. Waits run in game time, so a paused race holds the countdown. Stopping
// the routine (leaving the race) starts nothing.
#include <functional>
#include <string_view>

#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

struct ReadyGoHooks {
    std::function<void(std::string_view)> show;       // the count on the page; none shows nothing
    std::function<engine::GameObject*()> controller;  // the race controller's object
};

engine::Routine ReadyGoCountdown(float readyWait, float goWait, ReadyGoHooks hooks);

}  // namespace game
