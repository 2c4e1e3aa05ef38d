/*
 * Plays the game's sounds through sources created in Awake: a caller names a kind of sound, a free
 * source gets the matching clip, and PlaySource starts it or, in a pause, decides whether it is
 * heard. Music is recognised by its clip, not its source: musicClip names the current track, and
 * the switches, pause and resume treat a scene source holding it as music and the others as
 * effects. So musicClip has to be set when a track starts and cleared when it stops. Pausing
 * records which effects were playing, and resuming restarts just those.
 */
#include "game/audio/SoundsMan.h"

#include <string>

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelRoot.h"

namespace game {

using engine::AudioSource;

LS_DEFINE_MESSAGES(SoundsMan, engine::Behaviour) {
    t.On(msg::OnPause, &SoundsMan::OnPause);
    t.On(msg::OnResume, &SoundsMan::OnResume);
    t.On(msg::PlayerIsDead, &SoundsMan::PlayerIsDead);
}

// ---- creation -----------------------------------------------------------------------------------

AudioSource* SoundsMan::NewSource(engine::GameObject* on, float volume, bool loop) {
    auto* s = on->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetVolume(volume);
    s->SetLoop(loop);
    return s;
}

// The switches are read before the sources are made; a missing key counts as on, and a stored
// value other than 1 as off.
void SoundsMan::Awake() {
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    musicOn = store.GetInt("sm_mu", 1) == 1;
    soundsOn = store.GetInt("sm_sf", 1) == 1;

    // Positional sources, each on an object of its own below this one (so the level's pause reaches
    // them). They are heard wherever the player is: the sounds stay where they were made.
    fxSources.clear();
    for (int i = 0; i < fxSourcesNum; ++i) {
        engine::GameObject* o = engine::GameObject::Create("FxSoundSource_" + std::to_string(i));
        o->transform()->SetParent(transform(), false);
        AudioSource* s = NewSource(o, 10.0f, false);
        s->SetMinDistance(25);
        s->SetMaxDistance(150);
        fxSources.push_back({o, s});
    }
    interfaceSources.clear();
    for (int i = 0; i < kInterfaceSources; ++i)
        interfaceSources.emplace_back(NewSource(gameObject(), 1, false));
    musicSource = NewSource(gameObject(), 1, true);
    jingleSource = NewSource(gameObject(), 1, false);
    endingTimeSource = NewSource(gameObject(), 1, false);
    endingTimeSource->SetClip(timeOutClip);
    bgSource = NewSource(gameObject(), 1, false);
    bonusSource = NewSource(gameObject(), 1, false);
    metersSource = NewSource(gameObject(), 1, false);
    // The two music sources follow the player's music volume; every other sound the effects volume.
    musicSource->SetBus(engine::AudioSource::Bus::Music);
    bgSource->SetBus(engine::AudioSource::Bus::Music);
    gameSoundsSources.clear();
    for (int i = 0; i < gameSourcesNumber; ++i)
        gameSoundsSources.emplace_back(NewSource(gameObject(), 1, false));
}

// The listener's mute is not saved, so each start begins audible whatever was set before, and then
// the menu track begins.
void SoundsMan::Start() {
    soundoof();
    PlayOffGameMusic();
}

// ---- helpers ------------------------------------------------------------------------------------

AudioSource* SoundsMan::FreeSource(const std::vector<engine::Ref<AudioSource>>& pool) {
    for (const auto& s : pool)
        if (s && !s->IsPlaying()) return s.get();
    return nullptr;
}

bool SoundsMan::MasterPaused() const {
    TimeManager* tm = TimeManager::Instance();
    return tm && tm->MasterSource() && tm->MasterSource()->IsPaused();
}

// A null clip matches nothing. Without that check, sources with no clip would pass for music
// whenever musicClip is null.
bool SoundsMan::Holds(const AudioSource* s, const engine::AudioClipPtr& clip) const {
    return clip && s->Clip() == clip;
}

// With a level root and useLevelRootToFindSources on, the search covers only that root's tree, so
// pauses and switches leave sources outside it alone. Otherwise it covers the active and the
// persistent scene.
std::vector<AudioSource*> SoundsMan::SceneSources() const {
    std::vector<AudioSource*> out;
    LevelRoot* root = LevelRoot::ExistingInstance();
    if (root && useLevelRootToFindSources) {
        root->Root()->gameObject()->GetComponentsInChildren(out, true);
        return out;
    }
    for (engine::Scene* scene :
         {engine::SceneManager::GetActiveScene(), engine::SceneManager::PersistentScene()}) {
        if (!scene) continue;
        for (engine::GameObject* go : scene->GetRootGameObjects()) go->GetComponentsInChildren(out, true);
    }
    return out;
}

void SoundsMan::Record(AudioSource* s, bool playing) {
    timePlayed[s->GetInstanceID()] = s->Time();
    wasPlaying[s->GetInstanceID()] = playing;
}

// ---- playing and stopping -----------------------------------------------------------------------

void SoundsMan::PlaySource(AudioSource* source, bool bPlayInPause) {
    if (!source) return;
    // In a running game the source itself is rewound and played. In a pause the source is not
    // started, so it does not take up a place in its pool, and a sound not allowed in pause is
    // dropped.
    if (!MasterPaused()) {
        source->SetTime(0);
        source->Play();
    } else if (bPlayInPause && soundsOn && source->Clip()) {
        // Heard once at the camera, outside the level, so the pause does not silence it.
        engine::Vec3 at;
        if (engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera"))
            at = cam->transform()->Position();
        else if (engine::AudioListener* l = engine::AudioListener::Active())
            at = l->transform()->Position();
        // The time scale is 1 only while the clip is started; the saved value goes back at once,
        // so whatever slowed or froze time stays in force.
        float scale = engine::Time::TimeScale();
        engine::Time::SetTimeScale(1.0f);
        AudioSource::PlayClipAtPoint(source->Clip(), at, 1.0f);
        engine::Time::SetTimeScale(scale);
    }
    // Muting does not stop the sound: it runs on silently and keeps its source busy, and
    // ToggleSoundsOnOff can make it audible midway.
    if (!soundsOn) source->SetMute(true);
}

void SoundsMan::StopSource(AudioSource* source) {
    if (!source) return;
    // Recorded before the stop, after which the source would no longer count as playing.
    Record(source, source->IsPlaying());
    source->Stop();
}

void SoundsMan::PlaySFX(SFXType type) {
    AudioSource* s = FreeSource(interfaceSources);
    if (!s) return;
    switch (type) {
        case SFXType::Click:
            s->SetClip(click);
            break;
        case SFXType::Go:
            s->SetClip(go);
            break;
        case SFXType::Nitro:
            s->SetClip(nitroExplosion);
            break;
    }
    // Only the click passes true, so it is still heard while the game is paused; the other two are
    // dropped then.
    PlaySource(s, type == SFXType::Click);
}

void SoundsMan::PlayGeneralGameSound(GeneralGameSounds type) {
    AudioSource* s = FreeSource(gameSoundsSources);
    if (!s) return;
    s->SetVolume(1.0f);
    switch (type) {
        case GeneralGameSounds::BackFromBoost:
            s->SetClip(backToNormal);
            break;
        case GeneralGameSounds::RoadBlockSmash:
            s->SetClip(roadBlockHit);
            break;
        case GeneralGameSounds::MissionCompleted:
            s->SetClip(missionCompleted);
            break;
        case GeneralGameSounds::TankFire:
            s->SetClip(tankFire);
            break;
    }
    PlaySource(s, false);
}

void SoundsMan::PlayBonusCollected(PoolObjectType type) {
    AudioSource* s = FreeSource(gameSoundsSources);
    if (!s) return;
    s->SetVolume(1.0f);
    using T = PoolObjectType;
    switch (type) {
        case T::BonusCoin:
            s->SetClip(pickupCoin);
            break;
        case T::BonusCoinSpecial:
            s->SetClip(pickupCoinS);
            break;
        case T::BonusMagnet:
            s->SetClip(pickupMagnet);
            break;
        case T::BonusShield:
            s->SetClip(pickupShield);
            break;
        case T::BonusNitro:
            s->SetClip(pickupNitro);
            break;
        case T::BonusGallon:
            s->SetClip(pickupGallon);
            break;
        default:
            break;  // the clip the source already holds
    }
    PlaySource(s, false);
}

void SoundsMan::PlayFxSoundInPosition(engine::Vec3 pos, PoolObjectType type) {
    (void)pos;  // the positional sources stay where they were made
    AudioSource* s = nullptr;
    for (const FxSoundSource& f : fxSources)
        if (f.s && !f.s->IsPlaying()) {
            s = f.s.get();
            break;
        }
    if (!s) return;
    s->SetVolume(1.0f);
    // For any other type the source plays whatever clip it already holds.
    if (type == PoolObjectType::TankCrack) s->SetClip(tankBlast);
    if (type == PoolObjectType::Explosion) s->SetClip(explosion);
    PlaySource(s, false);
}

void SoundsMan::PlayCheckpointSound() {
    AudioSource* s = FreeSource(interfaceSources);
    if (!s) return;
    s->SetClip(reachedMileStone);
    PlaySource(s, false);
}

void SoundsMan::PlayMetersOk() {
    if (!metersSource) return;
    metersSource->SetClip(metersGood);
    PlaySource(metersSource.get(), false);
}

void SoundsMan::PlayEndingTimeSound() {
    if (!endingTimeSource) return;
    if (endingTimeSource->Clip() != timeOutClip) endingTimeSource->SetClip(timeOutClip);
    PlaySource(endingTimeSource.get(), false);
}

void SoundsMan::StopEndingTimeSound() {
    StopSource(endingTimeSource.get());
}

void SoundsMan::PauseEndingTimeSound(bool inPause) {
    if (!endingTimeSource) return;
    if (inPause) {
        // The position is read before the stop. If it is 3.2 s, resuming seeks to 3.2 and plays
        // directly, because PlaySource would rewind to 0.
        endingTimeTime = endingTimeSource->Time();
        StopSource(endingTimeSource.get());
    } else if (endingTimeTime != 0) {
        // Zero means nothing is waiting, so a resume without an earlier pause does nothing, and
        // clearing the value below keeps a second resume from seeking back.
        endingTimeSource->SetTime(endingTimeTime);
        endingTimeSource->Play();
        endingTimeTime = 0;
    }
}

// ---- music --------------------------------------------------------------------------------------

void SoundsMan::StopMusicSource() {
    // The sources are found by the clip they hold, so this has to run before a source is given a
    // new clip and before musicClip changes; otherwise the old track's sources would not be found.
    // With musicClip null afterwards, UpdateMusicOnOff does nothing until the next track.
    if (oldMusic) lastMusicTime = oldMusic->Time();
    if (musicClip)
        for (AudioSource* s : SceneSources())
            if (Holds(s, musicClip)) s->Stop();
    musicClip = nullptr;
}

void SoundsMan::PlayMusicSource(AudioSource* source) {
    if (!source) return;
    if (oldMusic) oldMusic->Stop();
    source->SetTime(0);
    source->Play();
    oldMusic = source;
    // A track started during a pause is held at once by the next line; with the saved time at 0,
    // OnResume then starts it from its beginning.
    lastMusicTime = 0;
    if (MasterPaused() && pauseMusic) source->Pause();
    if (!musicOn) source->SetMute(true);
}

void SoundsMan::UpdateMusicOnOff() {
    if (!musicClip) return;
    for (AudioSource* s : SceneSources()) {
        if (!Holds(s, musicClip)) continue;
        s->SetVolume(musicVol);
        s->SetMute(!musicOn);
    }
}

void SoundsMan::PlayInGameMusic() {
    StopMusicSource();
    for (const FxSoundSource& f : fxSources)
        if (f.s) f.s->Stop();
    if (jingleSource) jingleSource->Stop();
    if (!bgSource) return;
    bgSource->SetClip(ingameMusic);
    bgSource->SetLoop(true);
    // While the menu track was current this source did not hold musicClip, so switching the sounds
    // off may have muted it. PlayMusicSource mutes it again if the music is off.
    bgSource->SetMute(false);
    PlayMusicSource(bgSource.get());
    musicClip = ingameMusic;
}

bool SoundsMan::IsInGameMusicPlaying() const {
    return bgSource && bgSource->IsPlaying();
}

void SoundsMan::PlayOffGameMusic() {
    StopMusicSource();
    if (!musicSource) return;
    musicSource->SetClip(musicMainMenu);
    musicSource->SetLoop(true);
    PlayMusicSource(musicSource.get());
    musicClip = musicMainMenu;
    musicVol = offGameBaseVolume;
    // Has to follow the musicClip assignment, as it returns at once on null and looks for sources
    // by that clip. It applies the new volume and also clears a mute left by the sound switch when
    // music is on.
    UpdateMusicOnOff();
}

void SoundsMan::ResetIngameMusic() {
    if (bgSource) bgSource->SetVolume(1.0f);
    StopMusicSource();
}

void SoundsMan::StopOffGameMusic() {
    StopMusicSource();
}

void SoundsMan::SetMusicVolume(float v) {
    musicVol = v;
    UpdateMusicOnOff();
}

void SoundsMan::SetInGameMusic(const std::string& clipName) {
    // Changes only the choice for the next PlayInGameMusic; a track already playing is still found
    // through musicClip. An empty name clears the choice.
    ingameMusic = clipName.empty() ? nullptr : engine::AudioClipRegistry::Get(clipName);
}

void SoundsMan::UpdateDeviceMusicPlaying() {
    UpdateMusicOnOff();
}

// ---- switches -----------------------------------------------------------------------------------

void SoundsMan::ToggleMusicOnOff() {
    musicOn = !musicOn;
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    store.SetInt("sm_mu", musicOn ? 1 : 0);
    store.Save();
    UpdateMusicOnOff();
}

void SoundsMan::ToggleSoundsOnOff() {
    soundsOn = !soundsOn;
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    store.SetInt("sm_sf", soundsOn ? 1 : 0);
    store.Save();
    // Sources with no clip count as effects, even when musicClip is null too, so a pooled source
    // not yet used has the right mute before its first sound.
    for (AudioSource* s : SceneSources())
        if (!s->Clip() || s->Clip() != musicClip) s->SetMute(!soundsOn);
}

void SoundsMan::soundoon() {
    if (sounoff) sounoff->SetActive(true);
    if (soundon) soundon->SetActive(false);
    engine::AudioListener::SetVolume(0.0f);
}

void SoundsMan::soundoof() {
    if (sounoff) sounoff->SetActive(false);
    if (soundon) soundon->SetActive(true);
    engine::AudioListener::SetVolume(1.0f);
}

// ---- pause --------------------------------------------------------------------------------------

void SoundsMan::OnPause() {
    if (oldMusic) lastMusicTime = oldMusic->Time();
    for (AudioSource* s : SceneSources()) {
        if (Holds(s, musicClip)) {
            if (pauseMusic) s->Pause();
            continue;
        }
        // A source the application pause has silenced no longer reports playing, so its mark
        // stands in for that. For example, an explosion cut off by the application pause is
        // recorded as true here, and OnResume starts it again. The marks are used up after this
        // loop.
        bool playing = s->IsPlaying() || pausedByApplication.count(s->GetInstanceID()) > 0;
        Record(s, playing);
        s->Pause();
    }
    pausedByApplication.clear();
}

void SoundsMan::OnResume() {
    for (AudioSource* s : SceneSources()) {
        if (Holds(s, musicClip)) {
            // Music that is still playing, as when pauseMusic is off, is left alone so that it
            // does not jump back to lastMusicTime.
            if (!s->IsPlaying()) {
                s->SetTime(lastMusicTime);
                if (pauseMusic && s->IsActiveAndEnabled()) s->Play();
            }
            continue;
        }
        auto it = wasPlaying.find(s->GetInstanceID());
        if (it != wasPlaying.end() && it->second && s->IsActiveAndEnabled()) s->Play();
    }
}

void SoundsMan::OnApplicationPause(bool paused) {
    // Returning (false) to a running game does nothing; returning to a paused one pauses the
    // sources again, and leaving (true) does so in either case.
    if (!paused && !MasterPaused()) return;
    for (AudioSource* s : SceneSources()) {
        if (Holds(s, musicClip)) {
            if (pauseMusic) {
                s->Pause();
                lastMusicTime = s->Time();
            }
            continue;
        }
        // Sources are only marked here, not unmarked, so a second call that finds them already
        // silent keeps the mark until OnPause uses it.
        if (s->IsPlaying()) pausedByApplication[s->GetInstanceID()] = true;
        s->Pause();
    }
}

}  // namespace game
