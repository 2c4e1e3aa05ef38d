#pragma once
// Small things every page of the race does: hold and release the race clock (time scale 0 while
// held; holds nest, so the pause popup and the revive offer never release each other's), and the
// click sound of a button; the world the player chose, as the analytics events of the race send it.
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// Pauses the master clock; false when there is none (nothing was held).
bool HoldRaceClock();
void ReleaseRaceClock();
bool RaceClockHeld();
void PlayClickSound();
// A panel opened over the menu pages (best runs, rating, more games) that the back key closes before it
// does anything else: the panel says when it opens and closes; CloseFrontPanel hides it (false when
// none is open).
void SetFrontPanel(engine::GameObject* panel, bool open);
bool CloseFrontPanel();
// The chosen world's index as text ("0" before any world was chosen).
std::string SelectedWorldText();

}  // namespace game
