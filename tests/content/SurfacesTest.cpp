// The surface pictures: they tile without a seam, keep the surface's own colour on average (mid grey
// modulates nothing), carry the details they are made for, and the sky panoramas hold what each world
// shows on its horizon.
#include "content/art/Surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/art/Look.h"
#include "engine/render/Material.h"

namespace {

using content::art::ImagePtr;
namespace art = content::art;

float Grey(const engine::Image& img, int x, int y) {
    return static_cast<float>(img.At(x, y)[0]) / 255.0f;
}
float Alpha(const engine::Image& img, int x, int y) {
    return static_cast<float>(img.At(x, y)[3]) / 255.0f;
}
float Mean(const engine::Image& img) {
    double s = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) s += Grey(img, x, y);
    return static_cast<float>(s / (img.width * img.height));
}
// The largest step between neighbouring texels across the wrap (last column to the first, last row
// to the first); InnerStep is the largest step inside the picture.
float WrapStep(const engine::Image& img, bool columns) {
    float worst = 0;
    int n = columns ? img.height : img.width;
    for (int i = 0; i < n; ++i) {
        float a = columns ? Grey(img, img.width - 1, i) : Grey(img, i, img.height - 1);
        float b = columns ? Grey(img, 0, i) : Grey(img, i, 0);
        worst = std::max(worst, std::fabs(a - b));
    }
    return worst;
}
float InnerStep(const engine::Image& img, bool columns) {
    float worst = 0;
    for (int y = 0; y + (columns ? 0 : 1) < img.height; ++y)
        for (int x = 0; x + (columns ? 1 : 0) < img.width; ++x)
            worst = std::max(
                worst, std::fabs(Grey(img, x, y) - Grey(img, x + (columns ? 1 : 0), y + (columns ? 0 : 1))));
    return worst;
}

TEST(SurfacesTest, GroundPicturesTileAndKeepTheirColour) {
    struct Case {
        const char* name;
        std::function<ImagePtr()> make;
    };
    const Case cases[] = {
        {"city ground", [] { return art::GroundImage(0); }},
        {"desert ground", [] { return art::GroundImage(1); }},
        {"coast ground", [] { return art::GroundImage(2); }},
        {"meadow", [] { return art::GroundImage(3); }},
        {"sea", [] { return art::WaterImage(); }},
    };
    for (const Case& c : cases) {
        ImagePtr img = c.make();
        ASSERT_TRUE(img) << c.name;
        ASSERT_GT(img->width, 0) << c.name;
        ASSERT_EQ(img->rgba.size(), static_cast<size_t>(img->width * img->height * 4)) << c.name;
        // about mid grey: the material's colour shows through, a little darker at most
        EXPECT_NEAR(Mean(*img), 0.5f, 0.06f) << c.name;
        // the wrap is no harsher than the steps inside the picture
        EXPECT_LE(WrapStep(*img, true), InnerStep(*img, true) + 0.01f) << c.name;
        EXPECT_LE(WrapStep(*img, false), InnerStep(*img, false) + 0.01f) << c.name;
        // made once: asking again hands out the same picture
        EXPECT_EQ(c.make().get(), img.get()) << c.name;
    }
}

TEST(SurfacesTest, AsphaltShowsWornWheelTracksAndADarkerVerge) {
    const float width = 17.5f, shoulder = 1.6f, total = width + 2 * shoulder;
    const int lanes = 5;
    ImagePtr img = art::AsphaltImage(0, width, lanes, shoulder);
    ASSERT_TRUE(img);
    // the column of the picture the renderer samples at road x (u = x / total, repeating)
    auto column = [&](float x) {
        float u = x / total - std::floor(x / total);
        return std::min(img->width - 1, static_cast<int>(u * static_cast<float>(img->width)));
    };
    auto columnMean = [&](float x) {
        double s = 0;
        for (int y = 0; y < img->height; ++y) s += Grey(*img, column(x), y);
        return static_cast<float>(s / img->height);
    };
    const float lane = width / lanes;
    const float centre = -width * 0.5f + lane * 2.5f;  // the middle of the middle lane
    EXPECT_NEAR(columnMean(centre), 0.5f, 0.04f);
    EXPECT_LT(columnMean(centre + 0.85f), columnMean(centre) - 0.02f) << "wheel track";
    EXPECT_LT(columnMean(centre - 0.85f), columnMean(centre) - 0.02f) << "wheel track";
    EXPECT_LT(columnMean(width * 0.5f - 0.1f), columnMean(centre) - 0.04f) << "right verge";
    EXPECT_LT(columnMean(-width * 0.5f + 0.1f), columnMean(centre) - 0.04f) << "left verge";
    // another road width is another picture; the same one is shared
    EXPECT_NE(art::AsphaltImage(0, 14.0f, 4, shoulder).get(), img.get());
    EXPECT_EQ(art::AsphaltImage(0, width, lanes, shoulder).get(), img.get());
}

