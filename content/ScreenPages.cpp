/*
 * Builds the page manager's object with everything under it, and can open one page by name for a
 * preview. BuildPages makes the manager first and hands it to the builders, which fill its fields
 * and give buttons listeners that call back into it. Siblings made later lie over earlier ones, so
 * the order of the build calls is also the order of the layers. A preview runs apart from this:
 * PreviewPage leaves a small behaviour in the scene, and its Update opens the page a little later.
 */
#include "content/ScreenPages.h"

#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "content/ScreenPalette.h"
#include "content/SettingsPage.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTesting.h"
#include "game/race/DataForUI.h"
#include "game/screens/FocusRing.h"
#include "game/screens/GamePlayLink.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/PopUp.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/SaveMePage.h"
#include "game/screens/TopBar.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPausePopup.h"
#include "game/screens/fadess.h"
#include "game/screens/newfadess.h"
#include "game/screens/texts.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;

namespace {

using namespace palette;
using namespace kit;

game::TopBar* BuildTopBar(GameObject* root, game::UIManager* pages) {
    Image* bar = CreateImage(root, "TopBar", Color{0.04f, 0.05f, 0.1f, 0.85f});
    Rt(bar)->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 90});
    // With the anchors in both upper corners the size is counted from their span, so the width of
    // 0 set above means the full width of the parent, at 90 high.
    Rt(bar)->SetAnchors({0, 1}, {1, 1});
    GameObject* go = bar->gameObject();
    auto* top = go->AddComponent<game::TopBar>();
    // The level opens the rank list (the button lies under the level's labels).
    Button* level = Btn(go, "TopBarLevelBtn", "", {0, 0.5f}, {60, 0}, {116, 84}, Color{1, 1, 1, 0.06f});
    // The labels made after this button lie over it but are no raycast targets, so a press on the
    // level's number still lands here.
    level->OnClick().AddListener([pages] { pages->ShowRankList(true); });
    Label(go, "levelCaption", "LEVEL", 18, {0, 0.5f}, {60, 22}, {100, 24}, TextAnchor::MiddleCenter, kAmber);
    top->levelText = Label(go, "levelText", "1", 34, {0, 0.5f}, {60, -12}, {100, 40});
    top->expBar = Bar(go, "expBar", {0, 0.5f}, {260, -14}, {220, 16}, kGreen);
    top->expText = Label(go, "expText", "0 / 0", 20, {0, 0.5f}, {260, 14}, {240, 28});
    Label(go, "coinsCaption", "COINS", 18, {0.5f, 0.5f}, {-60, 22}, {120, 24}, TextAnchor::MiddleCenter,
          kAmber);
    top->coinsText = Label(go, "coinsText", "0", 34, {0.5f, 0.5f}, {-60, -12}, {260, 40});
    Label(go, "fuelCaption", "FUEL", 18, {1, 0.5f}, {-290, 22}, {120, 24}, TextAnchor::MiddleCenter, kAmber);
    top->fuelImg = Bar(go, "fuelImg", {1, 0.5f}, {-290, -14}, {160, 16}, kAmber);
    top->fuelText = Label(go, "fuelText", "0", 24, {1, 0.5f}, {-170, 8}, {80, 30});
    top->fuelTimerText = Label(go, "fuelTimerText", "", 20, {1, 0.5f}, {-170, -20}, {80, 26});
    Button* shop = Btn(go, "FuelShopBtn", "+", {1, 0.5f}, {-70, 0}, {70, 70}, kGreen, 40);
    shop->OnClick().AddListener([pages] { pages->OnClickTopBarButton(game::PopupsMan::kFuelPanel); });
    return top;
}

