// The garage: the cars to look through, buy and drive.
#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace kit;
using namespace palette;

void BuildGaragePage(GameObject* root, game::UIManager* pages) {
    GameObject* garage = Page(root, "GaragePage", "GARAGE", Color{0.12f, 0.1f, 0.16f, 1});
    Btn(garage, "GaragePlayBtn", "PLAY", {0.5f, 0}, {0, 140}, {320, 100}, kGreen, 40)
        ->OnClick()
        .AddListener([pages] { pages->OnClickGaragePlay(); });
    pages->garagePage = garage;
}

}  // namespace content
