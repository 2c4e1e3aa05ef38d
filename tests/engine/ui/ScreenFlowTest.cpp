// A miniature of the game's menu-to-race flow built from the toolkit and played through the UI test
// helpers the way a player would: a menu page with a coin label, a sound slider and a Play button that
// opens the race page; on the race page two touch areas steer, a pause button stops the game clock
// (time scale 0) and pops a pause panel in with a real-time tween, and Resume (or the back key) works
// while the clock stands still.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Tween.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Game time the "race" has run (scaled time: stands still while paused).
class RaceClock : public engine::Behaviour {
public:
    float elapsed = 0;
    std::function<void()> onBack;
    void Update() override {
        elapsed += engine::Time::DeltaTime();
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && onBack) onBack();  // the back button
    }
};

class ScreenFlowTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Menu page: a top bar with the coins, a sound slider, Play.
        menu = CreateImage(Root(), "MainMenu", engine::Color{0, 0, 0, 0.5f})->gameObject();
        menu->GetComponent<RectTransform>()->Stretch();
        auto* coins = CreateText(menu, "CoinsText", "0");
        coins->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {300, 50});
        Slider* sound = CreateSlider(menu, "soundSlider", 0, 1, 1);
        sound->GetComponent<RectTransform>()->SetAnchoredPosition({0, 100});
        sound->OnValueChanged().AddListener([this](float v) { volume = v; });
        MakeButton(menu, "PlayBtn", {0, -150})->OnClick().AddListener([this] { OpenRace(); });

        // Race page (hidden until Play): left and right halves steer, a pause button, a speed bar and
        // the pause panel on top of everything.
        race = CreateUiObject("InGamePage", Root())->gameObject();
        race->GetComponent<RectTransform>()->Stretch();
        race->SetActive(false);
        for (int side = 0; side < 2; ++side) {
            Image* area = CreateImage(race, side == 0 ? "LeftArea" : "RightArea", engine::Color{1, 1, 1, 0});
            auto* rt = area->GetComponent<RectTransform>();
            rt->Stretch();
            rt->SetAnchors({side * 0.5f, 0}, {side * 0.5f + 0.5f, 1});
            auto* trigger = area->gameObject()->AddComponent<EventTrigger>();
            const std::string name = side == 0 ? "Left" : "Right";
            trigger->OnPointerDownEvent().AddListener(
                [this, name](PointerEventData&) { steering.push_back("On" + name + "InputDown"); });
            trigger->OnPointerUpEvent().AddListener(
                [this, name](PointerEventData&) { steering.push_back("On" + name + "InputUp"); });
        }
        speedBar = CreateImage(race, "SpeedBar");
        speedBar->SetFilled(Image::FillMethod::Horizontal, 0, 0);
        speedBar->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 20});
        speedBar->SetRaycastTarget(false);
        pauseButton = MakeButton(race, "pauseButton", {580, 300}, {80, 80});
        pauseButton->SetInteractable(false);  // until the countdown ends
        pauseButton->OnClick().AddListener([this] { Pause(); });

        pausePanel = CreateImage(race, "pausePanel", engine::Color{0, 0, 0, 0.7f})->gameObject();
        pausePanel->GetComponent<RectTransform>()->Stretch();
        pausePanel->AddComponent<CanvasGroup>();
        MakeButton(pausePanel, "ResumeBtn", {0, 0})->OnClick().AddListener([this] { Resume(); });
        pausePanel->SetActive(false);

        clock = GameObject::Create("Race")->AddComponent<RaceClock>();
        clock->onBack = [this] {
            if (pausePanel->ActiveInHierarchy()) Resume();
        };
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        UiTest::TearDown();
    }

    void OpenRace() {
        menu->SetActive(false);
        race->SetActive(true);
    }
    void Pause() {
        engine::Time::SetTimeScale(0);
        pausePanel->SetActive(true);
        pausePanel->transform()->SetLocalScale({0.5f, 0.5f, 1});
        Tween::ScaleTo(pausePanel, {1, 1, 1}, 0.25f)->SetIgnoreTimeScale(true);
        Tween::FadeTo(pausePanel, 1, 0.25f)->SetFrom(Vec4{0, 0, 0, 0})->SetIgnoreTimeScale(true);
    }
    void Resume() {
        pausePanel->SetActive(false);
        engine::Time::SetTimeScale(1);
    }
    using Vec4 = engine::Vec4;

    GameObject* menu = nullptr;
    GameObject* race = nullptr;
    GameObject* pausePanel = nullptr;
    Button* pauseButton = nullptr;
    Image* speedBar = nullptr;
    RaceClock* clock = nullptr;
    float volume = 1;
    std::vector<std::string> steering;
};