game::PopupsMan* BuildPopups(GameObject* root, game::UIManager* pages) {
    // A plain container that takes no presses itself: with both panels hidden, the pages below
    // stay usable. Each panel brings its own dimmed, blocking layer.
    GameObject* go = Layer(root, "Popups");
    auto* man = go->AddComponent<game::PopupsMan>();
    // Panel 0: a message.
    GameObject* message = Layer(go, "MessagePopup", kDim, true);
    GameObject* mbox = Box(message, "MessageBox", {700, 320});
    auto* pop = message->AddComponent<game::PopUp>();
    pop->pop_up_panel = mbox;
    pop->pop_up_text = Label(mbox, "MessageText", "", 30, {0.5f, 0.5f}, {0, 70}, {640, 140});
    // A long message (a damaged profile's names) gets smaller rather than running under the button.
    pop->pop_up_text->SetResizeTextForBestFit(true);
    pop->pop_up_text->SetResizeTextMinSize(16);
    pop->pop_up_text->SetResizeTextMaxSize(30);
    Btn(mbox, "MessageOkBtn", "OK", {0.5f, 0}, {0, 70}, {200, 80})->OnClick().AddListener([pages] {
        pages->ClosePopups();
    });
    message->SetActive(false);
    // Panel 1: the fuel shop, six rows in two columns.
    GameObject* fuel = Layer(go, "FuelPopup", kDim, true);
    GameObject* fbox = Box(fuel, "FuelBox", {1000, 560});
    Label(fbox, "FuelTitle", "FUEL SHOP", 44, {0.5f, 1}, {0, -50}, {600, 60}, TextAnchor::MiddleCenter,
          kAmber);
    const Color icons[5] = {{0.95f, 0.3f, 0.2f, 1},
                            {0.95f, 0.45f, 0.2f, 1},
                            {0.95f, 0.6f, 0.2f, 1},
                            {0.95f, 0.75f, 0.2f, 1},
                            {0.95f, 0.9f, 0.2f, 1}};
    // Five tints against six rows: the list ends at index 4, so the last row, the one with the
    // green button, has no entry in it.
    man->fuelSp.assign(std::begin(icons), std::end(icons));
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        // Even rows go left and odd ones right, and the whole-number i / 2 moves down a line every
        // two rows. Row 3 gets x 240 and y 120 - 120 * 1 = 0, then 30 less when placed. At 440
        // wide the columns leave a gap of 40 between them.
        const Vec2 at{i % 2 == 0 ? -240.0f : 240.0f, 120.0f - 120.0f * static_cast<float>(i / 2)};
        Image* row = CreateImage(fbox, ("FuelRow" + n).c_str(), Color{1, 1, 1, 0.06f});
        Rt(row)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {at.x, at.y - 30}, {440, 100});
        GameObject* r = row->gameObject();
        game::PopupsMan::FuelItem item;
        item.icon = CreateImage(r, ("FuelIcon" + n).c_str(), kAmber);
        Rt(item.icon.get())->Place({0, 0.5f}, {0, 0.5f}, {15, 0}, {60, 60});
        item.quantity = Label(r, ("FuelQuant" + n).c_str(), "0", 32, {0, 0.5f}, {90, 0}, {110, 60});
        item.buy =
            Btn(r, ("FuelBuy" + n).c_str(), "", {1, 0.5f}, {-15, 0}, {200, 70}, i == 5 ? kGreen : kBlue);
        // The price is a label of its own on the button, so it can be changed through the item
        // without looking for the button's caption.
        item.price = Label(item.buy->gameObject(), ("FuelPrice" + n).c_str(), "0", 26, {0.5f, 0.5f}, {0, 0},
                           {180, 60});
        man->fuelItems.push_back(item);
    }
    man->closeButton = Btn(fbox, "ClosePopupBtn", "X", {1, 1}, {-40, -40}, {64, 64}, kRed, 34);
    man->closeButton->OnClick().AddListener([pages] { pages->ClosePopups(); });
    fuel->SetActive(false);
    // A panel's place in this list is its number, message 0 and fuel shop 1, so a new popup
    // belongs at the end.
    man->popups = {message, fuel};
    return man;
}

void BuildMenuPages(GameObject* root, game::UIManager* pages) {
    BuildMapPage(root, pages);
    BuildGaragePage(root, pages);
    BuildPreRacePage(root, pages);
    BuildDailyBonusPage(root, pages);
    BuildRankListPanel(root, pages);

    // The back buttons of the garage and the pre-race page (top left, under the top bar; and bottom left).
    pages->backBtn = Btn(root, "backBtn", "BACK", {0, 1}, {20, -110}, {180, 80}, kGrey);
    pages->backBtn2 = Btn(root, "backBtn2", "<", {0, 0}, {20, 20}, {100, 100}, kGrey, 44);
}

// Opens a page for a preview once the pages have shown the map on their first frame.
class PagePreview : public engine::Behaviour {
public:
    engine::Ref<game::UIManager> pages;
    std::string page;
    // Counts the calls of Update; the page is opened on the second one only.
    int frames = 0;
    void Update() override;
};

struct PreviewEntry {
    const char* name;
    const char* focus;  // the button the keys' focus starts on
};
// The one table behind both IsPreviewPage and the starting focus. A new preview needs an entry
// here, a branch in PagePreview::Update and its name in PreviewPageNames, which is written out by
// hand.
constexpr PreviewEntry kPreviews[] = {
    {"Map", "WorldPlayBtn0"},         {"Garage", "GaragePlayBtn"},
    {"BuyBooster", "BoosterPlayBtn"}, {"DailyBonus", "DailyCollectBtn"},
    {"Ranks", "RankBackBtn"},         {"FuelShop", "FuelBuy4"},
    {"Message", "MessageOkBtn"},      {"InGame", ""},
    {"Pause", "ResumeBtn"},           {"Revive", "SaveMeBtn"},
    {"Summary", "CollectBtn"},        {"Settings", "SetFullscreenBtn"},
};

