// Where the pages meet the outside services: the advert placements of the menu and race pages, and the
// panels of the social side and the store links (the best runs, the star rating, more games), opened
// from buttons in the map's title band.
#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/LeaderboardPage.h"
#include "game/screens/MoreAppsPanel.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/RatePanel.h"
#include "game/screens/SaveMePage.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPausePopup.h"
#include "game/screens/texts.h"
#include "game/services/Analytics.h"
#include "game/services/BackToMainMenuAd.h"
#include "game/services/MoreAppsAdIcon.h"
#include "game/services/OrbanoNativeAd.h"
#include "game/services/PanelAds.h"
#include "game/services/SelectionSceneAds.h"
#include "game/services/ShowSmartBanner.h"
#include "game/services/StoreLinks.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace kit;
using namespace palette;

namespace {

constexpr Color kStarOff{0.55f, 0.58f, 0.66f, 1};
constexpr Color kStarOn{0.98f, 0.8f, 0.15f, 1};
// Readable on a lit star and an unlit one alike.
constexpr Color kStarText{0.08f, 0.08f, 0.12f, 1};

// An empty child that asks for a native advert while its panel is shown.
void NativePanel(GameObject* panel, const char* name) {
    GameObject* go = Layer(panel, name);
    go->AddComponent<game::OrbanoNativeAd>();
}

// The page component goes on the dimming layer, which is the object switched on and off, while the
// texts and the button hang in the box. The layer is hidden last, once the page holds its rows,
// its empty text and its close button.
game::LeaderboardPage* BuildBoard(GameObject* root) {
    GameObject* layer = Layer(root, "LeaderboardPanel", kDim, true);
    GameObject* box = Box(layer, "LeaderboardBox", {720, 660});
    auto* board = layer->AddComponent<game::LeaderboardPage>();
    Label(box, "LeaderboardTitle", "BEST RUNS", 44, {0.5f, 1}, {0, -50}, {600, 60}, TextAnchor::MiddleCenter,
          kAmber);
    // Rows are 40 high on a step of 44, so 4 stays free between them: row 0 is at -120, row 1 at
    // -164. The box has a fixed height, so a larger kRows needs a taller box.
    for (int i = 0; i < game::LeaderboardPage::kRows; ++i) {
        const std::string n = std::to_string(i);
        board->rows[static_cast<size_t>(i)] =
            Label(box, ("LeaderRow" + n).c_str(), "", 28, {0.5f, 1},
                  {0, -120.0f - 44.0f * static_cast<float>(i)}, {560, 40}, TextAnchor::MiddleLeft);
    }
    board->emptyText = Label(box, "LeaderboardEmpty", game::LeaderboardPage::kEmptyText, 28, {0.5f, 0.5f},
                             {0, 20}, {620, 120});
    board->closeButton = Btn(box, "LeaderboardCloseBtn", "CLOSE", {0.5f, 0}, {0, 60}, {220, 76}, kGrey);
    layer->SetActive(false);
    return board;
}

game::RatePanel* BuildRate(GameObject* root) {
    GameObject* layer = Layer(root, "RateUsPanel", kDim, true);
    GameObject* box = Box(layer, "RateUsBox", {720, 440});
    auto* rate = layer->AddComponent<game::RatePanel>();
    Label(box, "RateUsTitle", "ENJOYING LANESHIFT?", 40, {0.5f, 1}, {0, -50}, {660, 60},
          TextAnchor::MiddleCenter, kAmber);
    for (int i = 0; i < game::RatePanel::kStars; ++i) {
        const std::string n = std::to_string(i);
        // Star 0 stands at -240, star 2 at 0 and star 4 at 240: the row is centred for five stars,
        // and another kStars needs another start or step.
        const float x = -240.0f + 120.0f * static_cast<float>(i);
        Button* star = Btn(box, ("EmptyStar" + n).c_str(), "", {0.5f, 0.5f}, {x, 30}, {96, 96}, kStarOff);
        // The lit face is a child of the button and takes no raycast, so a press on it still
        // counts for the button. At 76 inside 96 it leaves a rim of 10 of the unlit colour.
        Image* filled = CreateImage(star->gameObject(), ("FilledStar" + n).c_str(), kStarOn);
        Rt(filled)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {76, 76});
        filled->SetRaycastTarget(false);
        // Made after the lit face, so that the number lies over it and can be read in both states.
        // Index i shows as i + 1.
        Label(star->gameObject(), ("StarNumber" + n).c_str(), std::to_string(i + 1), 34, {0.5f, 0.5f}, {0, 0},
              {90, 90}, TextAnchor::MiddleCenter, kStarText);
        rate->EmptyStars[static_cast<size_t>(i)] = star;
        rate->FilledStars[static_cast<size_t>(i)] = filled->gameObject();
    }
    rate->submitButton = Btn(box, "RateSubmitBtn", "SUBMIT", {0.5f, 0}, {-130, 70}, {220, 76}, kGreen);
    // The thanks stand on the very spot of the SUBMIT button, so only one of the two can be read
    // at a time; move them together.
    rate->ThanksText = Label(box, "RateThanksText", "Thank you for rating!", 25, {0.5f, 0}, {-130, 70},
                             {300, 76}, TextAnchor::MiddleCenter, kGreen)
                           ->gameObject();
    rate->closeButton = Btn(box, "RateCloseBtn", "CLOSE", {0.5f, 0}, {150, 70}, {220, 76}, kGrey);
    layer->SetActive(false);
    return rate;
}

