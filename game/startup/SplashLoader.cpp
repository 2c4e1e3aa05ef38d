/*
 * Waits out the splash in a coroutine, then asks for the next scene, while Update animates the
 * dots.
 */
#include "game/startup/SplashLoader.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/startup/SkipInput.h"

namespace game {

void SplashLoader::Start() {
    StartCoroutine(Delay(), "Play");
}

engine::Routine SplashLoader::Delay() {
    co_await SkippableWait(delaySeconds);
    Play();
}

void SplashLoader::Play() {
    if (sessionHasBegun) return;
    // Set before the name check, so later calls do nothing, even after an empty name.
    sessionHasBegun = true;
    if (nextScene.empty()) {
        engine::Log::Error("SplashLoader: no scene to load");
        return;
    }
    engine::SceneManager::LoadScene(nextScene);
}

void SplashLoader::Update() {
    if (!percText) return;
    // Three dots that come and go, a quarter second each.
    const int dots = static_cast<int>(engine::Time::RealtimeSinceStartup() * 4) % 4;
    // At 1.6 s, 6.4 truncates to 6, and 6 % 4 gives two dots.
    percText->SetText(std::string(static_cast<size_t>(dots), '.'));
}

}  // namespace game
