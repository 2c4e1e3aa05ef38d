/*
 * Builds the prize wheel's whole scene in code: BuildScene makes the profile keeper, camera and
 * canvas, then one FortuneWheelManager whose public fields the helper functions fill with the
 * objects they create. BuildWheelGroup gives it the two wheels, BuildInfoGroup the balances and
 * the spin button, and the two dialog builders add panels that start hidden. The manager and the
 * RewardedVideo beside it are passed to the dialog builders, so presses in a dialog act on the
 * same two components. Order matters: settings are loaded before a dialog prints them, and buttons
 * exist before listeners or focus refer to them.
 */
#include "content/PrizeWheelScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/ScreenKit.h"
#include "content/ScreenPalette.h"
#include "content/art/WheelArt.h"
#include "content/audio/SoundsManSetup.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "game/progression/ProfileKeeper.h"
#include "game/screens/FocusRing.h"
#include "game/screens/wheel/ExchangeCoins.h"
#include "game/screens/wheel/FortuneWheelManager.h"
#include "game/screens/wheel/GetFreeTurn.h"
#include "game/screens/wheel/MiniGameIndex.h"
#include "game/screens/wheel/RewardedVideo.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using game::FortuneWheelManager;
using namespace engine::ui;
using namespace kit;
using namespace palette;

