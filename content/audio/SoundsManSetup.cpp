/*
 * Builds the game object that carries the sound manager and fills in its settings and clips. The
 * clips are registered first, then looked up by name while a construction scope holds the object's
 * set-up open. A clip assigned here may still be pending, since worker threads fill it in later.
 */
#include "content/audio/SoundsManSetup.h"

#include "content/audio/Sounds.h"
#include "engine/audio/AudioClipRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/audio/SoundsMan.h"

namespace content {

engine::GameObject* MakeSoundsMan(engine::Transform* parent) {
    using engine::AudioClipRegistry;
    // Must come before the lookups below, which find only what is registered. Calling it again is
    // harmless, as names already present are skipped.
    RegisterSounds();
    engine::GameObject* go = nullptr;
    {
        // Authored values first; the manager makes its sources when the scope closes.
        engine::ConstructionScope scope;
        go = engine::GameObject::Create("SoundsMan");
        // Without a parent the object is left where Create put it.
        if (parent) go->transform()->SetParent(parent, false);
        auto* sm = go->AddComponent<game::SoundsMan>();
        sm->gameSourcesNumber = 5;
        sm->fxSourcesNum = 2;
        sm->offGameBaseVolume = 0.8f;
        sm->pauseMusic = true;
        sm->useLevelRootToFindSources = true;
        sm->musicMainMenu = AudioClipRegistry::Get("musicMainMenu");
        // Index 0 gives "Music_Downtown", which is registered on demand instead of being queued at
        // start-up like the menu theme.
        sm->ingameMusic = AudioClipRegistry::Get(WorldMusicName(0));
        // The names are plain strings matched at run time, so the compiler does not catch one that
        // differs from the library's.
        sm->click = AudioClipRegistry::Get("click");
        sm->go = AudioClipRegistry::Get("go");
        sm->nitroExplosion = AudioClipRegistry::Get("nitroExplosion");
        sm->backToNormal = AudioClipRegistry::Get("backToNormal");
        sm->roadBlockHit = AudioClipRegistry::Get("roadBlockHit");
        sm->missionCompleted = AudioClipRegistry::Get("missionCompleted");
        sm->tankFire = AudioClipRegistry::Get("tankFire");
        sm->pickupCoin = AudioClipRegistry::Get("pickupCoin");
        sm->pickupCoinS = AudioClipRegistry::Get("pickupCoinS");
        sm->pickupMagnet = AudioClipRegistry::Get("pickupMagnet");
        sm->pickupShield = AudioClipRegistry::Get("pickupShield");
        sm->pickupNitro = AudioClipRegistry::Get("pickupNitro");
        sm->pickupGallon = AudioClipRegistry::Get("pickupGallon");
        sm->reachedMileStone = AudioClipRegistry::Get("reachedMileStone");
        sm->metersGood = AudioClipRegistry::Get("metersGood");
        sm->timeOutClip = AudioClipRegistry::Get("timeOutClip");
        sm->explosion = AudioClipRegistry::Get("explosion");
        sm->tankBlast = AudioClipRegistry::Get("tankBlast");
        sm->falshCar = AudioClipRegistry::Get("falshCar");
        sm->horn = AudioClipRegistry::Get("horn");
        sm->dipper = AudioClipRegistry::Get("dipper");
        sm->engineLoop = AudioClipRegistry::Get("engineLoop");
        sm->nitroStartClip = AudioClipRegistry::Get("nitroStartClip");
        sm->bangs = {AudioClipRegistry::Get("bangs_0"), AudioClipRegistry::Get("bangs_1"),
                     AudioClipRegistry::Get("bangs_2")};
    }
    // Returned after the scope has closed, so the manager already has its sources when the caller
    // gets it.
    return go;
}

}  // namespace content
