#pragma once
// The main menu of the main scene, on a canvas of its own over the pages: the title, a carousel of the
// worlds, Play (with its loading bar), options, privacy and exit, and the map's MENU button back to it.
#include "engine/math/Math.h"

namespace engine {
class GameObject;
namespace ui {
class Toggle;
}
}  // namespace engine
namespace game {
class UIManager;
class newmainmenus;
}  // namespace game

namespace content {

// Builds the menu (inside a scene builder). `shown`: the menu is in front when the scene opens (a
// launch through the start-up scenes); otherwise it waits hidden, as after Play, with the map in
// front. `core` is the race's core object; `pages` (may be null) gets the menu canvas as its menu root.
game::newmainmenus* BuildMainMenu(bool shown, engine::GameObject* core, game::UIManager* pages);

// A switch of the menus: a large box and its label, in a row of `size` centred at `at` of `parent`.
engine::ui::Toggle* MenuToggle(engine::GameObject* parent, const char* name, const char* label,
                               engine::Vec2 at, engine::Vec2 size = {620, 56});

// The frame-time display (F3), on a canvas above everything.
void BuildFrameTimeDisplay();

}  // namespace content
