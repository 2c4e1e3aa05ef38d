// The in-race page: the HUD (clock, checkpoint distance, coins, odometer, combo, speed, nitro, the
// buttons and the two steering halves) and, over it, the pause popup, the revive offer and the run
// summary. Corners and edges anchor everything, so the page fits a landscape and a portrait screen.
#include <string>

#include "content/ScreenPages.h"
#include "content/ScreenPalette.h"
#include "content/SettingsPage.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/InGameUIPage.h"
#include "game/screens/SaveMePage.h"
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

using palette::kAmber;
using palette::kBlue;
using palette::kDim;
using palette::kGreen;
using palette::kPanel;
using palette::kPlate;
using palette::kRed;
// Over the road the grey buttons are a little see-through.
// The colours follow the player's palette: read when the page is built.
const Color& kGrey = palette::kHudGrey;

template <typename T>
RectTransform* Rt(T* c) {
    return c->gameObject()->template GetComponent<RectTransform>();
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vec2 anchor,
            Vec2 at, Vec2 box, Color color = Color::White(), TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = CreateText(parent, name, text, size, align, color);
    t->SetRaycastTarget(false);
    Rt(t)->Place(anchor, anchor, at, box);
    return t;
}

Image* Plate(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size, Color c = kPlate,
             bool hit = false) {
    Image* img = CreateImage(parent, name, c);
    img->SetRaycastTarget(hit);
    Rt(img)->Place(anchor, anchor, at, size);
    return img;
}

Button* Btn(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 at,
            Vec2 size, Color color = kBlue, int fontSize = 30) {
    Button* b = CreateButton(parent, name, text, color);
    Rt(b)->Place(anchor, anchor, at, size);
    if (engine::Transform* t = b->gameObject()->transform()->Find("Text"))
        if (Text* label = t->gameObject()->GetComponent<Text>()) {
            label->SetFontSize(fontSize);
            label->SetFontStyle(Font::Style::Bold);
        }
    return b;
}

Image* Bar(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size, Color fill) {
    Image* back = Plate(parent, name + "Back", anchor, at, size);
    Image* img = CreateImage(back->gameObject(), name, fill);
    img->SetRaycastTarget(false);
    Rt(img)->Stretch();
    img->SetFilled(Image::FillMethod::Horizontal, 0, 0);
    return img;
}

// A modal overlay: a dimmed layer over the whole screen that takes every press, with a centred box.
GameObject* Overlay(GameObject* page, const std::string& name, Vec2 box, GameObject** frame) {
    Image* dim = CreateImage(page, name, kDim);
    Rt(dim)->Stretch();
    *frame = Plate(dim->gameObject(), name + "Box", {0.5f, 0.5f}, {0, 0}, box, kPanel, true)->gameObject();
    dim->gameObject()->SetActive(false);
    return dim->gameObject();
}

