#include "game/startup/SkipInput.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace game {

bool SkipPressed() {
    if (engine::Input::AnyKeyDown()) return true;
    for (const engine::PointerState& p : engine::Input::Pointers())
        if (p.down) return true;
    return false;
}

engine::Routine SkippableWait(float seconds) {
    const double end = engine::Time::RealtimeSinceStartup() + seconds;
    // The frame the wait began in may hold the press that started it.
    co_await engine::NextFrame{};
    while (engine::Time::RealtimeSinceStartup() < end - 1e-6 && !SkipPressed()) co_await engine::NextFrame{};
}

}  // namespace game
