#include "content/Scenes.h"

#include <memory>

#include "content/ArtPreview.h"
#include "content/BootScenes.h"
#include "content/DemoDrive.h"
#include "content/DemoRoad.h"
#include "content/MainMenu.h"
#include "content/PrizeWheelScene.h"
#include "content/RaceCamera.h"
#include "content/RaceScene.h"
#include "content/ScreenPages.h"
#include "content/WorldPrefabs.h"
#include "content/art/Look.h"
#include "content/audio/SoundsManSetup.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/FuelMan.h"
#include "game/progression/MissionMan.h"
#include "game/progression/ProfileKeeper.h"
#include "game/track/FloatingOrigin.h"
#include "game/track/GameCore.h"
#include "game/track/LevelRoot.h"

namespace content {

namespace {
// Whether the next opening of the main scene shows the main menu in front of the map.
bool menuAtOpen = false;
}  // namespace

void RegisterScenes(bool demoDrive, int world, const std::string& previewPage, bool withPages, bool boot) {
    // The start-up scenes open the build list (the consent screen hands over to build index 1, the
    // splash).
    RegisterBootScenes();
    menuAtOpen = boot;
    // The main scene: the level root (target of the level-wide broadcasts) and, under it, the game's
    // core object, which makes world 0 at once; the sound manager; the main camera.
    engine::SceneManager::Register(
        kMainSceneName, [demoDrive, world, previewPage, withPages](engine::Scene&) {
            auto* root = engine::GameObject::Create("LevelRoot");
            auto* level = root->AddComponent<game::LevelRoot>();
            // The grid covers the road's first kilometres; whatever lies beyond sits in its root cell.
            level->worldBoundsMin = {-256, -64, -256};
            level->worldBoundsMax = {256, 64, 4096};
            // Far along the road the scene moves back now and then, so that positions stay precise.
            root->AddComponent<game::FloatingOrigin>();
            // The demo car exists before the world, whose track generator looks up the car tagged "Player".
            if (demoDrive) BuildDemoDrive();
            // The race: its controller must exist before the core, which hands it its first world to prepare.
            if (!demoDrive) {
                BuildRaceController(root->transform());
                // Without the pages a stand-in answers for them (headless runs, the race's own tests).
                if (!withPages) BuildRacePages();
            }

            auto* core = engine::GameObject::Create("GameCore");
            core->transform()->SetParent(root->transform(), false);
            auto* gameCore = core->AddComponent<game::GameCore>();
            gameCore->gameWorldTemplate = engine::PrefabRegistry::Get(kGameWorldPrefabName);
            gameCore->startWorld = world;
            // The attract drive runs on the road of a race: spawner, pools and the first traffic.
            if (demoDrive) BuildDemoRoad(root->transform());
            // The profile is read when the core object is made and written when the game is put away.
            core->AddComponent<game::ProfileKeeper>();
            // Fuel refills on the wall clock, also counting the time the game was closed. One for the
            // whole run, kept across scene loads: the game's scene is built again after the prize
            // wheel's, and a second manager would find the type already gone (the top bar showed 0).
            if (!game::FuelMan::ExistingInstance() && !game::FuelMan::ApplicationIsQuitting())
                engine::DontDestroyOnLoad(
                    engine::GameObject::Create("FuelMan")->AddComponent<game::FuelMan>()->gameObject());
            // The race's mission, under the level root so that every race start ("OnStartGame") counts
            // it from zero, and the boosters bought for the next race.
            auto* missions = engine::GameObject::Create("MissionMan");
            missions->transform()->SetParent(root->transform(), false);
            missions->AddComponent<game::MissionMan>();
            // The boosters bought for the next race: one for the run too.
            if (!game::BoosterManager::ExistingInstance() && !game::BoosterManager::ApplicationIsQuitting())
                engine::DontDestroyOnLoad(engine::GameObject::Create("BoosterManager")
                                              ->AddComponent<game::BoosterManager>()
                                              ->gameObject());

            // The sound manager, under the level root so that it hears the level's pause and resume.
            MakeSoundsMan(root->transform());
            art::ApplyWorldLighting(world);
            engine::GameObject* camera = CreateMainCamera();
            // The demo and the race both watch the player's car through the chase camera.
            if (camera) MakeChaseCamera(*camera);
            // Every page of the game, on a canvas of their own over the road; with a race, the page
            // manager's object carries the shared run values and the pages' line to the race.
            if (withPages) {
                game::UIManager* pages = BuildPages();
                if (!demoDrive) AttachRaceToPages(pages);
                if (!previewPage.empty()) PreviewPage(pages, previewPage);
                // The main menu: in front on a launch through the start-up scenes, else behind the map's
                // MENU button.
                BuildMainMenu(menuAtOpen && previewPage.empty(), core, pages);
            }
            BuildFrameTimeDisplay();
        });
    // The prize wheel, a scene of its own between races.
    RegisterPrizeWheelScene();
}

void LoadMainSceneAtMap() {
    menuAtOpen = false;
    engine::SceneManager::LoadScene(kMainSceneName);
}

void OpenPrizeWheel() {
    // Loaded in the background, as a menu's spin-wheel button does; a second press while it loads adds
    // no second load.
    static std::weak_ptr<engine::AsyncOperation> pending;
    if (auto op = pending.lock(); op && !op->IsDone()) return;
    // The race's level root outlives scene loads within the game; leaving the game's scene it goes with
    // it (the game's scene is built anew on the way back, with a level root, a world and a car of its
    // own: a kept one would leave two of each, the new road laid for nobody).
    if (game::LevelRoot* level = game::LevelRoot::ExistingInstance())
        engine::MoveToActiveScene(level->gameObject());
    pending = engine::SceneManager::LoadSceneAsync(kPrizeWheelSceneName);
}

}  // namespace content
