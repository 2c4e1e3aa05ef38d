#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/time/Time.h"

namespace {

using engine::FramePhase;

// Every call of the frame, in the order made.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder final : public engine::Subsystem {
public:
    Recorder(std::string name, FramePhase phase) : name_(std::move(name)), phase_(phase) {}
    const char* SubsystemName() const override { return name_.c_str(); }
    FramePhase Phase() const override { return phase_; }
    void RunFrame() override {
        Calls().push_back(name_);
        seenDelta = engine::Time::DeltaTime();
        seenFrame = engine::Time::FrameCount();
    }
    void FixedStep(float) override { Calls().push_back(name_ + ".fixed"); }
    float seenDelta = -1;
    int seenFrame = -1;

private:
    std::string name_;
    FramePhase phase_;
};

class RecordingPlatform final : public engine::Platform {
public:
    void PumpEvents() override { Calls().push_back("pump"); }
    void Present() override { Calls().push_back("present"); }
};

class Hooks : public engine::Behaviour {
public:
    void Start() override { Calls().push_back("Start"); }
    void FixedUpdate() override { Calls().push_back("FixedUpdate"); }
    void Update() override { Calls().push_back("Update"); }
    void LateUpdate() override { Calls().push_back("LateUpdate"); }
};

TEST(FramePhases, RunInPhaseOrderWhateverOrderTheSubsystemsWereAdded) {
    engine::EngineConfig cfg;
    cfg.frameStep = 0.02;  // one fixed step per frame
    engine::Engine e(cfg);
    e.SetPlatform(std::make_unique<RecordingPlatform>());
    // Added back to front, with two of one phase to show they keep the order added.
    const std::pair<const char*, FramePhase> added[] = {
        {"audio", FramePhase::Audio},
        {"render", FramePhase::Render},
        {"late", FramePhase::LateUpdate},
        {"update", FramePhase::Update},
        {"physics", FramePhase::FixedSteps},
        {"ui", FramePhase::UiEvents},
        {"clock", FramePhase::Time},
        {"input", FramePhase::Input},
        {"platform", FramePhase::PlatformEvents},
        {"ui2", FramePhase::UiEvents},
    };
    for (const auto& [name, phase] : added) e.AddSubsystem(std::make_unique<Recorder>(name, phase));
    engine::GameObject::Create("hooks")->AddComponent<Hooks>();

    Calls().clear();
    e.Frame();
    const std::vector<std::string> expected = {
        "pump", "platform", "input", "clock", "ui", "ui2",
        // the fixed step: components first, then every subsystem in phase order
        "Start", "FixedUpdate", "platform.fixed", "input.fixed", "clock.fixed", "ui.fixed", "ui2.fixed",
        "physics.fixed", "update.fixed", "late.fixed", "render.fixed", "audio.fixed", "physics", "Update",
        "update", "LateUpdate", "late", "render", "present", "audio"};
    EXPECT_EQ(Calls(), expected);
}

TEST(FramePhases, ClocksAndUiSeeThisFramesTime) {
    engine::EngineConfig cfg;
    cfg.frameStep = 1.0 / 30;
    engine::Engine e(cfg);
    // The UI is added before the clock, as the content does; the clock still runs first.
    auto* ui = e.AddSubsystem(std::make_unique<Recorder>("ui", FramePhase::UiEvents));
    auto* clock = e.AddSubsystem(std::make_unique<Recorder>("clock", FramePhase::Time));
    auto* input = e.AddSubsystem(std::make_unique<Recorder>("input", FramePhase::Input));
    engine::Time::SetTimeScale(0.5f);
    Calls().clear();
    e.Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"input", "clock", "ui"}));
    // Input runs before the delta is set (it is still the zero of no frame yet); the clock and the UI
    // see this frame's scaled delta.
    EXPECT_FLOAT_EQ(input->seenDelta, 0.0f);
    EXPECT_NEAR(clock->seenDelta, 0.5 / 30, 1e-6);
    EXPECT_NEAR(ui->seenDelta, 0.5 / 30, 1e-6);
    EXPECT_EQ(clock->seenFrame, 0);
}

TEST(FramePhases, ASubsystemAddedDuringAFrameJoinsItsPhase) {
    engine::Engine e;
    struct Adder final : engine::Subsystem {
        engine::Engine* engine = nullptr;
        Recorder* added = nullptr;
        const char* SubsystemName() const override { return "adder"; }
        FramePhase Phase() const override { return FramePhase::Input; }
        void RunFrame() override {
            if (!added)
                added = engine->AddSubsystem(std::make_unique<Recorder>("late-render", FramePhase::Render));
        }
    };
    auto* adder = e.AddSubsystem(std::make_unique<Adder>());
    adder->engine = &e;
    Calls().clear();
    e.Frame();  // 1/60 s: no fixed step yet
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late-render"}));
    e.Frame();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "late-render"), 2);
    EXPECT_EQ(adder->added, e.GetSubsystem<Recorder>());
}

}  // namespace