// Rows of a sky panorama at elevation sine h (the rows run from 0.6 at the top to -0.05).
int SkyRow(const engine::Image& img, float h) {
    float v = (0.6f - h) / 0.65f;
    return std::clamp(static_cast<int>(v * static_cast<float>(img.height)), 0, img.height - 1);
}
float RowAlpha(const engine::Image& img, float h) {
    int y = SkyRow(img, h);
    double s = 0;
    for (int x = 0; x < img.width; ++x) s += Alpha(img, x, y);
    return static_cast<float>(s / img.width);
}

TEST(SurfacesTest, SkyPanoramasHoldCloudsMountainsAndStars) {
    for (int w = 0; w < 6; ++w) {
        const art::WorldStyle& style = art::StyleForWorld(w);
        ImagePtr sky = art::SkyImage(w, style);
        ASSERT_TRUE(sky) << "world " << w;
        // the picture's top row is clear: no hard edge where it ends
        EXPECT_LT(RowAlpha(*sky, 0.599f), 0.02f) << "world " << w;
        if (w == 3) {
            // mountains: the horizon is covered all the way round, the high sky mostly is not
            EXPECT_GT(RowAlpha(*sky, 0.01f), 0.99f);
            EXPECT_LT(RowAlpha(*sky, 0.35f), 0.5f);
            // and they have peaks: the covered height varies around the horizon
            int low = 0, high = 0;
            for (int x = 0; x < sky->width; ++x) {
                if (Alpha(*sky, x, SkyRow(*sky, 0.12f)) > 0.99f) ++high;
                if (Alpha(*sky, x, SkyRow(*sky, 0.12f)) < 0.5f) ++low;
            }
            EXPECT_GT(high, 0);
            EXPECT_GT(low, 0);
        } else {
            // elsewhere the horizon stays the gradient's (clouds melt into the haze there)
            EXPECT_LT(RowAlpha(*sky, 0.0f), 0.01f) << "world " << w;
            // and somewhere above it there are clouds or stars
            float best = 0;
            for (float h = 0.05f; h < 0.55f; h += 0.05f) best = std::max(best, RowAlpha(*sky, h));
            EXPECT_GT(best, 0.02f) << "world " << w;
        }
    }
}

// Far along the road the scene moves back by whole multiples of engine::kWorldPatternRepeat: every
// picture laid over world x and z must repeat within it, or the ground and the sea would jump at a move.
TEST(SurfacesTest, WorldSpacePicturesRepeatWithinTheSceneMoves) {
    for (int w = 0; w < 6; ++w) {
        const art::StyleMaterials& m = art::MaterialsFor(art::StyleForWorld(w));
        for (const engine::MaterialPtr& mat : {m.ground, m.water, m.building, m.vertexLit, m.glow}) {
            if (!mat || mat->texture != engine::Material::ProceduralTexture::ImageXZ) continue;
            for (float scale : {mat->textureScale.x, mat->textureScale.y}) {
                const double repeats = engine::kWorldPatternRepeat / scale;
                EXPECT_NEAR(repeats, std::round(repeats), 1e-6) << "world " << w << " " << mat->name;
            }
        }
    }
}

// The renderer filters the panorama between neighbouring texels: a clear texel must carry a sky colour,
// not black, or the rim of every cloud and ridge turns into a dark, stepped line (the misty world's
// mountain tops on a tall screen showed it).
TEST(SurfacesTest, ClearSkyTexelsCarryTheHazeNotBlack) {
    for (int w = 0; w < 6; ++w) {
        const art::WorldStyle& style = art::StyleForWorld(w);
        if (style.night) continue;  // a night sky is dark anyway
        ImagePtr sky = art::SkyImage(w, style);
        ASSERT_TRUE(sky);
        int dark = 0;
        for (int y = 0; y < sky->height; ++y)
            for (int x = 0; x < sky->width; ++x) {
                const uint8_t* p = sky->At(x, y);
                if (p[3] == 0 && p[0] + p[1] + p[2] < 3 * 100) ++dark;
            }
        EXPECT_EQ(dark, 0) << "world " << w;
    }
}

}  // namespace
