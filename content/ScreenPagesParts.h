#pragma once
// The builders of the menu pages, one file each, called by BuildPages (ScreenPages.cpp) under the
// page manager's object. Each sets the manager's field of its page.
namespace engine {
class GameObject;
}
namespace game {
class UIManager;
}

namespace content {

// The world map (ScreenPagesMap.cpp).
void BuildMapPage(engine::GameObject* root, game::UIManager* pages);
// The daily bonus page (ScreenPagesDaily.cpp).
void BuildDailyBonusPage(engine::GameObject* root, game::UIManager* pages);
// The rank list, a panel over the pages (ScreenPagesRanks.cpp).
void BuildRankListPanel(engine::GameObject* root, game::UIManager* pages);
// The garage (ScreenPagesGarage.cpp).
void BuildGaragePage(engine::GameObject* root, game::UIManager* pages);
// The pre-race page with the mission and the boosters (ScreenPagesPreRace.cpp).
void BuildPreRacePage(engine::GameObject* root, game::UIManager* pages);
// The advert placements of the pages and the panels of the services: best runs, rating, more games
// (ScreenPagesServices.cpp); after every other page is built.
void BuildServicePanels(engine::GameObject* root, game::UIManager* pages);

}  // namespace content
