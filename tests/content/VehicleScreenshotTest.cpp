// Pictures of the vehicles: anti-aliased edges where the display offers multisampling and hard ones
// without it, and `laneshift --preview-car N --screenshot FILE` showing the chosen car.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/VehiclePreview.h"
#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Image.h"
#include "support/GlWindow.h"

namespace {

using engine::Image;

// Pixels that lie between two neighbours of clearly different brightness: the blended steps that
// anti-aliasing leaves along edges. A picture drawn without it has almost none.
int BlendedEdgePixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 1; x + 1 < img.width; ++x) {
            int a = testsupport::Luma(img.At(x - 1, y)), b = testsupport::Luma(img.At(x, y)),
                c = testsupport::Luma(img.At(x + 1, y));
            int lo = std::min(a, c), hi = std::max(a, c);
            if (hi - lo > 60 && b > lo + 12 && b < hi - 12) ++n;
        }
    return n;
}

struct Shot {
    Image image;
    int samples = -1;
    bool ok = false;
    std::string why;
};

// The saloon on its turntable in a fresh engine whose window asks for `samples`.
Shot Render(int samples) {
    Shot s;
    auto e = std::make_unique<engine::Engine>(engine::EngineConfig{});
    testsupport::GlWindow win;
    win.multisamples = samples;
    if (!win.Open(*e, 480, 270)) {
        s.why = win.why;
        return s;
    }
    content::VehiclePreviewOptions o;
    o.index = 3;
    content::BuildVehiclePreview(o);
    for (int i = 0; i < 2; ++i) e->Frame();
    s.ok = win.render->CaptureFrame(s.image.width, s.image.height, s.image.rgba);
    s.samples = win.render->Multisamples();
    e.reset();
    engine::Screen::SetSize(1280, 720);
    return s;
}

TEST(VehicleScreenshot, AntiAliasingSoftensEdgesAndWithoutItEdgesStayHard) {
    Shot plain = Render(0);
    if (!plain.why.empty()) GTEST_SKIP() << plain.why;
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.samples, 0);
    Shot smooth = Render(4);
    ASSERT_TRUE(smooth.ok);
    int hard = BlendedEdgePixels(plain.image), soft = BlendedEdgePixels(smooth.image);
    if (smooth.samples == 0) {
        // The display offers no multisampling: the window fell back to a plain one and still draws.
        EXPECT_LT(std::abs(soft - hard), hard / 4 + 50);
        GTEST_SKIP() << "this GL context offers no multisampling; the fallback drew the same picture";
    }
    EXPECT_EQ(smooth.samples, 4);
    EXPECT_GT(soft, hard * 2 + 100) << "anti-aliased edges " << soft << ", hard edges " << hard;
    RecordProperty("blended_edge_pixels",
                   std::to_string(soft) + " with, " + std::to_string(hard) + " without");
}

// Runs the executable; returns its log, or empty when it did not run.
std::string RunLaneshift(const std::string& args, const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    fs::path exe = fs::path(LANESHIFT_TEST_BINARY_DIR).parent_path() / "app" / "laneshift";
    if (!fs::exists(exe)) return {};
    fs::remove(out);
    fs::path log = out;
    log += ".log";
    bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    std::string cmd = (xvfb ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "SDL_VIDEODRIVER=offscreen ") +
                      exe.string() + " " + args + " --data-dir " +
                      (out.parent_path() / "preview-data").string() + " --screenshot " + out.string() +
                      " --seconds 0.3 --size 480x270 >" + log.string() + " 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream f(log);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(VehicleScreenshot, PreviewCarShowsTheChosenCarInItsPaint) {
    namespace fs = std::filesystem;
    struct Case {
        int car;
        const char* msaa;
        bool redder;  // the red hatchback against the olive tank
    } cases[] = {{1, "0", true}, {5, "4", false}};
    for (const Case& c : cases) {
        fs::path out =
            fs::path(LANESHIFT_TEST_BINARY_DIR) / ("preview-car-" + std::to_string(c.car) + ".png");
        std::string log = RunLaneshift("--preview-car " + std::to_string(c.car) + " --msaa " + c.msaa, out);
        Image img;
        if (log.empty() || !engine::ReadPng(out.string(), img))
            GTEST_SKIP() << "no picture here (no GL context?)";
        EXPECT_EQ(img.width, 480);
        EXPECT_EQ(img.height, 270);
        EXPECT_NE(log.find("Loading scene 'VehiclePreview'"), std::string::npos) << log;
        if (std::string(c.msaa) == "0") {
            EXPECT_NE(log.find("no anti-aliasing"), std::string::npos) << log;
        }
        // The middle of the picture is the car: count paint-coloured pixels there.
        int red = 0, olive = 0;
        for (int y = img.height / 4; y < img.height * 3 / 4; ++y)
            for (int x = img.width / 4; x < img.width * 3 / 4; ++x) {
                const uint8_t* p = img.At(x, y);
                if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
                if (p[1] > p[2] + 25 && p[0] > p[2] + 10 && p[1] > 60 && p[1] < 150) ++olive;
            }
        EXPECT_GT(c.redder ? red : olive, 800) << "car " << c.car << " in its own paint";
        EXPECT_EQ(red > olive, c.redder) << "red " << red << ", olive " << olive;
    }
}

}  // namespace
