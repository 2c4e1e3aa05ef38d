#pragma once
// The ears of the scene: follows its object. The master volume applies to everything heard. With no
// listener enabled, the object tagged "MainCamera" serves as the ears.
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    static float Volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : v; }
    // The enabled listener heard from (the first one enabled), or null.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline float volume_ = 1.0f;
};

}  // namespace engine
