#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/ToggleGroup.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::Vec2;

class ControlsTest : public testsupport::UiTest {};

TEST_F(ControlsTest, DraggingMovesTheSliderAndWholeNumbersSnap) {
    Slider* s = CreateSlider(Root(), "soundSlider", 0, 1, 0.2f);
    std::vector<float> seen;
    s->OnValueChanged().AddListener([&](float v) { seen.push_back(v); });
    ASSERT_TRUE(DragSlider("soundSlider", 0.75f));
    EXPECT_NEAR(s->Value(), 0.75f, 1e-3f);
    EXPECT_FALSE(seen.empty());
    EXPECT_NEAR(s->FillRect()->AnchorMax().x, 0.75f, 1e-3f);  // the fill follows
    EXPECT_NEAR(s->HandleRect()->AnchorMin().x, 0.75f, 1e-3f);
    // Dragging past the end stops at the end.
    DragScreen(s->ScreenPointForValue(0.75f), s->ScreenPointForValue(0.75f) + Vec2{2000, 0});
    EXPECT_FLOAT_EQ(s->Value(), 1);

    Slider* q = CreateSlider(Root(), "QSlider", 0, 5, 0);
    q->GetComponent<RectTransform>()->SetAnchoredPosition({0, -100});
    q->SetWholeNumbers(true);
    seen.clear();
    q->OnValueChanged().AddListener([&](float v) { seen.push_back(v); });
    DragScreen(q->ScreenPointForValue(0), q->ScreenPointForValue(3.4f));
    EXPECT_FLOAT_EQ(q->Value(), 3);
    for (float v : seen) EXPECT_FLOAT_EQ(v, std::round(v));
    // A press on the track jumps to the value there.
    TapAt(q->ScreenPointForValue(4.6f));
    EXPECT_FLOAT_EQ(q->Value(), 5);
    q->SetInteractable(false);
    TapAt(q->ScreenPointForValue(1));
    EXPECT_FLOAT_EQ(q->Value(), 5);
}

// A slider of levels (eight choices, 0..7) marks its level's cell, so that the first level shows as
// plainly as the last; its fill never grows from the start. The keys move one level at a time from
// the level shown, even when the stored value lies between two.
TEST_F(ControlsTest, ASliderOfLevelsMarksTheCellOfItsLevel) {
    struct Case {
        float value;
        Slider::Direction direction;
        float fillFrom, fillTo;
        float afterRight;  // the value after one step towards the maximum
    };
    const Case cases[] = {{0, Slider::Direction::LeftToRight, 0, 0.125f, 1},
                          {2.6f, Slider::Direction::LeftToRight, 0.375f, 0.5f, 4},
                          {7, Slider::Direction::LeftToRight, 0.875f, 1, 7},
                          {0, Slider::Direction::RightToLeft, 0.875f, 1, 1},
                          {6.4f, Slider::Direction::RightToLeft, 0.125f, 0.25f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Slider* s = CreateSlider(Root(), "Levels", 0, 7, 0);
        s->SetMarksLevel(true);
        s->SetDirection(c.direction);
        s->SetValueWithoutNotify(c.value);
        EXPECT_NEAR(s->FillRect()->AnchorMin().x, c.fillFrom, 1e-4f);
        EXPECT_NEAR(s->FillRect()->AnchorMax().x, c.fillTo, 1e-4f);
        // The handle lies inside the marked cell.
        EXPECT_GE(s->HandleRect()->AnchorMin().x, c.fillFrom - 1e-4f);
        EXPECT_LE(s->HandleRect()->AnchorMin().x, c.fillTo + 1e-4f);
        const bool reversed = c.direction == Slider::Direction::RightToLeft;
        s->Step(reversed ? -1 : 1);
        EXPECT_FLOAT_EQ(s->Value(), c.afterRight);
        s->gameObject()->SetActive(false);
    }
}

TEST_F(ControlsTest, TogglesFlipAndGroupsKeepOneOn) {
    Toggle* music = CreateToggle(Root(), "Music", "Music", true);
    int changes = 0;
    music->OnValueChanged().AddListener([&](bool) { ++changes; });
    Click(music);
    EXPECT_FALSE(music->IsOn());
    EXPECT_FALSE(music->CheckGraphic()->Enabled());
    Click(music);
    EXPECT_TRUE(music->IsOn());
    EXPECT_EQ(changes, 2);

    auto* groupObj = CreateUiObject("Directions", Root());
    groupObj->SetAnchoredPosition({0, -200});
    auto* group = groupObj->gameObject()->AddComponent<ToggleGroup>();
    Toggle* a = CreateToggle(groupObj->gameObject(), "OneWay", "One way", true);
    Toggle* b = CreateToggle(groupObj->gameObject(), "TwoWay", "Two way");
    b->GetComponent<RectTransform>()->SetAnchoredPosition({0, -60});
    a->SetGroup(group);
    b->SetGroup(group);
    Click(b);
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    Click(b);  // the one that is on stays on
    EXPECT_TRUE(b->IsOn());
    group->SetAllowSwitchOff(true);
    Click(b);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ScrollViewDragMovesTheContentAndClamps) {
    ScrollRect* view = CreateScrollView(Root(), "Cars", false, true);
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    view->SetInertia(false);
    RectTransform* content = view->Content();
    content->SetSizeDelta({400, 900});  // 600 more than the 300 high viewport
    Button* row = MakeButton(content->gameObject(), "Row", {0, 0}, {380, 80});
    row->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {380, 80});
    int clicks = 0;
    row->OnClick().AddListener([&] { ++clicks; });
    Frames(1);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1, 1e-4f);  // at the top

    // Dragging up by 200 px (starting on the row) scrolls and does not click the row.
    const Vec2 start = row->GetComponent<RectTransform>()->ScreenCenter();
    DragScreen(start, start + Vec2{0, 200});
    EXPECT_NEAR(content->AnchoredPosition().y, 200, 0.01f);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1 - 200.0f / 600.0f, 1e-3f);

    // Far past the end: held at the bottom of the content.
    DragScreen({640, 360}, {640, 2000});
    EXPECT_NEAR(content->AnchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0, 1e-4f);
    // Sideways drags do nothing to a vertical list.
    DragScreen({640, 360}, {100, 360});
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.01f);
    view->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.01f);

    // Elastic: pulled past the end, it comes back after release.
    view->SetMovementType(ScrollRect::MovementType::Elastic);
    DragScreen({640, 360}, {640, 200});
    EXPECT_LT(content->AnchoredPosition().y, 0);
    Frames(60);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.01f);
    // A tap on the row still clicks it.
    EXPECT_TRUE(Click(row));
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