void BuildHud(game::InGameUIPage* p, GameObject* hud) {
    // The steering halves lie under everything else on the HUD.
    for (int side = 0; side < 2; ++side) {
        Image* area = CreateImage(hud, side == 0 ? "LeftArea" : "RightArea", Color{1, 1, 1, 0});
        Rt(area)->Stretch();
        Rt(area)->SetAnchors({side * 0.5f, 0}, {side * 0.5f + 0.5f, 1});
        (side == 0 ? p->leftArea : p->rightArea) = area->gameObject()->AddComponent<EventTrigger>();
    }

    // Top centre: the checkpoint clock and the distance to the next checkpoint.
    GameObject* clock = Plate(hud, "ClockPlate", {0.5f, 1}, {0, -12}, {260, 130})->gameObject();
    Label(clock, "TimeCaption", "TIME", 20, {0.5f, 1}, {0, -16}, {200, 26}, kAmber);
    p->timeText = Label(clock, "timeText", "00", 64, {0.5f, 0.5f}, {0, -4}, {240, 76});
    p->timerBarFill = Bar(clock, "timerBarFill", {0.5f, 0}, {0, 12}, {220, 10}, kAmber);
    p->mileStoneDistance = Label(hud, "mileStoneDistance", "0 m", 28, {0.5f, 1}, {0, -148}, {300, 36});
    p->checkBarFill = Bar(hud, "checkBarFill", {0.5f, 1}, {0, -188}, {300, 12}, kGreen);
    p->comboText = Label(hud, "comboText", "", 48, {0.5f, 1}, {0, -210}, {300, 60}, kAmber);
    p->comboText->gameObject()->SetActive(false);

    // Top left: the run's coins, the odometer and the mission line.
    GameObject* coins = Plate(hud, "CoinsPlate", {0, 1}, {20, -20}, {240, 60})->gameObject();
    Plate(coins, "CoinIcon", {0, 0.5f}, {32, 0}, {36, 36}, kAmber);
    // Labels are placed by their left edge here: each stays inside its plate.
    p->coinsText = Label(coins, "inGameCoinsText", "0", 34, {0, 0.5f}, {62, 0}, {166, 50});
    GameObject* odo = Plate(hud, "tickTockBar", {0, 1}, {20, -90}, {240, 54})->gameObject();
    for (int i = 0; i < 6; ++i)
        Label(odo, "Digit" + std::to_string(i), "0", 32, {0, 0.5f},
              {14.0f + 37.0f * static_cast<float>(i), 0}, {34, 46}, palette::kCoinCount);
    p->tickTockBar = odo;
    GameObject* mission = Plate(hud, "MissionLine", {0, 1}, {20, -154}, {360, 44})->gameObject();
    p->missionTitle = Label(mission, "missionTitle", "", 20, {0, 0.5f}, {110, 0}, {200, 40}, kAmber,
                            TextAnchor::MiddleLeft);
    // The mission's words, from the plate's left edge up to its progress count.
    p->missionDetail = Label(mission, "missionDetail", "", 20, {0, 0.5f}, {12, 0}, {206, 40},
                             palette::kCoinCount, TextAnchor::MiddleLeft);
    // The count ends just left of the done tick, with room for one that has run past its target
    // ("3717/2000").
    p->missionProgress = Label(mission, "missionProgress", "", 20, {1, 0.5f}, {-38, 0}, {100, 40},
                               Color::White(), TextAnchor::MiddleRight);
    p->missionCompleteSymbol =
        Plate(mission, "missionCompleteSymbol", {1, 0.5f}, {-12, 0}, {20, 20}, kGreen)->gameObject();
    p->missionObjectParent = mission;
    mission->SetActive(false);  // shown when the race has a mission

    // Top right: pause.
    p->pauseButton = Btn(hud, "pauseButton", "II", {1, 1}, {-20, -20}, {100, 100}, kGrey, 40);

    // Bottom left: the speed.
    GameObject* speed = Plate(hud, "SpeedPlate", {0, 0}, {20, 20}, {260, 110})->gameObject();
    p->speedText = Label(speed, "speedText", "0", 56, {0, 0.5f}, {10, 12}, {150, 70});
    Label(speed, "SpeedUnit", "km/h", 22, {1, 0.5f}, {-40, 10}, {70, 30}, kAmber);
    p->SpeedBar = Bar(speed, "SpeedBar", {0.5f, 0}, {0, 16}, {230, 12}, kBlue);

    // Bottom right: nitro with its count and bar; horn and dipper for a car, the gun for the tank.
    p->nitroBtn = Btn(hud, "nitroBtn", "NITRO", {1, 0}, {-20, 20}, {150, 150}, palette::kNitro, 30);
    p->nitroCountText =
        Label(p->nitroBtn->gameObject(), "nitroCountText", "0", 26, {1, 1}, {-22, -22}, {40, 36}, kAmber);
    p->Nitroglow =
        Plate(p->nitroBtn->gameObject(), "Nitroglow", {0.5f, 0}, {0, 10}, {110, 8}, kAmber)->gameObject();
    p->Nitroglow->SetActive(false);
    // The burn of a nitro: a bar over the button, shown only while one burns.
    p->nitroBarIndicator = Plate(hud, "nitroBarIndicator", {1, 0}, {-20, 180}, {150, 14}, palette::kNitroBar);
    p->nitroBarIndicator->SetFilled(Image::FillMethod::Horizontal, 0, 1);
    p->nitroBarIndicator->gameObject()->SetActive(false);
    GameObject* normal = CreateUiObject("NormalCarButtons", hud)->gameObject();
    normal->GetComponent<RectTransform>()->Stretch();
    p->hornBtn = Btn(normal, "hornBtn", "HORN", {1, 0}, {-185, 20}, {130, 70}, kGrey, 24);
    p->dipperBtn = Btn(normal, "dipperBtn", "LIGHTS", {1, 0}, {-185, 100}, {130, 70}, kGrey, 22);
    GameObject* tank = CreateUiObject("TankButtons", hud)->gameObject();
    tank->GetComponent<RectTransform>()->Stretch();
    p->fireTankBtn = Btn(tank, "fireTankBtn", "FIRE", {1, 0}, {-185, 20}, {140, 140}, kRed, 30);
    tank->SetActive(false);
    p->tankNonTankBtn = {normal, tank};

    // The floating messages, resting left of centre.
    auto message = [&](game::fadess* m, const char* name) {
        m->label = Label(m->gameObject(), name, "", 30, {0.5f, 0.5f}, m->restPosition, {700, 50});
        m->label->SetOutline(true);
        m->label->gameObject()->SetActive(false);
    };
    GameObject* coinsMsg = CreateUiObject("CoinsMessage", hud)->gameObject();
    coinsMsg->GetComponent<RectTransform>()->Stretch();
    p->coinsMessage = coinsMsg->AddComponent<game::fadess>();
    message(p->coinsMessage.get(), "CoinsMessageText");
    GameObject* distMsg = CreateUiObject("DistanceMessage", hud)->gameObject();
    distMsg->GetComponent<RectTransform>()->Stretch();
    p->distanceMessage = distMsg->AddComponent<game::newfadess>();
    message(p->distanceMessage.get(), "DistanceMessageText");

    // The ready-go count, in the middle of the road.
    p->countDownPanel = CreateUiObject("countDownPanel", hud)->gameObject();
    p->countDownPanel->GetComponent<RectTransform>()->Stretch();
    p->countDownText =
        Label(p->countDownPanel.get(), "countDownText", "", 180, {0.5f, 0.5f}, {0, 60}, {500, 220}, kAmber);
    p->countDownText->SetOutline(true, Color::Black(), {3, 3});
}

