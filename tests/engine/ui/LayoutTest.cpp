/*
 * Checks where widgets land on screen, from the canvas scale through anchors, nesting and
 * transforms to automatic layout. Expected values are in screen pixels with the origin at the
 * bottom left and y pointing up. The canvas reference size is 1280x720, so at that resolution
 * canvas units and pixels agree; tests that do not set the screen size count on starting there.
 * Layout is mostly read straight from the RectTransform, with a UI build only before the fitted
 * size is checked.
 */
#include <gtest/gtest.h>

#include "support/UiFixture.h"

#include "engine/core/Screen.h"

namespace {

using namespace engine::ui;
using engine::Rect;
using engine::Vec2;

class LayoutTest : public testsupport::UiTest {};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_F(LayoutTest, CanvasScaleFollowsTheScreen) {
    // The scale comes from two ratios, screen width / 1280 and screen height / 720. Expand takes
    // the smaller and Shrink the larger: 2400x1080 gives 1.875 and 1.5, so 1.5 and 1.875
    // respectively. MatchWidthOrHeight goes from the width ratio at 0 to the height ratio at 1,
    // blending geometrically: ratios 2 and 1 at 0.5 give the square root of 2, not 1.5.
    struct Case {
        Canvas::ScreenMatchMode mode;
        float match;
        Vec2 screen;
        float scale;
    } cases[] = {
        {Canvas::ScreenMatchMode::Expand, 0, {1280, 720}, 1},
        {Canvas::ScreenMatchMode::Expand, 0, {2400, 1080}, 1.5f},  // wide phone, landscape: height decides
        {Canvas::ScreenMatchMode::Expand, 0, {1080, 2400}, 0.84375f},  // portrait: width decides
        {Canvas::ScreenMatchMode::Shrink, 0, {2400, 1080}, 1.875f},
        {Canvas::ScreenMatchMode::MatchWidthOrHeight, 0, {2560, 720}, 2},
        {Canvas::ScreenMatchMode::MatchWidthOrHeight, 1, {2560, 720}, 1},
        {Canvas::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {2560, 720}, 1.41421f},
    };
    for (const Case& c : cases) {
        canvas->SetMatchMode(c.mode);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactorFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // The player's interface size multiplies it, whatever the mode.
        Canvas::SetInterfaceScale(1.3f);
        EXPECT_NEAR(canvas->ScaleFactorFor(c.screen), c.scale * 1.3f, 1e-4f) << "interface size 130%";
        // The interface scale is static, not a property of this canvas, so leaving it at 1.3 would
        // spoil the next case's first check.
        Canvas::SetInterfaceScale(1);
    }
}

TEST_F(LayoutTest, AnchorsAndPivotsPlaceRectsAtAnyResolution) {
    // The size is a delta added to the span between the anchors. With equal anchors it is the size
    // itself; stretched, 1280 - 40 gives 1240. On the phone, positions are worked out on the
    // 1600x720 canvas and then multiplied by 1.5: the top-right case has its left edge at 1600 -
    // 10 - 200 = 1390, which is 2085 pixels.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect at720p, atPhone;  // 1280x720 and 2400x1080 (scale 1.5, canvas 1600x720)
    } cases[] = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100},
         {1050, 465, 300, 150}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1070, 610, 200, 100},
         {2085, 915, 300, 150}},
        {"bottom-left, pivot centre",
         {0, 0},
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         {200, 100},
         {0, 0, 200, 100},
         {0, 0, 300, 150}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {20, 10, 1240, 700},
         {30, 15, 2340, 1050}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}, {0, 960, 2400, 120}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = CreateUiObject(c.name, Root());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.pos);
        rt->SetSizeDelta(c.size);
        // Set in each round because the previous case leaves the screen at the phone's size. The
        // widget itself is not touched between the two checks, so its rectangle must follow the
        // screen alone.
        engine::Screen::SetSize(1280, 720);
        ExpectRect(rt->ScreenRect(), c.at720p, c.name);
        engine::Screen::SetSize(2400, 1080);
        ExpectRect(rt->ScreenRect(), c.atPhone, c.name);
        engine::Object::DestroyImmediate(rt->gameObject());
    }
}

