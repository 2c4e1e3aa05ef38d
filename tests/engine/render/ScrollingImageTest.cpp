// A picture with a scroll slides over its surface with game time, wrapping every cell, and stands
// still while the game is paused.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"
#include "support/GlWindow.h"

namespace {

class ScrollingImageTest : public testsupport::EngineTest {
protected:
    // A flat quad under a camera looking straight down at world (1, 0, 0): a quarter of the way into
    // a 4 m picture whose left half is black and right half white.
    engine::Material* BuildScene(engine::Vec2 scroll) {
        auto picture = std::make_shared<engine::Image>();
        picture->width = 2;
        picture->height = 2;
        picture->rgba = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
        auto mat = engine::MakeMaterial("Scrolling", engine::Color(0.5f, 0.5f, 0.5f),
                                        engine::Material::Shader::Unlit);
        mat->texture = engine::Material::ProceduralTexture::ImageXZ;
        mat->image = picture;
        mat->textureScale = {4, 4};
        mat->fogged = false;
        mat->imageScroll = scroll;
        engine::MeshBuilder b;
        b.AddQuadXZ(-20, 20, -20, 20, 0, engine::Color::White());
        engine::GameObject::Create("Ground")->AddComponent<engine::MeshRenderer>(b.Build("Ground"), mat);
        engine::GameObject* cam = engine::GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        auto* c = cam->AddComponent<engine::Camera>();
        c->SetClearFlags(engine::Camera::CameraClearFlags::SolidColor);
        c->SetFieldOfView(10);
        cam->transform()->SetPosition({1, 10, 0});
        cam->transform()->LookAt({1, 0, 0.001f});
        return mat.get();
    }
    int CentreLuma(testsupport::GlWindow& win) {
        engine::Image img;
        if (!win.render->CaptureFrame(img.width, img.height, img.rgba)) return -1;
        return testsupport::Luma(img.At(img.width / 2, img.height / 2));
    }
};

TEST_F(ScrollingImageTest, ThePictureSlidesWithGameTimeAndWraps) {
    struct Case {
        float cellsPerSecond;
        int frames;  // of 1/60 s
        bool bright;
    } cases[] = {
        {0, 60, false},      // no scroll: the black half stays under the camera
        {0.5f, 60, true},    // half a cell in one second: the white half has come under it
        {0.5f, 120, false},  // a whole cell: back where it started
        {-0.5f, 60, true},   // the other way round comes to the same place
    };
    for (const Case& c : cases) {
        engine.reset();  // a fresh engine and clock per case
        engine = std::make_unique<engine::Engine>(config);
        testsupport::GlWindow win;
        if (!win.Open(*engine, 64, 64)) GTEST_SKIP() << win.why;
        BuildScene({c.cellsPerSecond, 0});
        Frames(c.frames);
        int luma = CentreLuma(win);
        ASSERT_GE(luma, 0);
        if (c.bright)
            EXPECT_GT(luma, 200) << c.cellsPerSecond << " cells/s for " << c.frames << " frames";
        else
            EXPECT_LT(luma, 50) << c.cellsPerSecond << " cells/s for " << c.frames << " frames";
    }
}

TEST_F(ScrollingImageTest, APausedGameHoldsThePicture) {
    testsupport::GlWindow win;
    if (!win.Open(*engine, 64, 64)) GTEST_SKIP() << win.why;
    BuildScene({0.5f, 0});
    engine::Time::SetTimeScale(0);
    Frames(60);
    engine::Time::SetTimeScale(1);
    EXPECT_LT(CentreLuma(win), 50);
}

}  // namespace
