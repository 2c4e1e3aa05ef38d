// The windowed platform's events as the game sees them: focus, pause, quit, resize, fullscreen.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/app/SdlPlatform.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/GlWindow.h"

namespace {

using W = engine::SdlPlatform::WindowEvent;

// Focus and pause callbacks share one list, so a test can check their order relative to each other
// as well as their number.
class Listener : public engine::Behaviour {
public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

class SdlPlatformTest : public testsupport::EngineTest {
protected:
    // The skip returns from SetUp before platform and listener are set. The test body is then not
    // run, but TearDown still is.
    void SetUp() override {
        EngineTest::SetUp();
        if (!win.Open(*engine, 400, 300)) GTEST_SKIP() << win.why;
        // The cast is unchecked, so it holds only once win.Open has succeeded on this engine.
        platform = static_cast<engine::SdlPlatform*>(engine->GetPlatform());
        listener = engine::GameObject::Create("L")->AddComponent<Listener>();
    }
    // Puts back the settings that tests change through static calls, so the next test does not
    // begin in background mode or fullscreen. It also runs after a skipped SetUp, so it must not
    // use platform or listener, which are still null then.
    void TearDown() override {
        engine::Application::SetRunInBackground(false);
        engine::Screen::SetFullScreen(false);
        EngineTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
    // Queues one event and runs the frame that handles it, so the caller can check the state after
    // each event separately.
    void Send(W e) {
        platform->PushWindowEvent(e);
        engine->Frame();
    }
    testsupport::GlWindow win;
    engine::SdlPlatform* platform = nullptr;
    Listener* listener = nullptr;
};

// The game is paused while it lacks focus or is minimised, and either reason alone is enough. In
// the last three steps focus is lost and regained while minimised, so the pause ends only at
// Restored.
TEST_F(SdlPlatformTest, FocusAndMinimisePauseTheGame) {
    struct Step {
        W event;
        bool focused, paused;
    } steps[] = {
        {W::FocusLost, false, true}, {W::FocusGained, true, false}, {W::Minimized, true, true},
        {W::FocusLost, false, true}, {W::FocusGained, true, true},  {W::Restored, true, false},
    };
    for (const Step& s : steps) {
        Send(s.event);
        EXPECT_EQ(engine->ApplicationFocused(), s.focused);
        EXPECT_EQ(engine->ApplicationPaused(), s.paused);
    }
    // Pause callbacks come only when the combined state changes, so six events give eight entries.
    // The first two events give two each. The other four give one each, as losing focus while
    // already minimised adds a blur but no second pause.
    std::vector<std::string> expected = {"blur",  "pause", "focus", "resume",
                                         "pause", "blur",  "focus", "resume"};
    EXPECT_EQ(listener->seen, expected);
}

// The setting removes only the pause. The loss of focus is still recorded.
TEST_F(SdlPlatformTest, RunningInTheBackgroundKeepsPlayingWithoutFocus) {
    engine::Application::SetRunInBackground(true);
    Send(W::FocusLost);
    EXPECT_FALSE(engine->ApplicationFocused());
    EXPECT_FALSE(engine->ApplicationPaused());
}

TEST_F(SdlPlatformTest, ClosingTheWindowQuits) {
    for (W e : {W::Close, W::Quit}) {
        // The first pass has left its engine with a quit requested. The platform pointer came from
        // that engine, so it is fetched again; listener is not renewed and must not be used in
        // this test.
        if (e == W::Quit) {  // a fresh engine and window for the second way out
            engine.reset();
            engine = std::make_unique<engine::Engine>(config);
            ASSERT_TRUE(win.Open(*engine, 400, 300));
            platform = static_cast<engine::SdlPlatform*>(engine->GetPlatform());
        }
        // A frame without an event first shows that the quit comes from the event pushed next.
        engine->Frame();
        EXPECT_FALSE(engine->QuitRequested());
        platform->PushWindowEvent(e);
        EXPECT_FALSE(engine->Frame()) << "the frame reports the quit";
        EXPECT_TRUE(engine->QuitRequested());
    }
}

TEST_F(SdlPlatformTest, ScreenFollowsTheWindowAndF11TogglesFullscreen) {
    EXPECT_EQ(engine::Screen::Width(), 400);
    EXPECT_EQ(engine::Screen::Height(), 300);
    platform->SetWindowSize(640, 480);
    engine->Frame();
    EXPECT_EQ(engine::Screen::Width(), 640);
    EXPECT_EQ(engine::Screen::Height(), 480);
    EXPECT_FALSE(engine::Screen::FullScreen());
    Send(W::ToggleFullscreenKey);
    EXPECT_TRUE(engine::Screen::FullScreen());
    Send(W::ToggleFullscreenKey);
    EXPECT_FALSE(engine::Screen::FullScreen());
    // The game may ask through Screen too.
    engine::Screen::SetFullScreen(true);
    engine->Frame();
    EXPECT_TRUE(engine::Screen::FullScreen());
}

// Presses queued before one frame are reduced to their net effect: 201 toggles from windowed leave
// fullscreen wanted, reached by a single change.
TEST_F(SdlPlatformTest, AFloodOfF11ChangesTheWindowOnceAndKeepsTheLastWish) {
    // Each change of the window may stall the loop; a queue full of F11 presses must not add up.
    for (int i = 0; i < 201; ++i) platform->PushWindowEvent(W::ToggleFullscreenKey);
    engine->Frame();
    EXPECT_TRUE(engine::Screen::FullScreen()) << "an odd number of presses asks for fullscreen";
    EXPECT_EQ(platform->FullscreenChanges(), 1);
    // The loop is timed because the number of changes allowed depends on how long its 200 frames
    // really take.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        platform->PushWindowEvent(W::ToggleFullscreenKey);
        engine->Frame();
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The 2 covers the change already made above and one that may fall at the start of the loop.
    // If the loop lasts 2.5 intervals, the cast gives 2 and the limit is 4: the earlier change
    // plus three in the loop.
    EXPECT_LE(platform->FullscreenChanges(),
              2 + static_cast<int>(took / engine::FullscreenDebounce::kInterval))
        << "one change per interval at most";
}

// NeverSleep comes up twice, so the switch is checked in both directions. A timeout in seconds,
// such as 30, allows the screen saver just as SystemSetting does.
TEST_F(SdlPlatformTest, ScreenSleepFollowsTheSleepTimeout) {
    // The race keeps the screen awake; pausing the application hands sleep back to the system.
    const int settings[] = {engine::Screen::NeverSleep, engine::Screen::SystemSetting,
                            engine::Screen::NeverSleep, 30};
    for (int s : settings) {
        engine::Screen::SetSleepTimeout(s);
        engine->Frame();
        EXPECT_EQ(platform->ScreenSaverAllowed(), s != engine::Screen::NeverSleep) << s;
    }
    engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
}

}  // namespace
