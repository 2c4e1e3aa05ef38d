// The thumbnail carousel on its own: the next / previous buttons step one slide and stop at the ends,
// the row settles on the nearest slide after a drag, and a carousel of one slide stays put.
#include "game/startup/SliderMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTesting.h"
#include "support/UiFixture.h"

namespace {

using engine::ui::Click;

class SliderMenuTest : public testsupport::UiTest {
protected:
    game::SliderMenu* Make(int slides) {
        engine::ui::ScrollRect* view = engine::ui::CreateScrollView(Root(), "Carousel", true, false);
        view->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                               {960, 240});
        auto* menu = Root()->AddComponent<game::SliderMenu>();
        menu->scroll = view;
        menu->ScrollContent = view->Content();
        menu->buttonSound = false;
        for (int i = 0; i < slides; ++i)
            menu->LevelThumbnails.push_back(
                engine::ui::CreateImage(view->Content()->gameObject(), "Slide" + std::to_string(i))
                    ->GetRectTransform());
        menu->nextButton = MakeButton(Root(), "Next", {560, 0}, {80, 80});
        menu->previousButton = MakeButton(Root(), "Prev", {-560, 0}, {80, 80});
        Frames(2);
        return menu;
    }
};

TEST_F(SliderMenuTest, TheButtonsStepOneSlideAndStopAtTheEnds) {
    game::SliderMenu* menu = Make(5);
    EXPECT_FLOAT_EQ(menu->ScrollSteps, 0.25f);
    EXPECT_EQ(menu->CurrentSlide(), 0);
    ASSERT_TRUE(Click("Next"));
    Frames(90);
    EXPECT_EQ(menu->CurrentSlide(), 1);
    EXPECT_NEAR(menu->ScrollValue(), 0.25f, 0.01f);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Click("Next"));
    Frames(120);
    EXPECT_EQ(menu->CurrentSlide(), 4);
    EXPECT_FLOAT_EQ(menu->k, 1.0f);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Click("Prev"));
    Frames(120);
    EXPECT_EQ(menu->CurrentSlide(), 0);
    EXPECT_FLOAT_EQ(menu->k, 0.0f);
}

TEST_F(SliderMenuTest, AfterADragTheRowSettlesOnTheNearestSlide) {
    game::SliderMenu* menu = Make(5);
    // A drag of a little more than one and a half slots to the left (the row moves right to left).
    engine::ui::DragScreen({800, 360}, {290, 360}, 8);
    Frames(180);
    const float v = menu->ScrollValue();
    const float nearest = std::round(v / menu->ScrollSteps) * menu->ScrollSteps;
    EXPECT_GT(menu->CurrentSlide(), 0);
    EXPECT_NEAR(v, nearest, 0.01f) << "it rests on a slide, not between two";
    EXPECT_FALSE(menu->ButtonClicked);
}

TEST_F(SliderMenuTest, OneSlideHasNowhereToGo) {
    game::SliderMenu* menu = Make(1);
    EXPECT_EQ(menu->n, 0);
    EXPECT_TRUE(std::isfinite(menu->ScrollSteps));
    ASSERT_TRUE(Click("Next"));
    Frames(60);
    EXPECT_EQ(menu->CurrentSlide(), 0);
    EXPECT_TRUE(std::isfinite(menu->ScrollValue()));
    // The only slide is the one in front, drawn larger.
    EXPECT_GT(menu->LevelThumbnails[0]->transform()->LocalScale().x, 1.2f);
}

}  // namespace
