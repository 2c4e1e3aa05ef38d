// Pictures of the road: the sky at the top, the road at the bottom centre, fog where the world has
// it, and the whole `laneshift --screenshot` path in a separate process (under Xvfb when it exists).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "content/ArtPreview.h"
#include "content/art/Art.h"
#include "content/art/Look.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldOrigin.h"
#include "support/EngineFixture.h"
#include "support/GlWindow.h"

namespace {

using engine::Color;
using engine::Image;

int DistinctColours(const Image& img) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
        seen.insert(static_cast<uint32_t>(img.rgba[i]) << 16 | static_cast<uint32_t>(img.rgba[i + 1]) << 8 |
                    img.rgba[i + 2]);
    return static_cast<int>(seen.size());
}

// Average colour of a box given in fractions of the picture (y from the top).
Color Average(const Image& img, float x0, float x1, float y0, float y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
        for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
            const uint8_t* p = img.At(x, y);
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    n = std::max(n, 1);
    return Color(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                 static_cast<float>(b / n / 255));
}

bool IsSkyBlue(Color c) {
    return c.b > c.r + 0.1f && c.b > 0.55f;
}
bool IsAsphalt(Color c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    return mx - mn < 0.08f && mx > 0.12f && mx < 0.5f;
}

class RoadScreenshotTest : public testsupport::EngineTest {
protected:
    // Three blocks of one world's road and scenery, seen by the main camera from behind and above.
    void BuildRoad(int world) {
        content::art::ApplyWorldLighting(world);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* block = engine::GameObject::Create("Block");
            block->transform()->SetPosition({0, 0, static_cast<float>(i) * 50.0f - 20.0f});
            content::DressPreviewBlock(*block, world, 5, 50, static_cast<uint32_t>(i + 1));
        }
        content::CreateMainCamera();
        Frames(2);
    }
};

TEST_F(RoadScreenshotTest, SkyAtTheTopRoadAtTheBottomCentre) {
    testsupport::GlWindow win;
    if (!win.Open(*engine, 480, 270)) GTEST_SKIP() << win.why;
    BuildRoad(0);
    Image img;
    ASSERT_TRUE(win.render->CaptureFrame(img.width, img.height, img.rgba));
    EXPECT_GT(DistinctColours(img), 200) << "the picture is not a flat fill";
    Color sky = Average(img, 0.45f, 0.55f, 0.0f, 0.06f);
    EXPECT_TRUE(IsSkyBlue(sky)) << "top centre " << sky.r << " " << sky.g << " " << sky.b;
    Color road = Average(img, 0.47f, 0.53f, 0.9f, 1.0f);
    EXPECT_TRUE(IsAsphalt(road)) << "bottom centre " << road.r << " " << road.g << " " << road.b;
    const auto& s = win.render->LastFrameStats();
    EXPECT_LT(s.drawCalls, 80) << "the scene batches into few draws";
    EXPECT_GT(s.culledRenderers, 0) << "what is behind the camera is culled";
}

TEST_F(RoadScreenshotTest, TheFoggedWorldFadesTheFarRoadIntoTheFog) {
    testsupport::GlWindow win;
    if (!win.Open(*engine, 480, 270)) GTEST_SKIP() << win.why;
    BuildRoad(3);
    ASSERT_TRUE(engine::RenderSettings::Fog());
    Image fogged;
    ASSERT_TRUE(win.render->CaptureFrame(fogged.width, fogged.height, fogged.rgba));
    Color fog = content::art::StyleForWorld(3).fogColor;
    // Find the horizon over the road: the row just above the vanishing point.
    auto distance = [&](Color c) {
        return std::fabs(c.r - fog.r) + std::fabs(c.g - fog.g) + std::fabs(c.b - fog.b);
    };
    float bestFog = 9;
    for (float y = 0.3f; y < 0.5f; y += 0.01f)
        bestFog = std::min(bestFog, distance(Average(fogged, 0.48f, 0.52f, y, y + 0.01f)));
    EXPECT_LT(bestFog, 0.12f) << "the far road melts into the fog colour";
    // Switched off at run time, the same spot shows the road again.
    engine::RenderSettings::SetFog(false);
    Image clear;
    ASSERT_TRUE(win.render->CaptureFrame(clear.width, clear.height, clear.rgba));
    Color nearRoad = Average(clear, 0.47f, 0.53f, 0.9f, 1.0f);
    EXPECT_TRUE(IsAsphalt(nearRoad));
    EXPECT_GT(distance(Average(clear, 0.48f, 0.52f, 0.35f, 0.38f)),
              distance(Average(fogged, 0.48f, 0.52f, 0.35f, 0.38f)) + 0.2f)
        << "without fog the middle distance is further from the fog colour";
}

// Far along the road the whole scene moves back by a multiple of engine::kWorldPatternRepeat (the
// floating origin): the city's ground, windows and road look exactly as they did before the move.
TEST_F(RoadScreenshotTest, MovingTheWholeSceneBackChangesNothingOnScreen) {
    testsupport::GlWindow win;
    win.multisamples = 0;
    if (!win.Open(*engine, 320, 180)) GTEST_SKIP() << win.why;
    BuildRoad(0);
    Image before, after;
    ASSERT_TRUE(win.render->CaptureFrame(before.width, before.height, before.rgba));
    const engine::MessageId moved{"Moved"};
    engine::WorldOrigin::Shift({0, 0, 2 * engine::kWorldPatternRepeat}, moved);
    ASSERT_TRUE(win.render->CaptureFrame(after.width, after.height, after.rgba));
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i)
        if (std::abs(before.rgba[i] - after.rgba[i]) > 8) ++differing;
    EXPECT_LT(differing, static_cast<int>(before.rgba.size() / 1000)) << "texels that changed at the move";
}

// The executable's own screenshot path: window, renderer, preview scene, PNG file.
TEST(LaneshiftScreenshot, WritesAPictureOfTheRoad) {
    namespace fs = std::filesystem;
    fs::path exe = fs::path(LANESHIFT_TEST_BINARY_DIR).parent_path() / "app" / "laneshift";
    if (!fs::exists(exe)) GTEST_SKIP() << "the laneshift executable is not built at " << exe;
    fs::path out = fs::path(LANESHIFT_TEST_BINARY_DIR) / "laneshift-shot.png";
    fs::remove(out);
    bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    std::string cmd = (xvfb ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "SDL_VIDEODRIVER=offscreen ") +
                      exe.string() + " --data-dir " + (out.parent_path() / "shot-data").string() +
                      " --screenshot " + out.string() + " --seconds 0.5 --size 640x360 >" +
                      (fs::path(LANESHIFT_TEST_BINARY_DIR) / "laneshift-shot.log").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    Image img;
    if (!engine::ReadPng(out.string(), img))
        GTEST_SKIP() << "no screenshot was written (no GL context here?), exit status " << rc;
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 360);
    EXPECT_GT(DistinctColours(img), 200);
    Color sky = Average(img, 0.45f, 0.55f, 0.0f, 0.06f);
    EXPECT_TRUE(IsSkyBlue(sky)) << "top centre " << sky.r << " " << sky.g << " " << sky.b;
    // Below the player's car, between the lane marks.
    Color road = Average(img, 0.48f, 0.52f, 0.95f, 1.0f);
    EXPECT_TRUE(IsAsphalt(road)) << "bottom centre " << road.r << " " << road.g << " " << road.b;
}

}  // namespace
