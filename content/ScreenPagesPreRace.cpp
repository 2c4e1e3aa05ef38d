// The pre-race page: the coming race's mission and the boosters to take into it.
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

void BuildPreRacePage(GameObject* root, game::UIManager* pages) {
    GameObject* booster = Page(root, "BuyBoosterPage", "GET READY", Color{0.16f, 0.12f, 0.06f, 1});
    Btn(booster, "BoosterPlayBtn", "START RACE", {0.5f, 0}, {0, 140}, {380, 100}, kGreen, 40)
        ->OnClick()
        .AddListener([pages] { pages->OnClickStartRace(); });
    pages->getBoosterPage = booster;
}

}  // namespace content
