// The world map: the worlds of the game, each a card to play or buy.
#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "content/SettingsPage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace kit;
using namespace palette;

void BuildMapPage(GameObject* root, game::UIManager* pages) {
    GameObject* map = Page(root, "MapPage", "WORLD MAP", Color{0.05f, 0.16f, 0.2f, 1});
    Btn(map, "MapDriveBtn", "DRIVE", {0.5f, 0.5f}, {0, 0}, {320, 100}, kGreen, 40)
        ->OnClick()
        .AddListener([pages] { pages->ShowPage(game::UIPages::Garage); });
    Btn(map, "MapDailyBonusBtn", "DAILY BONUS", {0.5f, 0.5f}, {0, -140}, {320, 90}, kAmber)
        ->OnClick()
        .AddListener([pages] { pages->ShowPage(game::UIPages::DailyBonus); });
    Btn(map, "MapSettingsBtn", "SETTINGS", {1, 0}, {-20, 20}, {240, 80}, kGrey)->OnClick().AddListener([] {
        if (GameObject* settings = SettingsPageObject()) settings->SetActive(true);
    });
    pages->mapPage = map;
}

}  // namespace content
