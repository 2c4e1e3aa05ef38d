#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::GameObject;
using engine::Vec2;

class EventRoutingTest : public testsupport::UiTest {};

TEST_F(EventRoutingTest, ClickFiresOnceOnlyWhenTheButtonCanBeUsed) {
    struct Case {
        const char* name;
        std::function<void(Button*, GameObject* panel)> setup;
        int clicks;
    } cases[] = {
        {"usable", [](Button*, GameObject*) {}, 1},
        {"not interactable", [](Button* b, GameObject*) { b->SetInteractable(false); }, 0},
        {"panel group not interactable",
         [](Button*, GameObject* panel) { panel->AddComponent<CanvasGroup>()->SetInteractable(false); }, 0},
        {"button component disabled", [](Button* b, GameObject*) { b->SetEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        GameObject* panel = CreateUiObject("Panel", Root())->gameObject();
        Button* b = MakeButton(panel, "PlayButton", {0, 0});
        int clicks = 0;
        b->OnClick().AddListener([&] { ++clicks; });
        c.setup(b, panel);
        EXPECT_TRUE(Click("PlayButton")) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        engine::Object::DestroyImmediate(panel);
        Frames(1);
    }
}

TEST_F(EventRoutingTest, FocusLostWhilePressingReleasesWithoutAClick) {
    // A finger (or the mouse) on a buy button when the window loses focus: the button lets go, buys
    // nothing, and a steering area under the other hand is released.
    Button* buy = MakeButton(Root(), "BuyBtn", {-300, 0});
    auto* area = CreateImage(Root(), "RightArea")->gameObject();
    area->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 200});
    auto* trigger = area->AddComponent<EventTrigger>();
    int ups = 0;
    trigger->OnPointerUpEvent().AddListener([&](PointerEventData&) { ++ups; });
    for (int pointer : {engine::kMousePointerId, 0}) {
        SCOPED_TRACE(pointer);
        ups = 0;
        const int64_t clicks = buy->ClickCount();
        input->PushPointerDown(pointer, buy->GetComponent<RectTransform>()->ScreenCenter());
        PointerHold steer = Hold(area, 4);
        ASSERT_TRUE(steer.reached);
        EXPECT_TRUE(buy->IsPressed());
        input->ReleaseAll(engine::InputSource::Keyboard);
        Frames(1);
        EXPECT_FALSE(buy->IsPressed());
        EXPECT_EQ(buy->ClickCount(), clicks);
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(trigger->PressCount(), 0);
        // The next real tap clicks as usual.
        EXPECT_TRUE(Click(buy));
        EXPECT_EQ(buy->ClickCount(), clicks + 1);
    }
}

