// The game's clocks advance in the frame's time phase, so a click handled in that frame already sees
// the frame's time, whatever order the UI and the clocks were installed in.
#include <gtest/gtest.h>

#include "game/core/TimeManager.h"
#include "support/UiFixture.h"

namespace {

class ClockBeforeClicks : public testsupport::UiTest {};

TEST_F(ClockBeforeClicks, AClickSeesTheMasterClockOfItsOwnFrame) {
    // The UI is installed first (as the content does); the time manager adds its ticker later.
    Korvex::TimeSource* master = game::TimeManager::Instance()->MasterSource().get();
    engine::ui::Button* button = MakeButton(Root(), "Pause", {0, 0});
    float seenAtClick = -1;
    button->OnClick().AddListener([&] { seenAtClick = master->TotalTime(); });
    Frames(3);
    ASSERT_TRUE(engine::ui::Click(button));  // the click lands in the last frame Click runs
    ASSERT_GT(seenAtClick, 0.0f);
    EXPECT_FLOAT_EQ(seenAtClick, master->TotalTime());
}

}  // namespace
