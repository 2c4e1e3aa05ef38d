#pragma once
// The sound manager: the menu and race music, pools of sources for one-shot sounds (interface, game,
// positional), the checkpoint clock's countdown, the player's music and sound switches (kept in the
// profile store), and pausing and resuming every sound of the level with the game.
//
// It lives under the level root so that it hears the level's broadcasts ("OnPause", "OnResume").
// Other components ask it for a sound by kind; it takes the first free source of the right pool.
// When every source of a pool is busy the sound is skipped.
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"
#include "game/core/PoolTypes.h"
#include "game/core/Singleton.h"
#include "game/track/SoundHub.h"

namespace game {

class SoundsMan : public Singleton<SoundsMan>, public SoundHub {
    LS_DECLARE_MESSAGES(SoundsMan)
public:
    enum class SFXType { Click = 0, Go = 1, Nitro = 2 };
    enum class GeneralGameSounds {
        BackFromBoost = 0,
        RoadBlockSmash = 1,
        MissionCompleted = 2,
        TankFire = 3
    };

    struct FxSoundSource {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::AudioSource> s;
    };

    static constexpr int kInterfaceSources = 20;

    // Authored clips.
    engine::AudioClipPtr musicMainMenu, ingameMusic;
    engine::AudioClipPtr click, go, nitroExplosion;
    engine::AudioClipPtr backToNormal, roadBlockHit, missionCompleted, tankFire;
    engine::AudioClipPtr pickupCoin, pickupCoinS, pickupMagnet, pickupShield, pickupNitro, pickupGallon;
    engine::AudioClipPtr reachedMileStone, metersGood, timeOutClip;
    engine::AudioClipPtr explosion, tankBlast;
    engine::AudioClipPtr falshCar, horn, dipper, engineLoop, nitroStartClip;
    std::vector<engine::AudioClipPtr> bangs;

    // Authored values.
    int gameSourcesNumber = 5;
    int fxSourcesNum = 2;
    float offGameBaseVolume = 1.0f;
    bool pauseMusic = true;
    bool useLevelRootToFindSources = true;
    engine::Ref<engine::GameObject> soundon, sounoff;

    // Music.
    void PlayInGameMusic();
    bool IsInGameMusicPlaying() const;
    void PlayOffGameMusic();
    void ResetIngameMusic();
    void StopOffGameMusic();
    float MusicVolume() const { return musicVol; }
    void SetMusicVolume(float v);
    void SetInGameMusic(const std::string& clipName) override;
    void UpdateDeviceMusicPlaying() override;

    // Sounds.
    void PlaySFX(SFXType type);
    void PlayGeneralGameSound(GeneralGameSounds type);
    void PlayBonusCollected(PoolObjectType type);
    void PlayFxSoundInPosition(engine::Vec3 pos, PoolObjectType type);
    void PlayCheckpointSound();
    void PlayMetersOk();
    void PlayEndingTimeSound();
    void StopEndingTimeSound();
    void PauseEndingTimeSound(bool inPause);

    // Plays `source` from the start; while the game is paused, only a sound allowed in pause is heard
    // (once, at the camera). Muted when sounds are off.
    void PlaySource(engine::AudioSource* source, bool bPlayInPause = false);
    // Remembers the source's position and whether it played, then stops it.
    void StopSource(engine::AudioSource* source);

    // Switches (saved in the profile store as "sm_mu" and "sm_sf").
    void ToggleMusicOnOff();
    void ToggleSoundsOnOff();
    bool MusicOn() const { return musicOn; }
    bool SoundsOn() const { return soundsOn; }
    // The global mute: soundoon silences everything (listener volume 0), soundoof the reverse.
    void soundoon();
    void soundoof();

    // Messages.
    void OnPause();
    void OnResume();
    void PlayerIsDead() {}

    // The pools and sources (read by tests and the car's sounds).
    const std::vector<engine::Ref<engine::AudioSource>>& InterfaceSources() const { return interfaceSources; }
    const std::vector<engine::Ref<engine::AudioSource>>& GameSoundsSources() const {
        return gameSoundsSources;
    }
    const std::vector<FxSoundSource>& FxSources() const { return fxSources; }
    engine::AudioSource* MusicSource() const { return musicSource.get(); }
    engine::AudioSource* JingleSource() const { return jingleSource.get(); }
    engine::AudioSource* EndingTimeSource() const { return endingTimeSource.get(); }
    engine::AudioSource* BgSource() const { return bgSource.get(); }
    engine::AudioSource* BonusSource() const { return bonusSource.get(); }
    engine::AudioSource* MetersSource() const { return metersSource.get(); }
    const engine::AudioClipPtr& MusicClip() const { return musicClip; }
    float LastMusicTime() const { return lastMusicTime; }
    float EndingTimeTime() const { return endingTimeTime; }
    // The sources the pause and the switches act on (a list kept from call to call: read it before
    // asking again).
    const std::vector<engine::AudioSource*>& SceneSources() const;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::AudioSource* NewSource(engine::GameObject* on, float volume, bool loop);
    static engine::AudioSource* FreeSource(const std::vector<engine::Ref<engine::AudioSource>>& pool);
    bool MasterPaused() const;
    bool Holds(const engine::AudioSource* s, const engine::AudioClipPtr& clip) const;
    void StopMusicSource();
    void PlayMusicSource(engine::AudioSource* source);
    void UpdateMusicOnOff();
    void Record(engine::AudioSource* s, bool playing);
    // What was recorded of a source, by instance id (a destroyed source's address may be reused).
    struct SourceState {
        int id = 0;
        float time = 0;
        bool playing = false;
        // The application pause silenced it while it played (the level's pause that follows counts it
        // as playing, whichever of the two handlers runs first).
        bool pausedByApplication = false;
    };
    SourceState& StateOf(int id);
    const SourceState* FindState(int id) const;

    std::vector<engine::Ref<engine::AudioSource>> interfaceSources;
    engine::Ref<engine::AudioSource> musicSource, jingleSource, endingTimeSource;
    engine::Ref<engine::AudioSource> bgSource, bonusSource, metersSource;
    std::vector<engine::Ref<engine::AudioSource>> gameSoundsSources;
    std::vector<FxSoundSource> fxSources;

    bool musicOn = true, soundsOn = true;
    float musicVol = 1.0f;
    engine::AudioClipPtr musicClip;
    engine::Ref<engine::AudioSource> oldMusic;
    float lastMusicTime = 0;
    float endingTimeTime = 0;
    // Sorted by id; room for every source of a race is made at Awake, so a pause during a race
    // allocates nothing.
    std::vector<SourceState> states;
    mutable std::vector<engine::AudioSource*> sceneSources;
};

}  // namespace game