TEST_F(EventRoutingTest, HiddenOrPassThroughWidgetsAreNotHitAndTheOneBelowIs) {
    struct Case {
        const char* name;
        std::function<void(GameObject* panel, Button* top)> setup;
        const char* expectClicked;
    } cases[] = {
        {"panel shown: the top one", [](GameObject*, Button*) {}, "Top"},
        {"panel inactive", [](GameObject* p, Button*) { p->SetActive(false); }, "Below"},
        {"top button inactive", [](GameObject*, Button* t) { t->gameObject()->SetActive(false); }, "Below"},
        {"panel does not block raycasts",
         [](GameObject* p, Button*) { p->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Below"},
        {"top graphic not a raycast target",
         [](GameObject*, Button* t) { t->GetComponent<Image>()->SetRaycastTarget(false); }, "Below"},
        {"panel faded out but still there",
         [](GameObject* p, Button*) { p->AddComponent<CanvasGroup>()->SetAlpha(0); }, "Top"},
    };
    for (const Case& c : cases) {
        Button* below = MakeButton(Root(), "Below", {0, 0});
        GameObject* panel = CreateUiObject("Panel", Root())->gameObject();
        Button* top = MakeButton(panel, "Top", {40, 10});  // overlaps the centre of "Below"
        std::string clicked;
        below->OnClick().AddListener([&] { clicked += "Below"; });
        top->OnClick().AddListener([&] { clicked += "Top"; });
        c.setup(panel, top);
        TapAt(below->GetComponent<RectTransform>()->ScreenCenter());
        EXPECT_EQ(clicked, c.expectClicked) << c.name;
        engine::Object::DestroyImmediate(below->gameObject());
        engine::Object::DestroyImmediate(panel);
        Frames(1);
    }
}

TEST_F(EventRoutingTest, HigherSortingOrderCanvasIsOnTop) {
    Canvas* popup = CreateCanvas("Popup", 10);
    Button* onPopup = MakeButton(popup->gameObject(), "OnPopup", {0, 0});
    Button* onMain = MakeButton(Root(), "OnMain", {0, 0});  // made later, but its canvas sorts lower
    int popupClicks = 0, mainClicks = 0;
    onPopup->OnClick().AddListener([&] { ++popupClicks; });
    onMain->OnClick().AddListener([&] { ++mainClicks; });
    TapAt({640, 360});
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(mainClicks, 0);
    popup->gameObject()->SetActive(false);
    TapAt({640, 360});
    EXPECT_EQ(mainClicks, 1);
}

TEST_F(EventRoutingTest, ClickNeedsTheReleaseOverTheButton) {
    Button* b = MakeButton(Root(), "B", {0, 0});
    int clicks = 0;
    b->OnClick().AddListener([&] { ++clicks; });
    input->PushPointerDown(0, {640, 360});
    Frames(1);
    EXPECT_TRUE(b->IsPressed());
    input->PushPointerMove(0, {1000, 600});
    Frames(1);
    input->PushPointerUp(0, {1000, 600});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());
}

TEST_F(EventRoutingTest, ListenersCanBeRemovedEvenWhileTheEventRuns) {
    Button* b = MakeButton(Root(), "B", {0, 0});
    std::string log;
    int selfRemoving = 0;
    selfRemoving = b->OnClick().AddListener([&] {
        log += "a";
        b->OnClick().RemoveListener(selfRemoving);
    });
    int second = b->OnClick().AddListener([&] { log += "b"; });
    Click(b);
    Click(b);
    EXPECT_EQ(log, "abb");
    EXPECT_TRUE(b->OnClick().RemoveListener(second));
    EXPECT_FALSE(b->OnClick().RemoveListener(second));
    Click(b);
    EXPECT_EQ(log, "abb");
}

TEST_F(EventRoutingTest, TwoFingersPressTwoWidgetsAtOnce) {
    // Holding a steering area with one finger while tapping a button with another.
    RectTransform* area = CreateUiObject("LeftArea", Root());
    area->Place({0, 0}, {0, 0}, {0, 0}, {400, 720});
    area->gameObject()->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    auto* trigger = area->gameObject()->AddComponent<EventTrigger>();
    std::string log;
    trigger->OnPointerDownEvent().AddListener([&](PointerEventData&) { log += "down "; });
    trigger->OnPointerUpEvent().AddListener([&](PointerEventData&) { log += "up "; });
    Button* nitro = MakeButton(Root(), "NitroBtn", {400, -200});
    nitro->OnClick().AddListener([&] { log += "nitro "; });

    PointerHold hold = Hold(area->gameObject(), 0);
    EXPECT_TRUE(hold.reached);
    EXPECT_EQ(trigger->PressCount(), 1);
    Click(nitro);
    EXPECT_EQ(trigger->PressCount(), 1);
    input->PushPointerMove(0, hold.position + Vec2{50, 20});  // sliding the finger does not end the press
    Frames(1);
    Release(hold);
    EXPECT_EQ(log, "down nitro up ");
    EXPECT_EQ(trigger->PressCount(), 0);
}

TEST_F(EventRoutingTest, HarnessReportsCoveredAndMissingWidgets) {
    MakeButton(Root(), "Covered", {0, 0});
    auto* cover = CreateImage(Root(), "Cover", {0, 0, 0, 0.5f});
    cover->GetRectTransform()->Stretch();
    engine::LogCapture log;
    EXPECT_FALSE(Click("Covered"));
    EXPECT_TRUE(log.Contains("\"Covered\" is covered at its centre by \"Cover\""));
    EXPECT_FALSE(Click("NoSuchButton"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no active object named \"NoSuchButton\""));
    EXPECT_EQ(ReadText("NoSuchLabel"), "");
    // The tap was released over the cover in the last frame.
    EXPECT_TRUE(ui->Events().IsPointerOverGameObject(kTestPointerId));
}

}  // namespace