void BuildPause(game::InGameUIPage* p, GameObject* page) {
    GameObject* box;
    GameObject* panel = Overlay(page, "pausePanel", {560, 680}, &box);
    Label(box, "PauseTitle", "PAUSED", 56, {0.5f, 1}, {0, -70}, {400, 80}, kAmber);
    auto* popup = panel->AddComponent<game::UIPausePopup>();
    popup->resumeBtn = Btn(box, "ResumeBtn", "RESUME", {0.5f, 0.5f}, {0, 40}, {360, 90}, kGreen);
    popup->restartBtn = Btn(box, "RestartBtn", "RESTART", {0.5f, 0.5f}, {0, -70}, {360, 90}, kBlue);
    popup->homeBtn = Btn(box, "HomeBtn", "HOME", {0.5f, 0.5f}, {0, -180}, {360, 90}, kGrey);
    Btn(box, "PauseSettingsBtn", "SETTINGS", {0.5f, 0.5f}, {0, -285}, {360, 80}, kGrey)
        ->OnClick()
        .AddListener([] {
            if (GameObject* settings = SettingsPageObject()) settings->SetActive(true);
        });
    p->pausePanel = popup;
}

void BuildSaveMe(game::InGameUIPage* p, GameObject* page) {
    GameObject* box;
    GameObject* panel = Overlay(page, "saveMePanel", {640, 620}, &box);
    Label(box, "SaveMeTitle", "TIME'S UP!", 56, {0.5f, 1}, {0, -70}, {560, 80}, kRed);
    auto* offer = panel->AddComponent<game::SaveMePage>();
    GameObject* holder = CreateUiObject("b2", box)->gameObject();
    holder->GetComponent<RectTransform>()->Stretch();
    offer->ReviveCountText =
        Label(holder, "ReviveCountText", "6", 80, {0.5f, 1}, {0, -170}, {200, 100}, kAmber);
    offer->saveMeBtn = Btn(holder, "SaveMeBtn", "", {0.5f, 0.5f}, {0, -20}, {420, 110}, kGreen);
    Label(offer->saveMeBtn->gameObject(), "SaveMeCaption", "REVIVE +10 s", 30, {0.5f, 1}, {0, -12},
          {400, 40});
    offer->saveMeText =
        Label(offer->saveMeBtn->gameObject(), "saveMeText", "", 28, {0.5f, 0}, {0, 12}, {400, 40}, kAmber);
    offer->b2 = holder;
    offer->restartBtn = Btn(box, "SaveMeRestartBtn", "RESTART", {0.5f, 0}, {-150, 80}, {260, 90}, kBlue);
    offer->homeBtn = Btn(box, "SaveMeHomeBtn", "HOME", {0.5f, 0}, {150, 80}, {260, 90}, kGrey);
    p->saveMePanel = offer;
}