TEST_F(ScreenFlowTest, MenuToRaceSteerPauseAndResume) {
    engine::LogCapture log;
    // Menu: the top bar reads what the game wrote, the slider sets the volume, Play opens the race.
    engine::ui::FindText("CoinsText")->SetText("1250");
    RunFrames(1);
    EXPECT_EQ(ReadText("CoinsText"), "1250");
    ASSERT_TRUE(DragSlider("soundSlider", 0.4f));
    EXPECT_NEAR(volume, 0.4f, 1e-3f);
    EXPECT_EQ(FindButton("pauseButton"), nullptr);  // not on screen yet
    ASSERT_TRUE(Click("PlayBtn"));
    EXPECT_FALSE(menu->ActiveInHierarchy());
    ASSERT_TRUE(race->ActiveInHierarchy());
    EXPECT_EQ(FindButton("PlayBtn"), nullptr);

    // During the countdown the pause button is there but does nothing.
    EXPECT_TRUE(Click("pauseButton"));
    EXPECT_FALSE(pausePanel->ActiveInHierarchy());
    EXPECT_EQ(pauseButton->ClickCount(), 0);
    pauseButton->SetInteractable(true);

    // Steering: hold the left half, then both; letting go sends the ups, in the order released.
    PointerHold left = Hold(FindUiObject("LeftArea"), 1);
    EXPECT_TRUE(left.reached);
    PointerHold right = Hold(FindUiObject("RightArea"), 2);
    EXPECT_TRUE(right.reached);
    RunFrames(10);  // held: no repeats
    Release(right);
    Release(left);
    EXPECT_EQ(steering, (std::vector<std::string>{"OnLeftInputDown", "OnRightInputDown", "OnRightInputUp",
                                                  "OnLeftInputUp"}));
    speedBar->SetFillAmount(1.7f);  // the widget clamps
    EXPECT_FLOAT_EQ(speedBar->FillAmount(), 1);

    // Pause: the game clock stops, the panel pops in on real time and hides the steering areas.
    steering.clear();
    ASSERT_TRUE(Click("pauseButton"));
    ASSERT_TRUE(pausePanel->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    const float raceTime = clock->elapsed;
    RunFrames(30);  // half a second of real time
    EXPECT_EQ(clock->elapsed, raceTime);
    EXPECT_FLOAT_EQ(pausePanel->transform()->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(pausePanel->GetComponent<CanvasGroup>()->Alpha(), 1);
    EXPECT_EQ(TapAt(FindUiObject("LeftArea")->GetComponent<RectTransform>()->ScreenCenter()), pausePanel);
    EXPECT_TRUE(steering.empty());

    // Resume is clicked while the clock stands still; the race goes on.
    ASSERT_TRUE(Click("ResumeBtn"));
    EXPECT_FALSE(pausePanel->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    RunFrames(3);
    EXPECT_GT(clock->elapsed, raceTime);
    // The steering areas answer again.
    PointerHold again = Hold(FindUiObject("RightArea"), 1);
    Release(again);
    EXPECT_EQ(steering, (std::vector<std::string>{"OnRightInputDown", "OnRightInputUp"}));

    // The back key closes the pause panel as Resume does (keys are read while the clock stands still).
    ASSERT_TRUE(Click("pauseButton"));
    ASSERT_EQ(engine::Time::TimeScale(), 0);
    input->PushKey(engine::KeyCode::Escape, true);
    input->PushKey(engine::KeyCode::Escape, false);
    RunFrames(2);
    EXPECT_FALSE(pausePanel->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    // Every tap landed where the player aimed: no covered widget, nothing missing.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