using namespace engine::ui;
using engine::Vec2;

class ScrollMotionTest : public testsupport::UiTest {};

TEST_F(ScrollMotionTest, MouseWheelScrollsTheListUnderTheMouseAndFlicksGlide) {
    ScrollRect* view = CreateScrollView(Root(), "Worlds", false, true);
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    RectTransform* content = view->Content();
    content->SetSizeDelta({400, 900});
    Frames(1);

    // The mouse over the list, the wheel turned towards the user: the content moves up.
    input->PushPointerMove(engine::kMousePointerId, {640, 360});
    engine::InputEvent wheel;
    wheel.type = engine::InputEvent::Type::Scroll;
    wheel.position = {0, -3};
    input->Push(wheel);
    Frames(1);
    EXPECT_NEAR(content->AnchoredPosition().y, 3 * view->ScrollSensitivity(), 0.01f);
    // Not over the list: nothing moves.
    input->PushPointerMove(engine::kMousePointerId, {50, 50});
    input->Push(wheel);
    Frames(1);
    EXPECT_NEAR(content->AnchoredPosition().y, 3 * view->ScrollSensitivity(), 0.01f);

    // A quick flick keeps the content moving after the finger lifts, slowing down, within bounds.
    view->SetVerticalNormalizedPosition(1);
    DragScreen({640, 300}, {640, 420}, 3);
    const float atRelease = content->AnchoredPosition().y;
    Frames(1);
    const float v1 = content->AnchoredPosition().y - atRelease;
    EXPECT_GT(v1, 0);
    Frames(10);
    const float before = content->AnchoredPosition().y;
    Frames(1);
    EXPECT_LT(content->AnchoredPosition().y - before, v1);
    Frames(300);
    EXPECT_LE(content->AnchoredPosition().y, 600.01f);
    EXPECT_NEAR(view->Velocity().y, 0, 1e-3f);
}

}  // namespace

namespace {

using namespace engine::ui;
using engine::Vec2;

class ScrollbarTest : public testsupport::UiTest {};

TEST_F(ScrollbarTest, BarAndListMoveTogether) {
    ScrollRect* view = CreateScrollView(Root(), "Cars", false, true);
    view->SetMovementType(ScrollRect::MovementType::Clamped);
    view->SetInertia(false);
    view->Content()->SetSizeDelta({400, 1200});  // a quarter in view
    Scrollbar* bar = CreateScrollbar(Root(), "CarsBar");
    bar->GetComponent<RectTransform>()->SetAnchoredPosition({230, 0});
    view->SetVerticalScrollbar(bar);
    Frames(1);
    EXPECT_NEAR(bar->Size(), 0.25f, 1e-3f);
    EXPECT_NEAR(bar->Value(), 1, 1e-3f);  // the list starts at the top

    // Dragging the handle to the middle of its travel scrolls half way.
    DragScreen(bar->ScreenPointForValue(1), bar->ScreenPointForValue(0.5f));
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-2f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), bar->Value(), 1e-3f);
    EXPECT_NEAR(view->Content()->AnchoredPosition().y, 450, 10);

    // Dragging the list moves the bar.
    DragScreen({640, 300}, {640, 500});
    EXPECT_NEAR(view->VerticalNormalizedPosition(), bar->Value(), 1e-3f);
    EXPECT_LT(bar->Value(), 0.5f);

    // Stepped bars snap.
    bar->SetNumberOfSteps(5);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
}

}  // namespace
