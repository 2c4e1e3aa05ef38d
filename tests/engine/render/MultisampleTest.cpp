// The renderer's choice of anti-aliasing: the samples asked for where the GL context gives them, none
// where it does not, and a clear failure when not even a plain target can be made.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace {

TEST(Multisample, AsksForTheSamplesThenFallsBackToNone) {
    struct Case {
        int wanted;
        std::set<int> displayGives;  // sample counts the display can make a window with
        int expected;
        std::vector<int> tried;
    } cases[] = {
        {4, {0, 2, 4, 8}, 4, {4}}, {4, {0}, 0, {4, 0}},  // no multisampled target: a plain one
        {4, {}, -1, {4, 0}},                             // not even a plain target
        {0, {0, 4}, 0, {0}},                             // asked for none: never tries more
        {8, {0, 4}, 0, {8, 0}},  // 8 refused: the plain target, not a guess in between
        {3, {0, 2}, 2, {2}},     // odd counts round down to a power of two
        {16, {0, 8}, 8, {8}},    // at most 8
        {1, {0, 1}, 0, {0}},     // one sample is no anti-aliasing
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        int got = engine::ChooseMultisamples(c.wanted, [&](int n) {
            tried.push_back(n);
            return c.displayGives.count(n) > 0;
        });
        EXPECT_EQ(got, c.expected) << "wanted " << c.wanted;
        EXPECT_EQ(tried, c.tried) << "wanted " << c.wanted;
    }
}

TEST(Multisample, TheDefaultIsFourOnHardwareAndNoneInSoftware) {
    struct Case {
        const char* renderer;
        int samples;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {"softpipe", 0},
        {"Google SwiftShader", 0},
        {"Software Rasterizer", 0},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 4},
        {"", 4},  // unnamed: assume hardware
    };
    for (const Case& c : cases) EXPECT_EQ(engine::DefaultMultisamples(c.renderer), c.samples) << c.renderer;
}

}  // namespace
