// The daily bonus page: a prize for every day in a row the game is opened.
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

void BuildDailyBonusPage(GameObject* root, game::UIManager* pages) {
    GameObject* daily = Page(root, "DailyBonusPage", "DAILY BONUS", Color{0.1f, 0.14f, 0.08f, 1});
    Btn(daily, "DailyBackBtn", "BACK", {0, 1}, {20, -110}, {180, 80}, kGrey)->OnClick().AddListener([pages] {
        pages->OnClickBackBtn();
    });
    pages->dailyBonusPage = daily;
}

}  // namespace content