namespace {

using namespace engine::ui;

class ButtonLookTest : public testsupport::UiTest {};

TEST_F(ButtonLookTest, TintFollowsPressedAndDisabledStates) {
    engine::GameObject* panel = CreateUiObject("Panel", Root())->gameObject();
    Button* b = MakeButton(panel, "Buy", {0, 0});
    Image* img = b->GetComponent<Image>();
    const ColorBlock& colors = b->Colors();
    EXPECT_EQ(img->StateTint(), colors.normalColor);
    input->PushPointerDown(0, {640, 360});
    Frames(1);
    EXPECT_EQ(img->StateTint(), colors.pressedColor);
    input->PushPointerUp(0, {640, 360});
    Frames(1);
    EXPECT_EQ(img->StateTint(), colors.normalColor);
    b->SetInteractable(false);
    EXPECT_EQ(img->StateTint(), colors.disabledColor);
    b->SetInteractable(true);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_EQ(img->StateTint(), colors.disabledColor);
    group->SetInteractable(true);
    EXPECT_EQ(img->StateTint(), colors.normalColor);
}

TEST(SpriteTest, BadImagesAreReportedByName) {
    engine::LogCapture log;
    EXPECT_EQ(Sprite::Load("logo", "/nonexistent/logo.png"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"/nonexistent/logo.png\""));
    EXPECT_EQ(Sprite::Create("short", 4, 4, std::vector<uint8_t>(10)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sprite \"short\""));
    auto dot = Sprite::Circle("dot", 16);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(Sprite::Find("dot"), dot);
    const auto& px = dot->Texture().pixels;
    EXPECT_EQ(px[(8 * 16 + 8) * 4 + 3], 255);  // solid in the middle
    EXPECT_EQ(px[3], 0);                       // clear in the corner
}

}  // namespace

namespace {

using namespace engine::ui;
using engine::KeyCode;

class NavigationTest : public testsupport::UiTest {
protected:
    void Key(KeyCode k) {
        input->PushKey(k, true);
        input->PushKey(k, false);
        Frames(2);
    }
};

TEST_F(NavigationTest, KeysMoveBetweenControlsAndSubmit) {
    Button* play = MakeButton(Root(), "Play", {0, 100});
    Button* garage = MakeButton(Root(), "Garage", {0, 0});
    Button* locked = MakeButton(Root(), "Locked", {0, -100});
    locked->SetInteractable(false);
    Slider* volume = CreateSlider(Root(), "Volume", 0, 10, 5);
    volume->SetWholeNumbers(true);
    volume->GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});
    std::string log;
    play->OnClick().AddListener([&] { log += "play "; });
    garage->OnClick().AddListener([&] { log += "garage "; });

    Key(KeyCode::DownArrow);  // off: the keys belong to the game
    EXPECT_EQ(ui->Events().Selected(), nullptr);

    ui->Events().SetNavigationEnabled(true);
    Key(KeyCode::DownArrow);  // nothing selected yet: the first control
    EXPECT_EQ(ui->Events().Selected(), play);
    EXPECT_TRUE(play->IsHighlighted());
    Key(KeyCode::DownArrow);
    EXPECT_EQ(ui->Events().Selected(), garage);
    Key(KeyCode::Return);
    Key(KeyCode::DownArrow);  // skips the one that cannot be used
    EXPECT_EQ(ui->Events().Selected(), volume);
    Key(KeyCode::RightArrow);  // sideways keys move a slider
    EXPECT_FLOAT_EQ(volume->Value(), 6);
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    Key(KeyCode::Space);
    EXPECT_EQ(log, "garage play ");
    // A tap takes over from the keys.
    Click(garage);
    EXPECT_EQ(ui->Events().Selected(), nullptr);
    EXPECT_FALSE(play->IsHighlighted());
}

TEST_F(NavigationTest, ControlsUnderAPanelAreOutOfReachOfTheKeys) {
    // A menu with two buttons and a dialog over its lower half holding one of its own.
    Button* top = MakeButton(Root(), "Top", {0, 200});
    MakeButton(Root(), "Covered", {0, -150});
    Image* dialog = CreateImage(Root(), "Dialog", engine::Color{0, 0, 0, 0.8f});
    dialog->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {800, 300});
    Button* ok = MakeButton(dialog->gameObject(), "Ok", {0, 0});
    ui->Events().SetNavigationEnabled(true);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        Key(i % 2 == 0 ? KeyCode::DownArrow : KeyCode::UpArrow);
        ASSERT_NE(ui->Events().Selected(), nullptr);
        seen.push_back(ui->Events().Selected()->gameObject()->Name());
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Covered"), 0);
    EXPECT_GT(std::count(seen.begin(), seen.end(), "Ok"), 0);
    // Without the dialog the covered button is reachable again.
    dialog->gameObject()->SetActive(false);
    ui->Events().SetSelected(top);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(ui->Events().Selected()->gameObject()->Name(), "Covered");
    (void)ok;
}

