/*
 * Smooths the real frame time and prints it, with SetShown keeping flag, label and plate in step.
 */
#include "game/startup/fpsDisplay.h"

#include <cstdio>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

void fpsDisplay::Start() {
    SetShown(shown);
}

void fpsDisplay::SetShown(bool on) {
    shown = on;
    if (plate) plate->SetActive(on);
    if (label) label->gameObject()->SetActive(on);
}

std::string fpsDisplay::Format(float dt) {
    char text[64];
    // A zero frame time reads as 0 fps instead of dividing by zero.
    const double fps = dt > 0 ? 1.0 / dt : 0.0;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(dt) * 1000.0, fps);
    return text;
}

void fpsDisplay::Update() {
    // Runs while hidden too. Starting from 0, a first frame of 20 ms gives only 2 ms.
    deltaTime += (engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
    if (engine::Input::GetKeyDown(toggleKey)) SetShown(!shown);
    if (shown && label) label->SetText(Format(deltaTime));
}

}  // namespace game
