/*
 * Checks the triangles an Image emits and the draw commands built from a whole widget tree. The
 * fill and aspect checks go through Measure, which reduces a mesh to its area, bounds and triangle
 * count, so they do not depend on vertex order. The sliced and draw data checks read the buffers
 * directly and do depend on that order. Rectangles handed to PopulateMesh are relative to the
 * pivot, with y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiMeshBuilder.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::Rect;
using engine::Vec2;

struct Geometry {
    float area = 0;
    // The bounds start inside out, so the first vertex replaces both; a mesh without triangles
    // leaves them that way.
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    size_t triangles = 0;
};

// Builds the image's mesh into fresh draw data and walks its index list. Each triangle adds half
// the absolute cross product of two edges, so winding does not matter, but overlapping triangles
// would count twice and show up as too much area.
Geometry Measure(Image& img, const Rect& rect) {
    engine::UiDrawData data;
    UiMeshBuilder mb(data);
    mb.Begin(Affine2{}, engine::Color::White(), Rect{});
    img.PopulateMesh(mb, rect);
    Geometry g;
    // Writing the bound as i + 2 keeps the unsigned arithmetic from wrapping when the index list
    // is empty.
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        Vec2 a = data.vertices[data.indices[i]].pos, b = data.vertices[data.indices[i + 1]].pos,
             c = data.vertices[data.indices[i + 2]].pos;
        g.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        ++g.triangles;
        for (Vec2 p : {a, b, c}) {
            g.min = {std::min(g.min.x, p.x), std::min(g.min.y, p.y)};
            g.max = {std::max(g.max.x, p.x), std::max(g.max.y, p.y)};
        }
    }
    return g;
}

class ImageFillTest : public testsupport::UiTest {};

TEST_F(ImageFillTest, FillAmountsCoverTheExpectedPart) {
    using M = Image::FillMethod;
    // A 200x100 rectangle centred on its pivot.
    const Rect rect{-100, -50, 200, 100};
    // Bounds follow from the amount: 0.3 of 200 is 60, so a fill from the left spans -100 to -40.
    // Radial angles are measured as if the rectangle were square: the eighth from the right ends
    // at the corner (100, -50), a triangle of 100 * 50 / 2 = 2500, which is 0.125 of 20000. A true
    // 45 degrees would end at (50, -50) and cover 3750.
    struct Case {
        const char* name;
        M method;
        int origin;
        float amount;
        bool clockwise;
        float areaFraction;
        Vec2 min, max;  // bounds of what is drawn
    } cases[] = {
        {"horizontal from left", M::Horizontal, 0, 0.3f, true, 0.3f, {-100, -50}, {-40, 50}},
        {"horizontal from right", M::Horizontal, 1, 0.3f, true, 0.3f, {40, -50}, {100, 50}},
        {"vertical from top", M::Vertical, 1, 0.6f, true, 0.6f, {-100, -10}, {100, 50}},
        {"radial quarter from top, clockwise", M::Radial360, 2, 0.25f, true, 0.25f, {0, 0}, {100, 50}},
        {"radial quarter from top, anticlockwise", M::Radial360, 2, 0.25f, false, 0.25f, {-100, 0}, {0, 50}},
        {"radial half from bottom, clockwise", M::Radial360, 0, 0.5f, true, 0.5f, {-100, -50}, {0, 50}},
        {"radial eighth from right, clockwise", M::Radial360, 1, 0.125f, true, 0.125f, {0, -50}, {100, 0}},
        {"radial full", M::Radial360, 3, 1.0f, true, 1.0f, {-100, -50}, {100, 50}},
    };
    Image* img = CreateImage(Root(), "Bar");
    for (const Case& c : cases) {
        img->SetFilled(c.method, c.origin, c.amount);
        // One image serves all the cases, so the direction is set each time; otherwise the
        // anticlockwise case would carry over into the next one.
        img->SetFillClockwise(c.clockwise);
        Geometry g = Measure(*img, rect);
        // Area alone cannot tell which end or side is filled, and bounds alone cannot tell a wedge
        // from a full box, so both are compared.
        EXPECT_NEAR(g.area, c.areaFraction * 200 * 100, 0.5f) << c.name;
        EXPECT_NEAR(g.min.x, c.min.x, 0.01f) << c.name;
        EXPECT_NEAR(g.min.y, c.min.y, 0.01f) << c.name;
        EXPECT_NEAR(g.max.x, c.max.x, 0.01f) << c.name;
        EXPECT_NEAR(g.max.y, c.max.y, 0.01f) << c.name;
    }
    img->SetFillAmount(0);
    // An empty fill must emit no triangles at all, not ones of zero area. The image still has the
    // radial settings of the last case here.
    EXPECT_EQ(Measure(*img, rect).triangles, 0u);
    img->SetFillAmount(1.7f);  // clamped
    EXPECT_FLOAT_EQ(img->FillAmount(), 1);
}

TEST_F(ImageFillTest, SlicedKeepsBordersAndPreserveAspectFits) {
    Image* img =
        CreateImage(Root(), "Panel", engine::Color::White(), Sprite::RoundedRect("panel", 64, 64, 12));
    // No call here selects slicing; the type comes from creating the image with this rounded
    // sprite.
    ASSERT_EQ(img->GetType(), Image::Type::Sliced);
    engine::UiDrawData data;
    UiMeshBuilder mb(data);
    mb.Begin(Affine2{}, engine::Color::White(), Rect{});
    img->PopulateMesh(mb, Rect{0, 0, 300, 100});
    // Three columns by three rows of patches, each a quad of two triangles, hence six indices
    // apiece.
    EXPECT_EQ(data.indices.size(), 9u * 6u);
    const float border = img->GetSprite()->GetBorder().left;
    EXPECT_FLOAT_EQ(data.vertices[0].pos.x, 0);
    EXPECT_FLOAT_EQ(data.vertices[3].pos.x, border);  // the first corner quad keeps the border's width

    // Two by one pixels at four bytes each; only the 2:1 shape matters to the check.
    std::vector<uint8_t> px(2 * 1 * 4, 255);
    Image* wide = CreateImage(Root(), "Icon", engine::Color::White(), Sprite::Create("wide", 2, 1, px));
    wide->SetPreserveAspect(true);
    Geometry g = Measure(*wide, Rect{-50, -50, 100, 100});
    // A 2:1 sprite in a 100x100 box is limited by the width: 100 wide leaves a height of 50, from
    // -25 to 25.
    EXPECT_NEAR(g.max.y - g.min.y, 50, 0.01f);
    EXPECT_NEAR(g.min.y, -25, 0.01f);  // centred on the pivot
}

TEST_F(ImageFillTest, DrawDataFollowsVisibilityGroupsAndMasks) {
    Image* back = CreateImage(Root(), "Back", {1, 0, 0, 1});
    back->GetRectTransform()->Stretch();
    auto* group = CreateUiObject("Panel", Root());
    group->Stretch();
    auto* cg = group->gameObject()->AddComponent<CanvasGroup>();
    cg->SetAlpha(0.5f);
    ScrollRect* view = CreateScrollView(group->gameObject(), "List", false, true);
    Image* item = CreateImage(view->Content()->gameObject(), "Item", {0, 1, 0, 1});
    item->GetRectTransform()->Place({0, 1}, {0, 1}, {0, 0}, {100, 100});

    const engine::UiDrawData& d = ui->BuildUiDrawData(1280, 720);
    // back, the viewport's own image (inside the group, clipped by its own mask), the item (clipped).
    ASSERT_EQ(d.commands.size(), 2u);
    // A clip of zero width is how a command says that it has no mask.
    EXPECT_EQ(d.commands[0].clip.width, 0);  // not clipped
    const Rect viewRect = view->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(d.commands[1].clip, viewRect);
    // Three quads of four vertices, so indices 0, 4 and 8 below are the first vertices of back,
    // viewport image and item.
    EXPECT_EQ(d.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(d.vertices[0].color.a, 1);
    EXPECT_FLOAT_EQ(d.vertices[4].color.a, 0.5f * 0.25f);  // group alpha times the viewport's own
    // The item takes the group's 0.5 but not the viewport image's own 0.25: an image's colour does
    // not pass to its children, while a CanvasGroup's alpha does.
    EXPECT_FLOAT_EQ(d.vertices[8].color.a, 0.5f);

    group->gameObject()->SetActive(false);
    const engine::UiDrawData& hidden = ui->BuildUiDrawData(1280, 720);
    // Switching off the group's object removes the whole scroll view below it, leaving the single
    // quad of back.
    EXPECT_EQ(hidden.vertices.size(), 4u);
}

}  // namespace
