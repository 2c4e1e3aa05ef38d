/*
 * Turns the player's run distance into changes of ambient. Awake and Reset load stage 0 and draw
 * the distance at which it ends; Update then compares the run with two thresholds, one for the
 * stage and one for a switch inside it, and the method it picks moves the threshold on and sends
 * ChangeAmbient. Both thresholds are absolute distances in the run, not lengths, and -1 turns one
 * off.
 */
#include "game/track/TrackController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/GameCore.h"
#include "game/track/SoundHub.h"

namespace game {

LS_DEFINE_MESSAGES(TrackController, engine::Behaviour) {
    t.On(msg::OnStartGame, &TrackController::OnStartGame);
    t.On(msg::OnGameover, &TrackController::OnGameover);
    t.On(msg::OnChangePlayerCar, &TrackController::OnChangePlayerCar);
}

// Looks the track up on first use and again whenever the reference is empty. CurrentAmbient is
// const and reads the cached reference alone, so it sees the track only after a call here.
EndlessTrack* TrackController::Track() {
    if (!_track) _track = GetComponent<EndlessTrack>();
    return _track.get();
}

// The result points into the track's own list, so it must not be kept across a change to that
// list. No track or an index out of range gives null.
const StageConfiguration* TrackController::Stage(int index) {
    EndlessTrack* t = Track();
    if (!t || index < 0 || index >= static_cast<int>(t->stageConfiguration.size())) return nullptr;
    return &t->stageConfiguration[static_cast<size_t>(index)];
}

TrackID TrackController::CurrentAmbient() const {
    const auto& ids = currentConfiguration.ambientIdList;
    if (currentAmbientIndex >= 0 && currentAmbientIndex < static_cast<int>(ids.size()))
        return ids[static_cast<size_t>(currentAmbientIndex)];
    // A world without stages stays in its first ambient.
    const EndlessTrack* t = _track.get();
    if (t && !t->worldBlockList.empty()) return t->worldBlockList[0].trackStartID;
    return TrackID::WORLD1_A;
}

void TrackController::FindPlayer() {
    playerKinematics = engine::GameObject::FindWithTag("Player");
}

float TrackController::RunDistance() const {
    // The run's distance as the track follower measures it on the player car.
    engine::GameObject* p = playerKinematics.get();
    EndlessPlayer* ep = p ? p->GetComponent<EndlessPlayer>() : nullptr;
    return ep ? ep->SessionMeters() : 0.0f;
}

void TrackController::ReserveStageCopy() {
    // The stage in force is a copy: room for the longest ambient list of any stage, so that the
    // stage changes of a race copy without allocating.
    EndlessTrack* t = Track();
    if (!t) return;
    size_t longest = 0;
    for (const StageConfiguration& s : t->stageConfiguration)
        longest = std::max(longest, s.ambientIdList.size());
    currentConfiguration.ambientIdList.reserve(longest);
}

void TrackController::Awake() {
    FindPlayer();
    currentConfigurationIndex = 0;
    currentAmbientIndex = 0;
    // Has to precede the copy below, which then fits in the reserved buffer.
    ReserveStageCopy();
    if (const StageConfiguration* s = Stage(0)) {
        currentConfiguration = *s;
        // The run is measured from 0, so for the first stage the drawn duration is itself the
        // threshold.
        currentAmbientLength = engine::Random::Range(s->minDurationInMeters, s->maxDurationInMeters);
        // A -1 in either bound means no switching inside the stage, and the threshold keeps its
        // -1.
        if (s->minSingleAmbientDurationInMeters != -1 && s->maxSingleAmbientDurationInMeters != -1)
            nextSingleAmbientLength = engine::Random::Range(s->minSingleAmbientDurationInMeters,
                                                            s->maxSingleAmbientDurationInMeters);
    }
    // The current world's music becomes the sound manager's race music (a world without one has none).
    SoundHub* sounds = SoundHub::Find();
    GameCore* core = GameCore::ExistingInstance();
    if (sounds && core) sounds->SetInGameMusic(core->CurrentWorldInfo().inGameMusic);
}

void TrackController::Reset() {
    currentConfigurationIndex = 0;
    currentAmbientIndex = 0;
    nextSingleAmbientLength = -1;
    if (const StageConfiguration* s = Stage(0)) {
        currentConfiguration = *s;
        currentAmbientLength = engine::Random::Range(s->minDurationInMeters, s->maxDurationInMeters);
    } else {
        currentConfiguration = StageConfiguration{};
        currentAmbientLength = -1;
    }
    // The default stage assigned above brings its own empty list, so the room is reserved again.
    ReserveStageCopy();
}

void TrackController::NextStage() {
    EndlessTrack* t = Track();
    int count = t ? static_cast<int>(t->stageConfiguration.size()) : 0;
    if (count == 0) return;
    // Wraps to the first stage after the last: with three stages the index goes 0, 1, 2, 0.
    currentConfigurationIndex = (currentConfigurationIndex + 1) % count;
    const StageConfiguration& s = t->stageConfiguration[static_cast<size_t>(currentConfigurationIndex)];
    currentAmbientIndex = engine::Random::Range(0, static_cast<int>(s.ambientIdList.size()));
    // Must be done before ChangeAmbient is sent, because CurrentAmbient looks the new index up in
    // this copy.
    currentConfiguration = s;
    if (s.minSingleAmbientDurationInMeters == -1 || s.maxSingleAmbientDurationInMeters == -1) {
        nextSingleAmbientLength = -1;
    } else {
        // The first switch of the stage counts from where the stage begins: a threshold left behind by
        // an earlier stage would otherwise make the road switch ambients every frame until it caught up.
        float base = std::max(nextSingleAmbientLength, RunDistance());
        // With an old threshold of 900, a run of 1450 and a draw of 200, the next switch comes at
        // 1650, not at 1100.
        nextSingleAmbientLength = base + engine::Random::Range(s.minSingleAmbientDurationInMeters,
                                                               s.maxSingleAmbientDurationInMeters);
    }
    float d = engine::Random::Range(s.minDurationInMeters, s.maxDurationInMeters);
    // Durations add up: a stage ending at 720 followed by a draw of 730 ends at 1450. A draw of 0
    // or less gives -1, and the stage then lasts until Reset.
    currentAmbientLength = d > 0 ? currentAmbientLength + d : -1;
    ++stageChanges;
    gameObject()->SendMessage(msg::ChangeAmbient, static_cast<int>(CurrentAmbient()));
}

void TrackController::SwitchWithinStage() {
    const StageConfiguration& s = currentConfiguration;
    currentAmbientIndex = engine::Random::Range(0, static_cast<int>(s.ambientIdList.size()));
    // Counts from the old threshold rather than from the run, so overshoot does not add up:
    // threshold 200 passed at 203 with a draw of 100 gives 300.
    nextSingleAmbientLength +=
        engine::Random::Range(s.minSingleAmbientDurationInMeters, s.maxSingleAmbientDurationInMeters);
    ++ambientSwitches;
    gameObject()->SendMessage(msg::ChangeAmbient, static_cast<int>(CurrentAmbient()));
}

void TrackController::Update() {
    if (isRacePageActive) {
        if (!isRacePageActive()) return;
    } else {
        EndlessTrack* t = Track();
        if (!t || !t->gameStarted) return;
    }
    // The reference can be empty when no player existed at Awake. While there is still none,
    // RunDistance gives 0 and no threshold is passed.
    if (!playerKinematics) FindPlayer();
    float run = RunDistance();
    // The stage's end is tested first and at most one change happens per frame; when both
    // thresholds are passed, NextStage renews the inner one too.
    if (currentAmbientLength > 0 && run > currentAmbientLength)
        NextStage();
    else if (nextSingleAmbientLength > 0 && run > nextSingleAmbientLength)
        SwitchWithinStage();
}

}  // namespace game
