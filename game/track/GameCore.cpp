/*
 * Chooses the current world, creates its scene object and derives the lane table and vehicle scale
 * from its configuration. Awake creates the start world and then has RaceHub load the level, so
 * the world object exists before that call; Start publishes the running instance and sets up the
 * level grid a step later. The lane table and the instance reference are static, so a reset hook
 * puts them back between engines.
 */
#include "game/track/GameCore.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/track/SoundHub.h"

namespace game {
namespace {
// Repeats the initial lane table of the header, so the two lists have to stay equal for a reset to
// restore the starting state.
const std::vector<float> kInitialLanes = {-0.74f, -0.37f, 0.0f, 0.37f, 0.74f};

void EnsureLaneTableResetHook() {
    // The flag is never cleared, so the hook is added once per process, however often Awake runs.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Engine::AddResetHook([] {
        GameCore::lanes = kInitialLanes;
        GameCore::GameCore_ins.reset();
    });
}
// The level's spatial grid is set up on the first frame, once the level root has one.
template <typename Root>
void InitializeLevelGrid(Root* root) {
    // The parameter only supplies the type. Because this is a template, a Root without
    // Initialize() makes the branch vanish instead of failing to compile.
    if constexpr (requires { root->Initialize(); }) {
        if (Root* r = Root::Instance()) r->Initialize();
    }
}

}  // namespace

void GameCore::SetCurrentWorld(int id) {
    // Must come before the lane calculation, which reads the current world's lane count.
    _currWorld = id;
    lanes = CalculateLanesNonPlayer();
}

const GameSetup::WorldInfo& GameCore::CurrentWorldInfo() const {
    GameSetup* setup = GameSetup::Instance();
    const int count = setup->WorldCount();
    if (_currWorld < 0 || _currWorld >= count) {
        engine::Log::Errorf("GameCore: world ", _currWorld, " does not exist (", count,
                            " worlds); world 0 is used");
        // Index 0 exists even for an empty configuration, because WorldCount() above adds a
        // default world.
        return setup->worldInfo[0];
    }
    return setup->worldInfo[static_cast<size_t>(_currWorld)];
}

std::vector<float> GameCore::CalculateLanesNonPlayer() const {
    const int n = CurrentWorldInfo().laneCount;
    std::vector<float> result(static_cast<size_t>(std::max(n, 0)));
    // A single lane sits in the centre; the formula below would divide by zero. With five lanes
    // the step is 1.5 / 4 = 0.375, giving -0.75, -0.375, 0, 0.375 and 0.75.
    if (n == 1) return {0.0f};
    for (int i = 0; i < n; ++i) result[static_cast<size_t>(i)] = i * (1.5f / (n - 1)) - 0.75f;
    return result;
}

float GameCore::CurrScaleValue() const {
    switch (CurrentWorldInfo().laneCount) {
        case 3:
            return 1.5f;
        case 4:
            return 1.25f;
        case 5:
            return 1.125f;
        default:
            return 1.1f;
    }
}

engine::GameObject* GameCore::CreateWorld(int id) {
    if (!gameWorldTemplate) {
        engine::Log::Errorf("GameCore: no world template is set; world ", id, " cannot be made");
        return nullptr;
    }
    engine::GameObject* world = engine::Instantiate(*gameWorldTemplate);
    if (!world) return nullptr;
    const std::string name = GAME_WORLD_PREFIX + std::to_string(id);
    world->SetName(name);
    previousWorldName = name;
    return world;
}

void GameCore::Awake() {
    EnsureLaneTableResetHook();
    if (startWorld != 0) SetCurrentWorld(startWorld);
    CreateWorld(_currWorld);
    // The race controller (when the scene has one) takes this world as loaded and prepares the first
    // car. The profile is loaded by the ProfileKeeper beside this component (game/progression).
    RaceHub::Get().LoadNewLevel(true);
}

void GameCore::Start() {
    GameCore_ins = this;
    engine::Application::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    InitializeLevelGrid(LevelRoot::ExistingInstance());
}

void GameCore::OnApplicationPause(bool paused) {
    if (paused) {
        engine::Screen::SetSleepTimeout(engine::Screen::SystemSetting);
        // The ProfileKeeper beside this component writes the profile.
    } else {
        engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
        // ... and reads it again.
        StartCoroutine(RefreshDeviceMusic());
    }
}

engine::Routine GameCore::RefreshDeviceMusic() {
    co_await engine::EndOfFrame{};
    if (SoundHub* sounds = SoundHub::Find()) sounds->UpdateDeviceMusicPlaying();
}

}  // namespace game