namespace {

constexpr float kDisc = 560;  // the disc's size on the canvas
// The side of the drawn disc picture in pixels. It is apart from kDisc: the 512 pixel picture is
// shown at 560 canvas units, so changing one changes sharpness and changing the other changes
// layout.
constexpr int kDiscPixels = 512;

// The colour of a sector by what it pays.
Color CoinSectorColor(int prize) {
    // A prize without a case of its own gets the gold of the default, so a new amount still shows
    // a coloured sector, though it shares that gold with other unlisted amounts.
    switch (prize) {
        case 100:
            return {0.2f, 0.45f, 0.9f, 1};
        case 200:
            return {0.15f, 0.65f, 0.35f, 1};
        case 300:
            return {0.1f, 0.62f, 0.7f, 1};
        case 500:
            return {0.55f, 0.3f, 0.85f, 1};
        case 700:
            return {0.95f, 0.5f, 0.12f, 1};
        case 900:
            return {0.85f, 0.2f, 0.25f, 1};
        default:
            return {0.9f, 0.7f, 0.1f, 1};
    }
}

// Tags are compared as exact text, and SectorFace tests the same four strings. A tag renamed or
// added has to change in both, or the sector turns grey here and reads "0 NOTHING" there.
Color TagColor(const std::string& tag) {
    if (tag == "Coins") return {0.9f, 0.68f, 0.1f, 1};
    if (tag == "10") return {0.15f, 0.45f, 0.9f, 1};
    if (tag == "Diamonds") return {0.2f, 0.72f, 0.85f, 1};
    if (tag == "Jewels") return {0.8f, 0.25f, 0.65f, 1};
    return {0.35f, 0.37f, 0.45f, 1};
}

// The big and small lines written on a sector's face.
void SectorFace(FortuneWheelManager::WheelKind kind, int sector, std::string& big, std::string& small) {
    if (kind == FortuneWheelManager::WheelKind::Coins) {
        big = FortuneWheelManager::SectorLabel(kind, sector);
        small = "COINS";
        return;
    }
    // The tag list is indexed by sector with no range check, so sector must lie within it.
    // BuildWheel uses the same index for the colour, which keeps a sector's words and colour in
    // step.
    const std::string& tag = FortuneWheelManager::DiamondWheelTags()[static_cast<size_t>(sector)];
    if (tag == "Coins") {
        big = "100+";
        small = "COINS";
    } else if (tag == "10") {
        // The tag "10" means ten diamonds, while the tag "Diamonds" below pays a single one.
        big = "10";
        small = "DIAMONDS";
    } else if (tag == "Diamonds") {
        big = "1";
        small = "DIAMOND";
    } else if (tag == "Jewels") {
        big = "10";
        small = "GEMS";
    } else {
        big = "0";
        small = "NOTHING";
    }
}

// One wheel: the disc (which turns, with its labels) under a fixed pointer and hub.
RectTransform* BuildWheel(GameObject* group, FortuneWheelManager::WheelKind kind, GameObject*& gameOut) {
    const bool coins = kind == FortuneWheelManager::WheelKind::Coins;
    const char* name = coins ? "CoinWheel" : "DiamondWheel";
    // The holder carries the wheel's name and fills the group; the disc is its child. Both kinds
    // are built in the same place and neither is hidden here.
    GameObject* game = CreateUiObject(name, group)->gameObject();
    Rt(game)->Stretch();
    std::vector<Color> colors;
    // Sector k is coloured by the prize at 30 * (k + 1) degrees: sector 0 asks for 30, sector 1
    // for 60. The labels below use the same angle, so a change to one must be made to the other.
    for (int k = 0; k < game::PrizeWheel::kSectors; ++k)
        colors.push_back(coins ? CoinSectorColor(game::PrizeWheel::PrizeForAngle(30 * (k + 1)))
                               : TagColor(FortuneWheelManager::DiamondWheelTags()[static_cast<size_t>(k)]));
    auto sprite =
        art::WheelDiscSprite(coins ? "PrizeWheelCoinDisc" : "PrizeWheelDiamondDisc", colors, kDiscPixels);
    Image* disc = CreateImage(game, std::string(name) + "Disc", Color::White(), sprite);
    disc->SetRaycastTarget(false);
    Rt(disc)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kDisc, kDisc});
    // The labels ride on the disc, written across each sector and upright when it is under the pointer.
    const float radius = kDisc * 0.5f * 0.9f;
    for (int k = 0; k < game::PrizeWheel::kSectors; ++k) {
        // The angle runs counter-clockwise from the right, and 90 is the top, where the pointer
        // stands. Sector 0 gets 120 degrees, up and to the left: cos is -0.5 and sin about 0.87. A
        // clockwise turn of 30 brings it under the pointer.
        const float deg = 90.0f + 30.0f * static_cast<float>(k + 1);
        const float rad = deg * engine::kDeg2Rad;
        std::string big, small;
        SectorFace(kind, k, big, small);
        const std::string n = std::to_string(k);
        // Puts one line of text at distance r from the centre along the sector's middle. The
        // sector number ends the object's name, so the labels of one disc have different names.
        auto put = [&](const char* what, const std::string& text, int size, float r, float width) {
            Text* t = Label(disc->gameObject(), (std::string(name) + what + n).c_str(), text, size,
                            {0.5f, 0.5f}, {r * std::cos(rad), r * std::sin(rad)}, {width, size + 8.0f});
            t->SetFontStyle(Font::Style::Bold);
            t->SetOutline(true, Color{0, 0, 0, 0.6f});
            // Tilts the text by the sector's distance from the top: sector 0 leans 30 degrees,
            // which the disc's turn to the pointer cancels, leaving it upright.
            t->gameObject()->transform()->SetLocalRotation(
                engine::Quat::AngleAxis(deg - 90.0f, engine::Vec3::Forward()));
        };
        // The small word sits where the sector is wide enough for "DIAMONDS".
        put("Big", big, big.size() > 3 ? 30 : 36, radius * 0.8f, 110);
        // The label radius is 560 * 0.5 * 0.9 = 252, so this line sits about 159 from the centre
        // and the big one about 202. Big texts of over three characters, such as "100+", drop from
        // size 36 to 30.
        put("Small", small, 14, radius * 0.63f, 90);
    }
    gameOut = game;
    return Rt(disc);
}

void BuildWheelGroup(GameObject* canvas, FortuneWheelManager* man) {
    RectTransform* group = CreateUiObject("WheelGroup", canvas);
    group->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-270, -40}, {600, 600});
    // The loop follows the values of WheelKind, so Games[kind] and Circles[kind] belong to the
    // same wheel. Both lists must grow together and in this order.
    for (int kind = 0; kind < FortuneWheelManager::kWheelKinds; ++kind) {
        GameObject* game = nullptr;
        RectTransform* disc =
            BuildWheel(group->gameObject(), static_cast<FortuneWheelManager::WheelKind>(kind), game);
        man->Games.emplace_back(game);
        man->Circles.emplace_back(disc);
    }
    Image* hub = CreateImage(group->gameObject(), "WheelHub", Color{0.98f, 0.78f, 0.25f, 1},
                             Sprite::Circle("PrizeWheelHub", 128));
    hub->SetRaycastTarget(false);
    Rt(hub)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    // Takes the circle made for the outer hub by its name, so the outer hub has to be created
    // first. The same shape at 70 inside 96 leaves a gold rim of 13 units.
    Image* hubIn = CreateImage(hub->gameObject(), "WheelHubInner", Color{0.45f, 0.12f, 0.5f, 1},
                               Sprite::Find("PrizeWheelHub"));
    hubIn->SetRaycastTarget(false);
    Rt(hubIn)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
    Image* pointer = CreateImage(group->gameObject(), "WheelPointer", Color::White(),
                                 art::WheelPointerSprite("PrizeWheelPointer", 64, 80));
    pointer->SetRaycastTarget(false);
    // The pivot is the pointer's bottom edge, placed at 280 - 44 = 236 above the centre. With a
    // height of 68 it reaches 304, so it covers the outer 44 units of the disc and stands 24
    // beyond its edge.
    Rt(pointer)->Place({0.5f, 0.5f}, {0.5f, 0.0f}, {0, kDisc * 0.5f - 44}, {54, 68});
    man->wheelGroup = group;
}

