#pragma once
// The game's pages built by code: the page manager's object with the top bar, the world map, the
// garage, the pre-race page, the daily bonus page, the in-race page with its pause popup, revive offer
// and run summary, the popups (message and fuel shop) and the focus ring, all on one canvas that
// scales to fit 16:9 and 9:16 screens alike.
namespace engine {
class GameObject;
}
namespace game {
class InGameUIPage;
class UIManager;
}  // namespace game

#include <string>
#include <string_view>

namespace content {

inline constexpr const char* kPagesObjectName = "UIManager";

// Builds the whole tree (call inside a scene builder or a construction scope) and returns the manager.
game::UIManager* BuildPages();
// The race's side of the page manager's object: the shared run values and the line to the race.
void AttachRaceToPages(game::UIManager* pages);

// The pages a preview can open (for screenshots): "Map", "Garage", "BuyBooster", "DailyBonus",
// "FuelShop", "Message", "InGame", "Pause", "Revive", "Summary".
const char* PreviewPageNames();
bool IsPreviewPage(std::string_view name);
// Opens that page over the running scene on its second frame, with the keys' focus on its first
// button (so that the focus ring shows too).
void PreviewPage(game::UIManager* pages, const std::string& name);

// The in-race page, its HUD and its overlays, under `page` (ScreenPagesRace.cpp).
game::InGameUIPage* BuildInGamePage(engine::GameObject* page);

}  // namespace content