game::MoreAppsPanel* BuildMoreApps(GameObject* root) {
    GameObject* layer = Layer(root, "MoreAppsPanel", kDim, true);
    GameObject* box = Box(layer, "MoreAppsBox", {860, 400});
    auto* more = layer->AddComponent<game::MoreAppsPanel>();
    Label(box, "MoreAppsTitle", "MORE GAMES", 40, {0.5f, 1}, {0, -50}, {660, 60}, TextAnchor::MiddleCenter,
          kAmber);
    Label(box, "MoreAppsHint", "Find our other games at:", 28, {0.5f, 0.5f}, {0, 60}, {780, 40});
    more->addressText = Label(box, "MoreAppsAddress", "", 24, {0.5f, 0.5f}, {0, 0}, {800, 70});
    // The icons get a layer of their own, so the panel can handle them as one object, apart from
    // the title and the address.
    GameObject* icons = Layer(box, "MoreAppsIcons");
    icons->AddComponent<game::MoreAppsAdIcon>();
    more->icons = icons;
    more->cancelButton = Btn(box, "MoreAppsCancelBtn", "CANCEL", {0.5f, 0}, {0, 60}, {220, 76}, kGrey);
    layer->SetActive(false);
    return more;
}

}  // namespace

// Call it after the pages, the popups and the race page's panels are built: a placement whose page
// or panel is null is skipped without a message. `pages` itself must not be null.
void BuildServicePanels(GameObject* root, game::UIManager* pages) {
    // Advert placements: requested and counted, nothing is shown.
    if (pages->mapPage) pages->mapPage->AddComponent<game::ShowSmartBanner>();
    if (pages->garagePage) pages->garagePage->AddComponent<game::SelectionSceneAds>();
    // The size is compared first because the fuel panel's number is used as an index; the entry
    // found there can still be null, hence the second test.
    if (pages->popupsMan && pages->popupsMan->popups.size() > game::PopupsMan::kFuelPanel)
        if (GameObject* shop = pages->popupsMan->popups[game::PopupsMan::kFuelPanel].get())
            shop->AddComponent<game::PanelAds>();
    if (game::InGameUIPage* race = pages->inGamePage.get()) {
        if (race->pausePanel) NativePanel(race->pausePanel->gameObject(), "pauseNative");
        if (race->saveMePanel) NativePanel(race->saveMePanel->gameObject(), "failedNative");
        if (race->runSummary) race->runSummary->gameObject()->AddComponent<game::BackToMainMenuAd>();
    }

    // The panels lie over every page; their buttons sit on the map.
    game::LeaderboardPage* board = BuildBoard(root);
    game::RatePanel* rate = BuildRate(root);
    game::MoreAppsPanel* more = BuildMoreApps(root);
    engine::Ref<game::RatePanel> rateRef(rate);
    // The hook stays in StoreLinks after this function returns, so it holds a Ref and tests it
    // before use. It is set before the map is looked at, so the rating panel can be opened through
    // it even when there is no map page.
    game::StoreLinks::showRatePanel = [rateRef] {
        if (rateRef) rateRef->gameObject()->SetActive(true);
    };
    GameObject* map = pages->mapPage.get();
    // Without a map the three panels exist, but the buttons below are not made.
    if (!map) return;
    engine::Ref<GameObject> boardRef(board->gameObject()), moreRef(more->gameObject());
    // The best runs open from the map's row of doors (first in it); the store links sit in the title band
    // under the top bar, on the right.
    engine::Transform* row = map->transform()->Find("MapButtonRow");
    // When the map has no MapButtonRow, the button goes on the map itself, at its centre.
    Button* best = Btn(row ? row->gameObject() : map, "BestRunsBtn", "BEST RUNS", {0.5f, 0.5f}, {0, 0},
                       {226, 80}, kBlue, 26);
    best->gameObject()->transform()->SetAsFirstSibling();
    best->OnClick().AddListener([boardRef] {
        game::PlayClickSound();
        if (boardRef) boardRef->SetActive(true);
    });
    // Goes through StoreLinks::RateUs() and does not touch the rating panel here, unlike MORE
    // GAMES, which switches its panel on directly. MORE GAMES covers 20 to 230 from the right edge
    // and this button starts at 245, which leaves 15 between them.
    Btn(map, "RateUsBtn", "RATE US", {1, 1}, {-245, -101}, {170, 50}, kBlue, 24)->OnClick().AddListener([] {
        game::PlayClickSound();
        game::CustomAnalytics::logLevelStarted("Rate ", "");
        game::StoreLinks::RateUs();
    });
    Btn(map, "MoreGamesBtn", "MORE GAMES", {1, 1}, {-20, -101}, {210, 50}, kBlue, 24)
        ->OnClick()
        .AddListener([moreRef] {
            game::PlayClickSound();
            game::CustomAnalytics::logLevelStarted("More ", "");
            if (moreRef) moreRef->SetActive(true);
        });
}

}  // namespace content
