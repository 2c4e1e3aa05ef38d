/*
 * Fills a bar on real time and, once full, asks for the next scene unless the first-launch load is
 * bringing one in.
 */
#include "game/startup/loadi.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/startup/MainsceneIntializer.h"
#include "game/startup/SkipInput.h"

namespace game {

void loadi::OnEnable() {
    if (loadingbar) loadingbar->SetFillAmount(0);
    // sceneAsked is not reset, so enabling again refills the bar but asks for no second scene.
    currentamount = 0;
    chk = true;
}

void loadi::Update() {
    if (currentamount >= 100) chk = false;
    if (chk && SkipPressed()) currentamount = 100;
    // Real time: the boot fills the bar whatever the game clock does.
    if (currentamount < 100 && chk) currentamount += speed * engine::Time::UnscaledDeltaTime();
    // The amount can pass 100: 99.9 plus 20 * 0.016 is 100.22, a fill of 1.0022, hence the >=
    // below.
    const float fill = currentamount / 100.0f;
    if (loadingbar) loadingbar->SetFillAmount(fill);
    if (fill >= 1.0f && !sceneAsked) {
        sceneAsked = true;
        if (MainsceneIntializer::Loading())
            engine::Log::Info("loadi: the first-launch load is already bringing the scene in");
        else if (nextScene.empty())
            engine::Log::Error("loadi: no scene to load");
        else
            engine::SceneManager::LoadScene(nextScene);
    }
}

}  // namespace game
