#pragma once
// A piece of the platform with a place in the frame (physics, renderer, audio, input, the game's
// clock). The engine owns its subsystems and calls their hooks; see engine/app/Engine.h for the frame.
namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* SubsystemName() const = 0;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Before the engine destroys all objects at shutdown.
    virtual void Shutdown() {}
};

}  // namespace engine
