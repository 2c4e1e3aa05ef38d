// UI draw data on the GL renderer: alpha textures (glyphs), plain colour quads with straight alpha,
// clip rects, and textures re-uploaded when their version changes.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/UiDrawData.h"
#include "support/EngineFixture.h"
#include "support/GlWindow.h"

namespace {

using engine::Color;
using engine::UiDrawData;
using engine::UiTexture;
using engine::Vec2;

// "LS" in a 5x7 pixel font, rows from the top.
const char* kGlyphs[7] = {
    "X.... .XXX.", "X.... X....", "X.... X....", "X.... .XXX.", "X.... ....X", "X.... ....X", "XXXXX XXXX.",
};
constexpr int kTexW = 11, kTexH = 7;

class HandMadeUi : public engine::UiDrawSource {
public:
    UiTexture font;
    engine::Rect clip{200, 150, 50, 80};
    UiDrawData data;

    HandMadeUi() {
        font.id = 7;
        font.version = 1;
        font.width = kTexW;
        font.height = kTexH;
        font.format = UiTexture::Format::Alpha8;
        font.pixels.resize(kTexW * kTexH);
        for (int y = 0; y < kTexH; ++y)
            for (int x = 0; x < kTexW; ++x) font.pixels[y * kTexW + x] = kGlyphs[y][x] == 'X' ? 255 : 0;
    }
    using Rect = engine::Rect;
    void Quad(Rect r, Color c, const UiTexture* tex, Rect clipRect = {}) {
        uint32_t base = static_cast<uint32_t>(data.vertices.size());
        // Texture rows run from the top, screen y runs up: the top edge samples v = 0.
        data.vertices.push_back({{r.x, r.y}, {0, 1}, c});
        data.vertices.push_back({{r.x + r.width, r.y}, {1, 1}, c});
        data.vertices.push_back({{r.x + r.width, r.y + r.height}, {1, 0}, c});
        data.vertices.push_back({{r.x, r.y + r.height}, {0, 0}, c});
        uint32_t first = static_cast<uint32_t>(data.indices.size());
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        data.commands.push_back({tex, clipRect, first, 6});
    }
    const UiDrawData& BuildUiDrawData(int w, int h) override {
        data.Clear();
        data.screenWidth = w;
        data.screenHeight = h;
        Quad({20, 100, 165, 105}, Color::White(), &font);             // a label: 15 px per glyph pixel
        Quad({200, 20, 60, 60}, Color(1, 0, 0, 0.5f), nullptr);       // half-transparent red
        Quad({200, 150, 100, 80}, Color(0, 1, 0, 1), nullptr, clip);  // clipped to its left half
        return data;
    }
};

class UiDrawTest : public testsupport::EngineTest {};

TEST_F(UiDrawTest, LabelsColoursAndClipRectsReachThePicture) {
    testsupport::GlWindow win;
    if (!win.Open(*engine, 320, 240)) GTEST_SKIP() << win.why;
    HandMadeUi ui;
    engine::SetUiDrawSource(&ui);
    engine::Image img;
    ASSERT_TRUE(win.render->CaptureFrame(img.width, img.height, img.rgba));
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);
    auto pixel = [&](float x, float yUp) {
        return img.At(static_cast<int>(x), img.height - 1 - static_cast<int>(yUp));
    };

    // Every glyph pixel is lit where the font has ink and dark where it has none.
    int wrong = 0;
    for (int gy = 0; gy < kTexH; ++gy)
        for (int gx = 0; gx < kTexW; ++gx) {
            float x = 20 + (gx + 0.5f) * 15, y = 100 + 105 - (gy + 0.5f) * 15;
            int l = testsupport::Luma(pixel(x, y));
            bool ink = kGlyphs[gy][gx] == 'X';
            if (ink ? l < 200 : l > 40) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "glyph pixels that do not match the font";

    // Straight alpha: half red over black is half-bright red.
    const uint8_t* red = pixel(230, 50);
    EXPECT_NEAR(red[0], 128, 6);
    EXPECT_LT(red[1], 8);
    // The clip rect keeps the right half of the green quad off the screen.
    EXPECT_GT(pixel(225, 190)[1], 240);
    EXPECT_LT(pixel(275, 190)[1], 10);
    EXPECT_EQ(win.render->LastFrameStats().uiCommands, 3);

    // A new version of the texture is uploaded again: invert the font.
    for (auto& p : ui.font.pixels) p = static_cast<uint8_t>(255 - p);
    ui.font.version = 2;
    ASSERT_TRUE(win.render->CaptureFrame(img.width, img.height, img.rgba));
    EXPECT_LT(testsupport::Luma(pixel(20 + 0.5f * 15, 205 - 0.5f * 15)), 40) << "the L's ink is now clear";
    EXPECT_GT(testsupport::Luma(pixel(20 + 2.5f * 15, 205 - 0.5f * 15)), 200);
    engine::SetUiDrawSource(nullptr);
}

}  // namespace
