#pragma once
// Streaks of wind rushing past the race camera while a nitro burns. The streaks are one mesh under
// the camera (`lines`, drawn additively); this component slides it towards the camera and wraps it
// every `period` metres, so the streaks seem to stream past without end, and fades it in when the
// driving model tells the camera a nitro started ("OnNitroCameraEvent" true) and out when it ends or
// the run stops. Faded out, the mesh is switched off and costs nothing. The fade and the stream run
// on game time: a paused game holds them.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class SpeedLines : public engine::Behaviour {
    LS_DECLARE_MESSAGES(SpeedLines)
public:
    // Authored.
    engine::Ref<engine::GameObject> lines;  // the streak mesh, a child of the camera
    float period = 40;                      // metres after which the streak pattern repeats
    float streamSpeed = 70;                 // metres per second the streaks move towards the camera
    float fadeInTime = 0.3f, fadeOutTime = 0.8f;
    float maxAlpha = 0.4f;  // the streaks' strength at full burn

    // Working state.
    bool burning = false;
    float strength = 0;   // 0 .. 1
    float travelled = 0;  // 0 .. period
    int burns = 0;        // nitro starts seen

    void OnNitroCameraEvent(bool start) {
        if (start && !burning) ++burns;
        burning = start;
    }
    void OnEndRunning() { burning = false; }

    void Start() override;
    void Update() override;

private:
    void Show();
    engine::Ref<engine::MeshRenderer> renderer_;
};

}  // namespace game