// Finds the text of a button through its child named "Text". The result is null when there is no
// such child or it has no Text component.
Text* ButtonLabel(Button* b) {
    engine::Transform* t = b->gameObject()->transform()->Find("Text");
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

void BuildInfoGroup(GameObject* canvas, FortuneWheelManager* man) {
    Image* plate = CreateImage(canvas, "WheelInfo", kPlate);
    // The plate's left edge is at 340 - 240 = 100 and the disc's right edge at -270 + 280 = 10,
    // which leaves 90 units between them. Widening either eats into that gap.
    Rt(plate)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {340, -50}, {480, 600});
    GameObject* info = plate->gameObject();
    const Vec2 mid{0.5f, 0.5f};
    Label(info, "wheelCoinsCaption", "WHEEL COINS", 22, mid, {0, 262}, {400, 30}, TextAnchor::MiddleCenter,
          kAmber);
    man->CurrentCoinsText = Label(info, "wheelCoinsText", "0", 56, mid, {0, 212}, {400, 70});
    man->CurrentCoinsText->SetFontStyle(Font::Style::Bold);
    man->CoinsDeltaText = Label(info, "wheelDeltaText", "", 30, mid, {0, 160}, {400, 40});
    Label(info, "wheelDiamondsCaption", "DIAMONDS", 20, mid, {-115, 112}, {200, 28}, TextAnchor::MiddleCenter,
          Color{0.45f, 0.85f, 1, 1});
    man->Diamonds = Label(info, "wheelDiamondsText", "0", 38, mid, {-115, 72}, {200, 48});
    Label(info, "wheelGemsCaption", "GEMS", 20, mid, {115, 112}, {200, 28}, TextAnchor::MiddleCenter,
          Color{1, 0.5f, 0.85f, 1});
    man->Gems = Label(info, "wheelGemsText", "0", 38, mid, {115, 72}, {200, 48});
    Label(info, "wheelTriesCaption", "TRIES LEFT", 20, mid, {-115, 22}, {200, 28}, TextAnchor::MiddleCenter,
          kAmber);
    man->TriesText = Label(info, "wheelTriesText", "0", 38, mid, {-115, -18}, {200, 48});
    Label(info, "wheelCostCaption", "NEXT TRY COSTS", 20, mid, {115, 22}, {220, 28}, TextAnchor::MiddleCenter,
          kAmber);
    man->TurnCost = Label(info, "wheelCostText", "0", 38, mid, {115, -18}, {200, 48});
    // BuildScene later adds the press listener to this button and makes it the home focus, so this
    // function has to run before both.
    man->TurnButton = Btn(info, "WheelSpinBtn", "SPIN", mid, {0, -110}, {360, 96}, kGreen, 46);
    man->No_Enough_Coins = Label(info, "wheelMessageText", "", 28, mid, {0, -185}, {460, 40},
                                 TextAnchor::MiddleCenter, Color{1, 0.75f, 0.3f, 1});
    man->infoGroup = Rt(plate);
}

// Makes a dimmed layer with a box named after it plus "Box", and returns the layer, which is what
// gets shown and hidden. The manager is given the box instead. Callers find the box again by that
// name.
GameObject* Dialog(GameObject* canvas, const char* name, Vec2 size, FortuneWheelManager* man) {
    GameObject* layer = Layer(canvas, name, kDim, true);
    GameObject* box = Box(layer, (std::string(name) + "Box").c_str(), size);
    man->dialogs.emplace_back(Rt(box));
    return layer;
}

