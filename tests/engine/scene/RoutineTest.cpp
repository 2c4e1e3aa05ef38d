/*
 * Checks when coroutines resume and what ends them. A component starts routines that append to a
 * shared step list, often stamped with the frame number, and the tests advance the engine by a
 * fixed number of frames and compare the list. The clock moves 1/60 s per frame, so the expected
 * frame numbers follow from the wait lengths. A test that reads the list clears it before starting
 * a routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_steps;

class Runner : public engine::Behaviour {
public:
    bool flag = false;
    // Lets Fixed() record how many fixed steps had run by the time it resumed.
    int fixedSeen = 0;
    void FixedUpdate() override { ++fixedSeen; }

    engine::Routine Waits(float seconds) {
        g_steps.push_back("begin@" + std::to_string(engine::Time::FrameCount()));
        co_await engine::WaitForSeconds(seconds);
        g_steps.push_back("after-seconds@" + std::to_string(engine::Time::FrameCount()));
        co_await engine::NextFrame();
        g_steps.push_back("next-frame@" + std::to_string(engine::Time::FrameCount()));
    }
    engine::Routine Realtime(float seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        g_steps.push_back("realtime@" + std::to_string(engine::Time::FrameCount()));
    }
    engine::Routine UntilFlag() {
        // The condition reads the member through this, so the test can release the wait by setting
        // flag from outside.
        co_await engine::WaitUntil([this] { return flag; });
        g_steps.push_back("until@" + std::to_string(engine::Time::FrameCount()));
    }
    engine::Routine Inner() {
        g_steps.push_back("inner-begin");
        co_await engine::NextFrame();
        g_steps.push_back("inner-end");
    }
    engine::Routine Outer() {
        g_steps.push_back("outer-begin");
        // The nested routine runs at once to its own first wait, and the code after this line runs
        // only when it has finished.
        co_await Inner();
        g_steps.push_back("outer-end");
    }
    engine::Routine Fixed() {
        co_await engine::WaitForFixedUpdate();
        g_steps.push_back("fixed:" + std::to_string(fixedSeen));
    }
    engine::Routine Forever() {
        // Never finishes by itself; it adds one tick per frame until it is stopped or its owner
        // goes away.
        for (;;) {
            co_await engine::NextFrame();
            g_steps.push_back("tick");
        }
    }
};

using Routines = testsupport::EngineTest;

TEST_F(Routines, ScaledWaitThenNextFrame) {
    g_steps.clear();
    auto* r = engine::GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Waits(0.1f));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"begin@0"})) << "a routine runs at once to its first wait";
    Frames(10);
    // Game time reaches 0.1 s at the end of frame index 5 (six frames of 1/60 s).
    EXPECT_EQ(g_steps, (std::vector<std::string>{"begin@0", "after-seconds@5", "next-frame@6"}));
}

TEST_F(Routines, ScaledWaitFollowsTimeScaleButRealtimeDoesNot) {
    g_steps.clear();
    auto* r = engine::GameObject::Create("r")->AddComponent<Runner>();
    engine::Time::SetTimeScale(0);
    r->StartCoroutine(r->Waits(0.05f));
    r->StartCoroutine(r->Realtime(0.05f));
    Frames(20);
    // At time scale 0 the scaled wait makes no progress, while the realtime one ends after three
    // frames of 1/60 s, at index 2.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"begin@0", "realtime@2"}));
    engine::Time::SetTimeScale(1);
    Frames(5);
    // Two entries were there already. The remaining 0.05 s takes three frames and the NextFrame
    // wait one more, so five frames are enough for the last two entries.
    EXPECT_EQ(g_steps.size(), 4u);
}

TEST_F(Routines, WaitUntilAndNesting) {
    g_steps.clear();
    auto* r = engine::GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->UntilFlag());
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(g_steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    Frames(3);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    r->flag = true;
    Frames(1);
    // Frames 0 to 2 have passed with the flag down, so the next one, index 3, is the first that
    // can see it set.
    EXPECT_EQ(g_steps.back(), "until@3");
}

TEST_F(Routines, WaitForFixedUpdateResumesAfterAStep) {
    g_steps.clear();
    auto* r = engine::GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Fixed());
    Frames(1);  // no fixed step in the first 1/60 s
    EXPECT_TRUE(g_steps.empty());
    Frames(1);
    // The count of 1 shows that FixedUpdate ran before the routine resumed in the same frame.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"fixed:1"}));
}

TEST_F(Routines, StoppingByHandleNameOwnerAndDeactivation) {
    struct Case {
        const char* how;
        size_t ticks;  // a deferred destroy lets the routine run through the rest of that frame
    } cases[] = {{"handle", 2}, {"name", 2}, {"all", 2}, {"deactivate", 2}, {"destroy", 3}};
    for (const Case& c : cases) {
        g_steps.clear();
        auto* go = engine::GameObject::Create("r");
        auto* r = go->AddComponent<Runner>();
        // The second argument is the name that StopCoroutine("Forever") looks for.
        engine::RoutineHandle h = r->StartCoroutine(r->Forever(), "Forever");
        Frames(2);
        ASSERT_EQ(g_steps.size(), 2u) << c.how;
        // Copied to a std::string so that == compares text; on two const char pointers it would
        // compare addresses.
        std::string how = c.how;
        if (how == "handle") r->StopCoroutine(h);
        if (how == "name") r->StopCoroutine("Forever");
        if (how == "all") r->StopAllCoroutines();
        if (how == "deactivate") go->SetActive(false);
        if (how == "destroy") engine::Object::Destroy(go);
        Frames(3);
        EXPECT_EQ(g_steps.size(), c.ticks) << c.how;
        if (how == "deactivate") {
            go->SetActive(true);
            Frames(2);
            EXPECT_EQ(g_steps.size(), 2u) << "a stopped routine stays stopped";
        }
        // In the destroy case the object is already gone after the three frames above, so the
        // pointer must not be used again.
        if (how != "destroy") engine::Object::Destroy(go);
        Frames(1);
    }
}

TEST_F(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
    g_steps.clear();
    auto* r = engine::GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Forever());
    r->SetEnabled(false);
    Frames(2);
    // Both frames still tick: only deactivating the whole object stops routines, not disabling
    // their component.
    EXPECT_EQ(g_steps.size(), 2u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnError) {
    auto* go = engine::GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    go->SetActive(false);
    engine::LogCapture log;
    // Handle 0 means that no routine was started.
    EXPECT_EQ(r->StartCoroutine(r->Forever()), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// Routines that end themselves or lose their owner half-way. The nested routine's frame must go with
// its outer one (the leak checker reports it otherwise), and nothing resumes on a dead owner.
TEST_F(Routines, StopsFromInsideAndOwnersDyingMidWait) {
    struct Selfish : engine::Behaviour {
        engine::RoutineHandle handle = 0;
        engine::Routine StopsAtOnce() {
            // Stopping doesn't unwind the step that is running: the push below still happens, and
            // the routine ends at its next wait.
            StopAllCoroutines();
            g_steps.push_back("rest-of-first-step");
            co_await engine::NextFrame();
            g_steps.push_back("resumed");
        }
        engine::Routine StopsLater() {
            // This wait is needed: the first step runs inside StartCoroutine, before the test has
            // stored the returned handle. One frame later the handle is valid and the routine can
            // stop itself.
            co_await engine::NextFrame();
            StopCoroutine(handle);
            co_await engine::NextFrame();
            g_steps.push_back("resumed");
        }
        engine::Routine Inner() {
            std::string held(64, 'x');  // a heap block owned by the nested frame
            co_await engine::WaitForSeconds(1.0f);
            // Using held after the wait keeps it alive in the suspended frame, so dropping that
            // frame has to release the string.
            g_steps.push_back(held.empty() ? "inner-resumed-empty" : "inner-resumed");
        }
        engine::Routine Outer() {
            co_await Inner();
            g_steps.push_back("outer-resumed");
        }
    };
    struct Case {
        const char* what;
        std::vector<std::string> expected;
    } cases[] = {{"stop all from the first step", {"rest-of-first-step"}},
                 {"stop own handle later", {}},
                 {"owner destroyed inside a nested wait", {}},
                 {"object deactivated inside a nested wait", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_steps.clear();
        std::string what = c.what;
        auto* go = engine::GameObject::Create("s");
        auto* s = go->AddComponent<Selfish>();
        if (what == "stop all from the first step") s->StartCoroutine(s->StopsAtOnce());
        if (what == "stop own handle later") s->handle = s->StartCoroutine(s->StopsLater());
        if (what.starts_with("owner") || what.starts_with("object")) s->StartCoroutine(s->Outer());
        // Five frames are about 0.08 s, so Inner is still in the middle of its one-second wait
        // when the owner goes.
        Frames(5);
        // Destroys only the component; its object lives on until the end of the case.
        if (what.starts_with("owner")) engine::Object::Destroy(s);
        if (what.starts_with("object")) go->SetActive(false);
        // 70 frames are about 1.17 s, longer than the wait, so a routine that had survived would
        // show up in the list.
        Frames(70);
        EXPECT_EQ(g_steps, c.expected);
        engine::Object::Destroy(go);
        Frames(1);
    }
}

}  // namespace