TEST_F(LayoutTest, NestedStretchOffsetsScaleAndTransformPosition) {
    RectTransform* panel = CreateUiObject("Panel", Root());
    // The pivot lands at (640 + 100, 360), so the panel's bottom-left corner is (540, 260).
    panel->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
    RectTransform* child = CreateUiObject("Child", panel->gameObject());
    // The insets run left, bottom, right, top: the width is 400 - 10 - 30 = 360 and the height 200
    // - 20 - 40 = 140. OffsetMax is measured from the parent's top-right corner, which makes
    // inward insets negative there.
    child->Stretch(10, 20, 30, 40);
    ExpectRect(child->ScreenRect(), {540 + 10, 260 + 20, 360, 140}, "stretched child");
    EXPECT_EQ(child->OffsetMin(), Vec2(10, 20));
    EXPECT_EQ(child->OffsetMax(), Vec2(-30, -40));

    // Scale turns about the pivot.
    panel->transform()->SetLocalScale({2, 2, 1});
    // The pivot stays at (740, 360) while the half extents double to 400 and 200, giving a corner
    // at (340, 160).
    ExpectRect(panel->ScreenRect(), {340, 160, 800, 400}, "scaled panel");
    // The rectangles expected below are for the unscaled panel.
    panel->transform()->SetLocalScale({1, 1, 1});

    // The Transform shows the pivot relative to the parent's pivot, and writing it moves the widget.
    EXPECT_EQ(panel->LocalPosition(), engine::Vec3(100, 0, 0));
    panel->transform()->SetLocalPosition({-280, 150, 0});
    EXPECT_EQ(panel->AnchoredPosition(), Vec2(-280, 150));
    ExpectRect(panel->ScreenRect(), {640 - 280 - 200, 360 + 150 - 100, 400, 200}, "moved by its Transform");

    // A quarter turn swaps the box's extents on screen.
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    // ScreenRect is the upright box around the turned panel: x from 260 to 460 and y from 310 to
    // 710 about the pivot (360, 510).
    Rect r = panel->ScreenRect();
    EXPECT_NEAR(r.width, 200, 0.01f);
    EXPECT_NEAR(r.height, 400, 0.01f);
    // This point is 190 above the pivot and the next 150 to its right. Unturned, with half extents
    // 200 by 100, the answers would be the other way round, so the hit test has to take the
    // rotation into account.
    EXPECT_TRUE(panel->ContainsScreenPoint({360, 360 + 150 + 190}));
    EXPECT_FALSE(panel->ContainsScreenPoint({360 + 150, 510}));
}

}  // namespace

namespace {

using namespace engine::ui;
using engine::Vec2;

class LayoutGroupTest : public testsupport::UiTest {};

TEST_F(LayoutGroupTest, ColumnsRowsAndGridsPlaceActiveChildren) {
    // Centres are the corner plus padding plus half an item, then one step per place: 40 + 5 = 45
    // down the column, 100 + 5 = 105 along the row. The grid steps by its own cells, 120 + 5
    // across and 60 + 5 down, and with two columns the third item starts a new row.
    struct Case {
        LayoutGroup::Direction direction;
        Vec2 expect[3];  // screen centres of the three visible children
        // Fitting changes only the axis along which content grows. The column becomes 10 + 120 +
        // 10 + 10 = 150 high and keeps its width of 400; the row becomes 330 wide and keeps its
        // height of 300; the grid counts two rows of cells, 145 high.
        Vec2 fittedSize;
    } cases[] = {
        // A 400x300 group at the canvas centre: its top-left corner is at (440, 510) on screen.
        {LayoutGroup::Direction::Vertical,
         {{440 + 10 + 50, 510 - 10 - 20},
          {440 + 10 + 50, 510 - 10 - 45 - 20},
          {440 + 10 + 50, 510 - 10 - 90 - 20}},
         {400, 10 + 3 * 40 + 2 * 5 + 10}},
        {LayoutGroup::Direction::Horizontal,
         {{440 + 10 + 50, 510 - 10 - 20},
          {440 + 10 + 105 + 50, 510 - 10 - 20},
          {440 + 10 + 210 + 50, 510 - 10 - 20}},
         {10 + 3 * 100 + 2 * 5 + 10, 300}},
        {LayoutGroup::Direction::Grid,
         {{440 + 10 + 60, 510 - 10 - 30},
          {440 + 10 + 125 + 60, 510 - 10 - 30},
          {440 + 10 + 60, 510 - 10 - 65 - 30}},
         {400, 10 + 2 * 60 + 5 + 10}},
    };
    for (const Case& c : cases) {
        RectTransform* list = CreateUiObject("List", Root());
        list->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
        auto* group = list->gameObject()->AddComponent<LayoutGroup>();
        group->SetDirection(c.direction);
        group->SetPadding(10, 10, 10, 10);
        group->SetSpacing(5);
        // Cell size and column count are set for every direction, but the column and row
        // expectations are built from the items' own 100x40, so these values must have no effect
        // there.
        group->SetCellSize({120, 60});
        group->SetColumns(2);
        RectTransform* items[4];
        for (int i = 0; i < 4; ++i) {
            items[i] = CreateUiObject("Item", list->gameObject());
            items[i]->SetSizeDelta({100, 40});
        }
        items[1]->gameObject()->SetActive(false);  // takes no room
        // Items 2 and 3 must move up into the second and third places, closing the gap left by
        // item 1.
        RectTransform* shown[3] = {items[0], items[2], items[3]};
        for (int i = 0; i < 3; ++i) {
            Vec2 at = shown[i]->ScreenCenter();
            EXPECT_NEAR(at.x, c.expect[i].x, 0.01f) << static_cast<int>(c.direction) << " item " << i;
            EXPECT_NEAR(at.y, c.expect[i].y, 0.01f) << static_cast<int>(c.direction) << " item " << i;
        }
        group->SetFitContent(true);
        // Fitting is checked after a UI build, unlike the item positions above, which are read
        // without one.
        ui->BuildUiDrawData(1280, 720);
        EXPECT_EQ(list->Size(), c.fittedSize) << static_cast<int>(c.direction);
        engine::Object::DestroyImmediate(list->gameObject());
    }
}

}  // namespace
