// The daily bonus page: a prize for every day in a row the game is opened, seven day tiles and the
// button that collects today's.
#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "content/art/MenuIcons.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "game/progression/DailyBonus.h"
#include "game/screens/DailyBonusItem.h"
#include "game/screens/UIDailyBonusPage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace content {

using engine::Color;
using engine::GameObject;
using namespace engine::ui;
using namespace kit;
using namespace palette;

// Builds the daily bonus page, hidden, and hands its parts to the components that run it. Each
// tile gets a DailyBonusItem holding its texts, icon and "taken" mark, while the page component
// gets the board, the title, the tiles' parent, the icons and the collect button. Tiles and icons
// are made in one loop, so both follow the order of the days. The collect button gets no listener
// here; the back button goes straight to the manager, which also receives the page object.
void BuildDailyBonusPage(GameObject* root, game::UIManager* pages) {
    GameObject* daily = Page(root, "DailyBonusPage", "DAILY BONUS", Color{0.1f, 0.14f, 0.08f, 1});
    TitleUnderTopBar(daily, "DailyBonusPageTitle");

    // The board: the title on top, the tiles, the collect button at the bottom.
    GameObject* boardGo = Box(daily, "DailyBoard", {1220, 500}, Color{0.05f, 0.07f, 0.12f, 0.9f});
    // Box centres what it makes; placing the board again moves it 95 down, leaving room for the
    // page's title and the top bar.
    Rt(boardGo)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -95}, {1220, 500});
    auto* page = daily->AddComponent<game::UIDailyBonusPage>();
    page->board = Rt(boardGo);
    page->title = Label(boardGo, "DailyTitle", "", 32, {0.5f, 1}, {0, -28}, {1180, 56},
                        TextAnchor::MiddleCenter, kAmber);
    page->title->SetFontStyle(Font::Style::Bold);
    page->title->SetResizeTextForBestFit(true);
    page->title->SetResizeTextMinSize(18);
    page->title->SetResizeTextMaxSize(32);
    // The title and the tiles span the board, whatever size it takes.
    Rt(page->title.get())->SetAnchors({0, 1}, {1, 1});
    // Against stretched anchors the size is a difference: -40 leaves 20 free on each side, so a
    // 1220 board gives a 1180 title.
    Rt(page->title.get())->SetSizeDelta({-40, 56});

    RectTransform* tiles = CreateUiObject("DailyItems", boardGo);
    tiles->Place({0.5f, 1}, {0.5f, 1}, {0, -118}, {1180, 420});
    tiles->SetAnchors({0, 1}, {1, 1});
    tiles->SetSizeDelta({-40, 420});
    auto* grid = tiles->gameObject()->AddComponent<LayoutGroup>();
    grid->SetDirection(LayoutGroup::Direction::Grid);
    grid->SetCellSize({144, 196});
    grid->SetSpacing({26, 24});
    // One column per day keeps all the tiles in a single row: seven cells of 144 and six gaps of
    // 26 take 1164 of the 1180 wide strip.
    grid->SetColumns(game::DailyBonus::kStreakDays);
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    page->bonusItemParent = tiles->gameObject();

    for (int i = 0; i < game::DailyBonus::kStreakDays; ++i) {
        const std::string n = std::to_string(i + 1);
        Image* bg = CreateImage(tiles->gameObject(), "DailyDay" + n, Color{1, 1, 1, 0.1f});
        bg->SetSprite(Sprite::RoundedRect("DailyTileBack", 48, 48, 12));
        // Sliced, so the 48-pixel sprite grows to the size of a tile while its corners keep their
        // radius of 12.
        bg->SetType(Image::Type::Sliced);
        bg->SetRaycastTarget(false);
        GameObject* tile = bg->gameObject();
        auto* item = tile->AddComponent<game::DailyBonusItem>();
        item->bgImg = bg;
        item->dayTextField = Label(tile, ("DailyDayText" + n).c_str(), "", 24, {0.5f, 1}, {0, -8}, {136, 34});
        item->dayTextField->SetFontStyle(Font::Style::Bold);
        Image* icon = CreateImage(tile, "DailyIcon" + n, Color::White());
        icon->SetRaycastTarget(false);
        Rt(icon)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {88, 88});
        item->iconImg = icon;
        item->prizeTextField = Label(tile, ("DailyPrize" + n).c_str(), "", 26, {0.5f, 0}, {0, 10}, {136, 34},
                                     TextAnchor::MiddleCenter, Color{1, 0.9f, 0.5f, 1});
        item->prizeTextField->SetFontStyle(Font::Style::Bold);
        Image* done = CreateImage(tile, "DailyDone" + n, Color{0.1f, 0.55f, 0.25f, 0.85f});
        done->SetRaycastTarget(false);
        Rt(done)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {136, 40});
        Label(done->gameObject(), ("DailyDoneText" + n).c_str(), "TAKEN", 22, {0.5f, 0.5f}, {0, 0},
              {136, 40});
        // Hidden until the tile's component shows it through doneMark.
        done->gameObject()->SetActive(false);
        item->doneMark = done->gameObject();
        // The sprite goes into the page's list and not onto the tile's image, so its index has to
        // match the tile's: day 3 is painted with 3 and kept at index 2.
        page->dailyBonusIcons.push_back(
            art::MakeSprite(("DailyCoins" + n).c_str(), art::PaintCoinStack(i + 1, 96)));
    }

    // The row of tiles ends 118 + 196 = 314 below the board's top and this button begins at 500 -
    // 36 - 96 = 368, so the two stay apart.
    Button* collect = Btn(boardGo, "DailyCollectBtn", "COLLECT", {0.5f, 0}, {0, 36}, {360, 96}, kGreen, 40);
    page->collectBtn = collect;
    // A child of the page, not of the board, so it keeps to the screen's corner wherever the board
    // is moved.
    Btn(daily, "DailyBackBtn", "BACK", {0, 1}, {20, -110}, {180, 80}, kGrey)->OnClick().AddListener([pages] {
        pages->OnClickBackBtn();
    });
    pages->dailyBonusPage = daily;
}

}  // namespace content