void PagePreview::Update() {
    // The count goes up before the test, so the first call returns at 1, the second does the work
    // at 2 and later ones return again. If the manager is gone by the second call, the preview is
    // not tried again.
    if (++frames != 2 || !pages) return;
    game::UIManager& m = *pages;
    // Every page but the day's bonus is shown alone, without the bonus a fresh profile finds over the map.
    if (page != "DailyBonus" && m.dailyBonusPage) m.dailyBonusPage->SetActive(false);
    // Pause, revive and summary are opened through the in-race page, so that page has to be shown
    // before any of them.
    const bool race = page == "InGame" || page == "Pause" || page == "Revive" || page == "Summary";
    if (race) m.ShowPage(game::UIPages::InGame);
    // The map itself, not the day's bonus that may have opened over it.
    if (page == "Map") m.ShowPage(game::UIPages::Map);
    if (page == "Garage") m.ShowPage(game::UIPages::Garage);
    if (page == "BuyBooster") {
        m.ShowPage(game::UIPages::Garage);
        m.ShowPage(game::UIPages::BuyBooster);
    }
    if (page == "DailyBonus") m.ShowPage(game::UIPages::DailyBonus);
    if (page == "Ranks") m.ShowRankList(true);
    if (page == "FuelShop") m.ShowPurchaseScreen(game::PopupsMan::kFuelPanel, true);
    if (page == "Message" && m.popupsMan) m.popupsMan->ShowMessage("You need 2000 coins for this fuel pack.");
    if (page == "Pause") m.inGamePage->ActivatePausePanel(true);
    if (page == "Revive") m.inGamePage->OnTimeEnded();
    if (page == "Summary") m.inGamePage->OpenRunSummary();
    if (page == "Settings")
        if (GameObject* settings = SettingsPageObject()) settings->SetActive(true);
    // Comes last, so that the page is already open when its button is looked up. Entries without a
    // focus button leave the selection as it is.
    for (const PreviewEntry& e : kPreviews)
        if (page == e.name && *e.focus)
            if (auto* events = EventSystem::Current()) {
                events->SetNavigationEnabled(true);
                events->SetSelected(FindButton(e.focus));
            }
}

}  // namespace

// Puts both components on the manager's own object, the shared values first and filled in before
// the link is added. Each call adds another pair, so call it once per manager.
void AttachRaceToPages(game::UIManager* pages) {
    auto* shared = pages->gameObject()->AddComponent<game::DataForUI>();
    shared->maxBackwashMultiplier = 10;
    shared->scoreForMeter = 1;
    pages->gameObject()->AddComponent<game::GamePlayLink>();
}

const char* PreviewPageNames() {
    return "Map, Garage, BuyBooster, DailyBonus, Ranks, FuelShop, Message, InGame, Pause, Revive, Summary, "
           "Settings";
}

bool IsPreviewPage(std::string_view name) {
    // The match is exact, capitals included: "Garage" is accepted, "garage" is not.
    for (const PreviewEntry& e : kPreviews)
        if (name == e.name) return true;
    return false;
}

void PreviewPage(game::UIManager* pages, const std::string& name) {
    // The preview lives on an object of its own and this call returns before anything opens. A
    // name that is not in the table opens no page, but the daily bonus page still gets hidden on
    // the second frame.
    auto* preview = GameObject::Create("PagePreview")->AddComponent<PagePreview>();
    preview->pages = pages;
    preview->page = name;
}

game::UIManager* BuildPages() {
    Canvas* canvas = CreateCanvas("PagesCanvas", 10);
    GameObject* root = Layer(canvas->gameObject(), kPagesObjectName);
    // The manager's fields are set below; its Awake runs once the whole tree is built.
    auto* pages = root->AddComponent<game::UIManager>();

    BuildMenuPages(root, pages);
    // A plain layer, unlike the menu pages: it takes no presses itself, only the controls built on
    // it do.
    GameObject* race = Layer(root, "InGamePage");
    race->SetActive(false);
    pages->inGamePage = BuildInGamePage(race);
    // After the pages, so the bar stays visible over them, and before the popups, so that their
    // dimmed layers cover the bar as well.
    pages->topBar = BuildTopBar(root, pages);
    pages->popupsMan = BuildPopups(root, pages);
    BuildServicePanels(root, pages);
    // Over every page and popup: opened from the map, the pause popup and the main menu.
    BuildSettingsPage(root);

    // A canvas of its own with a higher order than the pages' (50 against 10) keeps the focus ring
    // above everything, settings included. Its layer is a plain container, so presses fall through
    // to the pages.
    Canvas* focus = CreateCanvas("FocusCanvas", 50);
    GameObject* ring = Layer(focus->gameObject(), "FocusRing");
    ring->AddComponent<game::FocusRing>();
    return pages;
}

}  // namespace content