game::ExchangeCoins* BuildExchange(GameObject* canvas, FortuneWheelManager* man, game::RewardedVideo* video,
                                   GameObject*& panelOut) {
    GameObject* panel = Dialog(canvas, "ExchangePanel", {760, 580}, man);
    // The name must be the one Dialog composes, panel name plus "Box": the result of Find is used
    // without a null check.
    GameObject* box = panel->transform()->Find("ExchangePanelBox")->gameObject();
    auto* ex = panel->AddComponent<game::ExchangeCoins>();
    ex->fortuneWheelManager = man;
    const Vec2 mid{0.5f, 0.5f};
    Label(box, "ExchangeTitle", "EXCHANGE", 44, mid, {0, 240}, {600, 56}, TextAnchor::MiddleCenter, kAmber);
    // The 50 and the 20 in these captions are fixed text, not read from the settings or from
    // ExchangeCoins, so they do not follow a change of the rates.
    Label(box, "ExchangeDiamondsCaption", "DIAMONDS x 50", 22, mid, {-170, 170}, {300, 30});
    ex->Diamonds = Label(box, "ExchangeDiamondsText", "0", 44, mid, {-170, 125}, {300, 54});
    Label(box, "ExchangeGemsCaption", "GEMS x 20", 22, mid, {170, 170}, {300, 30});
    ex->Crystals = Label(box, "ExchangeGemsText", "0", 44, mid, {170, 125}, {300, 54});
    ex->worthText = Label(box, "ExchangeWorthText", "", 30, mid, {0, 70}, {600, 40});
    ex->watchButton = Btn(box, "ExchangeWatchBtn", "WATCH VIDEO", mid, {-170, 0}, {300, 80}, kBlue, 28);
    ex->ExchnageCoinsButton = Btn(box, "ExchangeBtn", "EXCHANGE", mid, {170, 0}, {300, 80}, kGreen, 30);
    ex->showed_text = Label(box, "ExchangeShownText", "", 24, mid, {0, -68}, {700, 34});
    Label(box, "ExchangeCashCaption", "Wheel coins become race coins, one for one.", 22, mid, {0, -125},
          {700, 30});
    ex->cashInButton = Btn(box, "CashInBtn", "CASH IN", mid, {0, -195}, {380, 80}, kAmber, 30);
    ex->cashInText = ButtonLabel(ex->cashInButton.get());
    Button* close = Btn(box, "ExchangeCloseBtn", "X", {1, 1}, {-20, -20}, {64, 64}, kRed, 34);
    // The listeners copy plain pointers, since the local variables are gone by the time a button
    // is pressed. The objects pointed to must live as long as the buttons do.
    ex->watchButton->OnClick().AddListener([video] { video->Watch(); });
    ex->ExchnageCoinsButton->OnClick().AddListener([ex] { ex->onExchange(); });
    ex->cashInButton->OnClick().AddListener([ex] { ex->CashIn(); });
    close->OnClick().AddListener([panel] { panel->SetActive(false); });
    // The video component and the exchange share this one button, so it can be assigned only after
    // the button is made above.
    video->ExchnageCoinsButton = ex->ExchnageCoinsButton;
    panel->SetActive(false);
    panelOut = panel;
    return ex;
}

GameObject* BuildFreeTurn(GameObject* canvas, FortuneWheelManager* man, game::RewardedVideo* video) {
    GameObject* panel = Dialog(canvas, "FreeTurnPanel", {720, 340}, man);
    GameObject* box = panel->transform()->Find("FreeTurnPanelBox")->gameObject();
    auto* free = panel->AddComponent<game::GetFreeTurn>();
    free->fortuneWheelManager = man;
    const Vec2 mid{0.5f, 0.5f};
    Label(box, "FreeTurnTitle", "NO TRIES LEFT", 44, mid, {0, 110}, {600, 56}, TextAnchor::MiddleCenter,
          kAmber);
    // The number of tries is written into the text once, while building. The manager's settings
    // must be loaded by then, and a later change to them does not show here.
    Label(box, "FreeTurnText",
          "Watch a video for " + std::to_string(man->settings.initialTries) + " free tries.", 26, mid,
          {0, 40}, {640, 36});
    Button* watch = Btn(box, "FreeTurnWatchBtn", "WATCH VIDEO", mid, {-170, -70}, {300, 80}, kBlue, 28);
    free->FreeTurnButton = Btn(box, "FreeTurnBtn", "FREE TRIES", mid, {170, -70}, {300, 80}, kGreen, 30);
    Button* close = Btn(box, "FreeTurnCloseBtn", "X", {1, 1}, {-20, -20}, {64, 64}, kRed, 34);
    watch->OnClick().AddListener([video] { video->Watch(); });
    free->FreeTurnButton->OnClick().AddListener([free] { free->TakeFreeTurns(); });
    close->OnClick().AddListener([panel] { panel->SetActive(false); });
    // Like the exchange button in BuildExchange, this button is shared with the same video
    // component: one RewardedVideo serves both dialogs and holds a button from each.
    video->FreeTurnButton = free->FreeTurnButton;
    panel->SetActive(false);
    return panel;
}

