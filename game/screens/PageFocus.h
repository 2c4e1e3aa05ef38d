#pragma once
// Where the keys' focus lands when a page opens while the keys (or a pad) drive: on the page's main
// action, so that Enter goes on along the road into a race whatever the screen's shape (the control
// nearest the middle differs between landscape and portrait). The world map: the current world's card;
// the garage: Play, or Buy for a car not owned; the pre-race page: Start; the day's bonus: Collect.
#include "engine/ui/Selectable.h"
#include "game/screens/UIPages.h"

namespace game {

class UIManager;

// The control to focus on `page` (null: leave the focus to the event system).
engine::ui::Selectable* PageDefaultFocus(const UIManager& pages, UIPages page);

// Moves the focus there when the keys drive (a pointer's player sees no ring appear).
void FocusPageDefault(const UIManager& pages, UIPages page);

}  // namespace game