// While the keys drive, the focus is always on a control the player can see: a panel that opens over
// it takes the focus, one that closes gives it back to what shows. After a tap nothing is chosen for
// the player, and a control that went away is never pressed by Enter.
TEST_F(NavigationTest, WhileTheKeysDriveTheFocusFollowsThePanelInFront) {
    Button* top = MakeButton(Root(), "Top", {0, 250});
    Button* bottom = MakeButton(Root(), "Bottom", {0, -150});
    Image* dialog = CreateImage(Root(), "Dialog", engine::Color{0, 0, 0, 0.8f});
    dialog->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {800, 300});
    Button* ok = MakeButton(dialog->gameObject(), "Ok", {0, 0});
    dialog->gameObject()->SetActive(false);
    std::string log;
    bottom->OnClick().AddListener([&] { log += "bottom "; });
    ui->Events().SetNavigationEnabled(true);
    ui->Events().SetSelected(top);
    Key(KeyCode::DownArrow);
    ASSERT_EQ(ui->Events().Selected(), bottom);

    // Over the focused button, in the frame of the Enter that opened it: the dialog takes the focus,
    // and that Enter does not press its button too.
    bool okPressed = false;
    ok->OnClick().AddListener([&] { okPressed = true; });
    dialog->gameObject()->SetActive(true);
    Key(KeyCode::Return);
    EXPECT_EQ(ui->Events().Selected(), ok);
    EXPECT_FALSE(okPressed);
    dialog->gameObject()->SetActive(false);  // the focused button goes with it
    Frames(1);
    EXPECT_EQ(ui->Events().Selected(), bottom) << "the shown control nearest the middle";

    // A tap: the pointer drives now, and a hidden control is not pressed.
    Click(top);
    EXPECT_EQ(ui->Events().Selected(), nullptr);
    dialog->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ui->Events().Selected(), nullptr);
    dialog->gameObject()->SetActive(false);
    ui->Events().SetSelected(bottom);
    bottom->gameObject()->SetActive(false);
    Key(KeyCode::Return);
    EXPECT_EQ(log, "");
}

// Tab goes through every usable control in reading order, rows from the top and each row from the
// left (a control a little off its row's line still belongs to it), and wraps round; Shift+Tab goes the
// other way. A control that cannot be used or that a panel covers is passed over.
TEST_F(NavigationTest, TabWalksEveryControlInReadingOrderAndWraps) {
    MakeButton(Root(), "RowOneRight", {250, 212});
    MakeButton(Root(), "RowOneLeft", {-250, 200});
    MakeButton(Root(), "Middle", {0, 0});
    Button* off = MakeButton(Root(), "Unusable", {250, 0});
    off->SetInteractable(false);
    MakeButton(Root(), "LowRight", {250, -200});
    MakeButton(Root(), "LowLeft", {-250, -200});
    Image* cover = CreateImage(Root(), "Cover", engine::Color{0, 0, 0, 1});
    cover->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-250, -300}, {300, 100});
    MakeButton(Root(), "Covered", {-250, -300});
    cover->transform()->SetAsLastSibling();
    ui->Events().SetNavigationEnabled(true);
    auto selected = [&] {
        Selectable* s = ui->Events().Selected();
        return s ? s->gameObject()->Name() : std::string("none");
    };
    const std::vector<std::string> forward = {"RowOneLeft", "RowOneRight", "Middle",
                                              "LowLeft",    "LowRight",    "RowOneLeft"};
    for (const std::string& want : forward) {
        Key(KeyCode::Tab);
        EXPECT_EQ(selected(), want);
    }
    const std::vector<std::string> backward = {"LowRight", "LowLeft", "Middle", "RowOneRight", "RowOneLeft"};
    for (const std::string& want : backward) {
        input->PushKey(KeyCode::LeftShift, true);
        Key(KeyCode::Tab);
        input->PushKey(KeyCode::LeftShift, false);
        Frames(1);
        EXPECT_EQ(selected(), want) << "Shift+Tab";
    }
}

// A panel with nothing to press (a loading bar) over the whole screen: while it shows nothing is
// focused, so no ring is drawn round a control the player cannot reach; once it goes the focus is
// back on a control that shows.
TEST_F(NavigationTest, APanelWithNothingToPressTakesTheFocusAwayUntilItGoes) {
    Button* play = MakeButton(Root(), "Play", {0, 0});
    Image* loading = CreateImage(Root(), "Loading", engine::Color{0, 0, 0, 0.9f});
    loading->GetComponent<RectTransform>()->Stretch();
    loading->gameObject()->SetActive(false);
    ui->Events().SetNavigationEnabled(true);
    Key(KeyCode::DownArrow);
    ASSERT_EQ(ui->Events().Selected(), play);
    loading->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ui->Events().Selected(), nullptr);
    loading->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(ui->Events().Selected(), play);
}

}  // namespace
