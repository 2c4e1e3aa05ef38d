#pragma once
// A piece of the platform with a place in the frame (input, the game's clocks, UI events, physics,
// renderer, audio). The engine owns its subsystems; each names the phase of the frame it works in, and
// the engine runs the phases in the order below, whatever order the subsystems were added in.
#include <array>

namespace engine {

// The phases of one frame, in the order they run (docs/architecture.md, "One frame").
enum class FramePhase {
    PlatformEvents,  // the platform handles window, key, touch, focus and quit events
    Input,           // this frame's key and pointer edges are latched
    Time,            // the frame's delta is set, then clocks built on it advance
    UiEvents,        // pointer events reach the widgets (they see this frame's input and time)
    FixedSteps,      // per fixed step: FixedUpdate, then the phase's subsystems (physics and its contacts)
    Update,          // Start, Update and routines, then the phase's subsystems
    LateUpdate,      // LateUpdate, then the phase's subsystems
    Render,          // the phase's subsystems draw, then the platform presents
    Audio,           // after end-of-frame routines and deferred destruction: the sound follows the frame
};

inline constexpr std::array<FramePhase, 9> kFramePhases = {
    FramePhase::PlatformEvents, FramePhase::Input,      FramePhase::Time,
    FramePhase::UiEvents,       FramePhase::FixedSteps, FramePhase::Update,
    FramePhase::LateUpdate,     FramePhase::Render,     FramePhase::Audio};

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* SubsystemName() const = 0;
    // The phase this subsystem's RunFrame belongs to. Subsystems of one phase run in the order added.
    virtual FramePhase Phase() const = 0;
    // Once a frame, in Phase(); for the FixedSteps phase, once after the frame's fixed steps.
    virtual void RunFrame() {}
    // Once per fixed step, after the components' FixedUpdate; every subsystem gets it, in phase order.
    virtual void FixedStep(float dt) {}
    // Before the engine destroys all objects at shutdown.
    virtual void Shutdown() {}
    // The scene has just been moved back by (dx, dy, dz) (engine::WorldOrigin::Shift): move what the
    // subsystem keeps in world space with it.
    virtual void ShiftOrigin(float dx, float dy, float dz) {}
};

}  // namespace engine