void BuildScene() {
    // The profile first: the wheel reads its balances from it, the cash-in adds to its coins.
    GameObject* root = GameObject::Create("PrizeWheelRoot");
    root->AddComponent<game::ProfileKeeper>();
    MakeSoundsMan(root->transform());

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::Camera::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color{0.1f, 0.04f, 0.16f, 1});

    // The sorting order 10 keeps this canvas below the focus canvas, which has 50, so the focus
    // ring is drawn over the page and its dialogs.
    Canvas* canvas = CreateCanvas("WheelCanvas", 10);
    GameObject* c = canvas->gameObject();
    Layer(c, "WheelBackground", Color{0.16f, 0.06f, 0.24f, 1});
    Label(c, "WheelTitle", "PRIZE WHEEL", 52, {0.5f, 1}, {0, -18}, {600, 76}, TextAnchor::MiddleCenter,
          kAmber)
        ->SetFontStyle(Font::Style::Bold);

    GameObject* managerObj = CreateUiObject("FortuneWheelManager", c)->gameObject();
    auto* man = managerObj->AddComponent<FortuneWheelManager>();
    // Has to come before BuildFreeTurn, which prints initialTries from these settings.
    man->settings = game::PrizeWheelSettings::LoadFromFile(game::PrizeWheelSettings::AssetPath());
    auto* video = managerObj->AddComponent<game::RewardedVideo>();
    auto* leave = managerObj->AddComponent<game::MiniGameIndex>();
    leave->loadScene = [] { LoadMainSceneAtMap(); };

    BuildWheelGroup(c, man);
    BuildInfoGroup(c, man);
    // Sits at the foot of the info plate, so BuildInfoGroup must have set infoGroup. It spans -285
    // to -215, just under the message line, whose lower edge is at -205.
    Button* exchangeBtn = Btn(man->infoGroup->gameObject(), "WheelExchangeBtn", "EXCHANGE", {0.5f, 0.5f},
                              {0, -250}, {360, 70}, kAmber, 30);
    Button* back = Btn(c, "WheelBackBtn", "BACK", {0, 1}, {20, -20}, {180, 80}, kGrey);

    GameObject* exchangePanel = nullptr;
    BuildExchange(c, man, video, exchangePanel);
    GameObject* freePanel = BuildFreeTurn(c, man, video);
    // No button in this scene opens the free-tries panel; the manager is given it here, while the
    // exchange panel is opened by the listener below.
    man->NotEnoughTries = freePanel;
    leave->panels = {exchangePanel, freePanel};
    leave->homeFocus = man->TurnButton.get();

    man->TurnButton->OnClick().AddListener([man] { man->TurnWheel(); });
    // The panel pointer is captured by value, so this must follow BuildExchange: before that call
    // it is still null.
    exchangeBtn->OnClick().AddListener([exchangePanel] { exchangePanel->SetActive(true); });
    back->OnClick().AddListener([leave] { leave->LoadScene(); });

    Canvas* focus = CreateCanvas("WheelFocusCanvas", 50);
    Layer(focus->gameObject(), "FocusRing")->AddComponent<game::FocusRing>();
}

}  // namespace

void RegisterPrizeWheelScene() {
    // Registration hands over only the builder; the objects are made when it is run. The Scene
    // argument is ignored, as BuildScene creates its own root objects.
    engine::SceneManager::Register(kPrizeWheelSceneName, [](engine::Scene&) { BuildScene(); });
}

}  // namespace content
