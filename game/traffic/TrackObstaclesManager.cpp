/*
 * Lays out stretches of road works along the player's path in worlds that have them. Update
 * compares the player's z with three thresholds: where a stretch may start, where the next
 * obstacle is due and where the stretch ends. Opening a stretch draws a lane, which stays the same
 * until the end and is used for each obstacle handed to the spawner. A negative end distance means
 * that no stretch is open.
 */
#include "game/traffic/TrackObstaclesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/GameCore.h"
#include "game/track/RaceHub.h"
#include "game/traffic/PlayerView.h"
#include "game/traffic/SpawnManager.h"

namespace game {
namespace {

bool WorldHasRoadWorks() {
    GameCore* core = GameCore::ExistingInstance();
    return core && core->CurrentWorldInfo().includeRoadBlock;
}

}  // namespace

LS_DEFINE_MESSAGES(TrackObstaclesManager, engine::Behaviour) {
    t.On(msg::RaceStarted, &TrackObstaclesManager::RaceStarted);
    t.On(msg::OnWorldShift, &TrackObstaclesManager::OnWorldShift);
}

void TrackObstaclesManager::OnWorldShift(engine::Vec3 delta) {
    nextRoadWorksDistance -= delta.z;  // 0 ("at once") stays behind the car: still at once
    // Only a threshold in use moves with the world; the -1 of an unset one must stay as it is to
    // keep its meaning.
    if (nextObstacleDistance > 0) nextObstacleDistance -= delta.z;
    if (roadWorksEndDistance > 0) roadWorksEndDistance -= delta.z;
}

void TrackObstaclesManager::Start() {
    spawnManager = GetComponent<SpawnManager>();
    playerKin = PlayerView::Find();
}

int TrackObstaclesManager::DrawRoadWorksLane() const {
    // Any lane of the world that stays open to traffic otherwise; the world's closed lanes (the coast's
    // first lane) already carry nothing.
    const int count = std::max(1, SpawnManager::LaneCount());
    GameCore* core = GameCore::ExistingInstance();
    const GameSetup::WorldInfo* w = core ? &core->CurrentWorldInfo() : nullptr;
    // A lane counts as closed only under the custom avoid setting, and lanes beyond the end of
    // lanesToBlock count as open.
    auto closed = [&](int lane) {
        return w && w->trafficDirection == GameSetup::TrafficDirection::AvoidLaneCustom &&
               lane < static_cast<int>(w->lanesToBlock.size()) && w->lanesToBlock[static_cast<size_t>(lane)];
    };
    int open = 0;
    for (int l = 0; l < count; ++l) open += closed(l) ? 0 : 1;
    // With every lane closed the draw falls back to all of them.
    if (open == 0) return engine::Random::Range(0, count);
    // Picks the k-th open lane. With four lanes, lane 0 closed and k = 1: lane 0 is skipped
    // without touching k, lane 1 lowers it to 0 and lane 2 is returned.
    int k = engine::Random::Range(0, open);
    for (int l = 0; l < count; ++l)
        if (!closed(l) && k-- == 0) return l;
    return 0;
}

void TrackObstaclesManager::EndRoadWorks(float pz) {
    nextObstacleDistance = -1;
    roadWorksEndDistance = -1;
    roadWorksLane = -1;
    // This random gap stands only in a world without road works; otherwise the 0 below lets the
    // next Update open a new stretch as soon as z is above zero.
    nextRoadWorksDistance = pz + engine::Random::Range(roadBlocksMinDistance, roadBlocksMaxDistance);
    // Road works follow one another without a gap in a world that has them.
    if (WorldHasRoadWorks()) nextRoadWorksDistance = 0;
}

void TrackObstaclesManager::StopRoadWorks() {
    EndRoadWorks(PlayerView::Position(playerKin.get()).z);
}

void TrackObstaclesManager::RaceStarted() {
    nextRoadWorksDistance = 0;
    nextObstacleDistance = -1;
    roadWorksEndDistance = -1;
    roadWorksLane = -1;
    stretches = 0;
    if (WorldHasRoadWorks()) EndRoadWorks(PlayerView::Position(playerKin.get()).z);
}

void TrackObstaclesManager::PlaceObstacle(float pz) {
    // Counted before the test, so the first two obstacles of a stretch are special coins and the
    // third onward are blockers.
    ++firstTwoSpecialCoinCounter;
    SpawnObstacleData data;
    data.obstaclesType =
        firstTwoSpecialCoinCounter < 3 ? PoolObjectType::BonusCoinSpecial : PoolObjectType::RoadBlocker;
    data.selectedLane = roadWorksLane;
    data.zOffset = 0;
    if (SpawnManager* sm = spawnManager.get()) sm->SpawnSingleObstacle(data);
    // Measured from the player's position now, not from the previous threshold, and moved on even
    // when there is no spawner.
    nextObstacleDistance = pz + roadWorksObstaclesFixedDistance;
}

void TrackObstaclesManager::Update() {
    const RaceHub& race = RaceHub::Get();
    if (race.GameState() == GameplayStates::Offgame) return;
    // Before gameplay has started, the work goes on only if the player is dead or stopping.
    if (!race.Gameplaystarted() && !PlayerView::IsDeadOrStopping(playerKin.get())) return;
    if (!WorldHasRoadWorks()) return;
    if (!playerKin) playerKin = PlayerView::Find();
    if (!playerKin) return;
    const float pz = PlayerView::Position(playerKin.get()).z;

    if (pz > nextRoadWorksDistance && roadWorksEndDistance < 0) {
        roadWorksEndDistance = pz + engine::Random::Range(roadBlocksMinLenght, roadBlocksMaxLenght);
        // Drawn before PlaceObstacle, which reads the lane, and before the traffic in it is told
        // to move.
        roadWorksLane = DrawRoadWorksLane();
        firstTwoSpecialCoinCounter = 0;
        ++stretches;
        engine::Log::Infof("Road Work Lane is ", roadWorksLane);
        PlaceObstacle(pz);
        if (SpawnManager* sm = spawnManager.get()) sm->AvoidLaneForRoadWork(roadWorksLane);
    }
    // The obstacle placed at the opening has already moved this threshold ahead by the fixed
    // distance, so a stretch doesn't place two at once.
    if (nextObstacleDistance > 0 && pz > nextObstacleDistance) PlaceObstacle(pz);
    // Checked last, so an obstacle due on the closing frame is still placed in the old lane.
    if (roadWorksEndDistance > 0 && pz >= roadWorksEndDistance) EndRoadWorks(pz);
}

}  // namespace game
