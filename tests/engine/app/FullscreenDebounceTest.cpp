// Fullscreen changes of the window are paced: at most one per interval, the last wish wins.
#include <gtest/gtest.h>

#include "engine/app/FullscreenDebounce.h"

namespace {

// ShouldApply gets the wish, the window's present state and the time, and answers whether to
// change now.
TEST(FullscreenDebounce, ChangesAtMostOncePerIntervalAndEndsInTheLastWish) {
    constexpr double I = engine::FullscreenDebounce::kInterval;
    // The test supplies `applied` itself: after a step that expects a change, the next step lists
    // the window in its new state.
    struct Step {
        double at;
        bool wanted, applied;
        bool change;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the first change is at once", {{10.0, true, false, true}}},
        {"nothing to do when the window is as wished",
         {{10.0, false, false, false}, {10.01, true, false, true}}},
        {"a second change waits for the interval",
         {{10.0, true, false, true},
          {10.1, false, true, false},
          {10.0 + I - 0.01, false, true, false},
          {10.0 + I, false, true, true}}},
        {"a flood that ends where it began changes nothing more",
         {{10.0, true, false, true}, {10.2, true, true, false}, {10.0 + 2 * I, true, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case, since the time of the last change carries over from step to step.
        // A call with nothing to do does not start the interval: the wish at 10.01 is met at once.
        engine::FullscreenDebounce d;
        for (const Step& s : c.steps)
            EXPECT_EQ(d.ShouldApply(s.wanted, s.applied, s.at), s.change) << "at " << s.at;
    }
}

}  // namespace