void BuildSummary(game::InGameUIPage* p, GameObject* page) {
    GameObject* box;
    GameObject* panel = Overlay(page, "RunSummary", {760, 620}, &box);
    auto* sum = panel->AddComponent<game::texts>();
    Label(box, "SummaryTitle", "RUN SUMMARY", 50, {0.5f, 1}, {0, -60}, {600, 70}, kAmber);
    // Two columns: the captions read from the left, the figures line up on the right.
    struct Row {
        const char* caption;
        const char* captionName;
        const char* valueName;
        float y;
        int size;
        Color color;
    };
    const Row rows[] = {
        {"Distance Travelled", "summaryDistanceCaption", "summaryDistance", -140, 30, Color::White()},
        {"Coins Collected", "summaryCoinsCaption", "summaryCoins", -192, 30, Color::White()},
        {"Total Score", "summaryScoreCaption", "summaryScore", -266, 34, kAmber}};
    Text* values[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        Label(box, r.captionName, r.caption, r.size, {0.5f, 1}, {-110, r.y}, {420, 48}, r.color,
              TextAnchor::MiddleLeft);
        values[i] = Label(box, r.valueName, "", r.size, {0.5f, 1}, {210, r.y}, {220, 48}, r.color,
                          TextAnchor::MiddleRight);
    }
    // The total's rule, between the parts and their sum.
    Image* rule = CreateImage(box, "summaryRule", Color{1, 1, 1, 0.35f});
    rule->SetRaycastTarget(false);
    Rt(rule)->Place({0.5f, 1}, {0.5f, 1}, {0, -254}, {640, 2});
    sum->distance = values[0];
    sum->coins = values[1];
    sum->score = values[2];
    sum->congrats =
        Label(box, "congrats", "DOUBLED!", 44, {0.5f, 0}, {0, 120}, {500, 60}, kGreen)->gameObject();
    sum->collectBtn = Btn(box, "CollectBtn", "COLLECT", {0.5f, 0}, {-170, 90}, {300, 100}, kGreen);
    sum->doubleBtn = Btn(box, "DoubleBtn", "DOUBLE", {0.5f, 0}, {170, 90}, {300, 100}, kAmber);
    sum->b = {sum->collectBtn->gameObject(), sum->doubleBtn->gameObject(), nullptr, nullptr, nullptr};
    p->runSummary = sum;
}

}  // namespace

game::InGameUIPage* BuildInGamePage(GameObject* page) {
    auto* p = page->AddComponent<game::InGameUIPage>();
    GameObject* hud = CreateUiObject("Hud", page)->gameObject();
    hud->GetComponent<RectTransform>()->Stretch();
    p->hud = hud->AddComponent<CanvasGroup>();
    BuildHud(p, hud);
    BuildPause(p, page);
    BuildSaveMe(p, page);
    BuildSummary(p, page);
    return p;
}

}  // namespace content
