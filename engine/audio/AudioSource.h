#pragma once
// A sound emitter on a game object: one clip with volume, pitch, loop and mute, played 2D (at the
// listener) or 3D (from the object's position, linear roll-off between the min and max distance).
//
// Play() starts from the current play position (0 unless Time was set or the source is paused; a
// source that is already playing restarts from 0). Stop() rewinds to 0, Pause() keeps the position
// and UnPause() (or Play()) continues from it. A non-looping clip that reaches its end stops and
// rewinds. Disabling the component or its object stops it.
//
// A clip that is still being made (not ready) may be played: the source takes its voice and counts
// as playing, and starts sounding, from its play position, as soon as the clip is ready. A one-shot
// of a clip that is not ready yet is skipped.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    enum class VelocityUpdateMode { Auto, Fixed, Dynamic };
    // The mixer's two volumes: a source is heard at its own volume times its bus's volume (the
    // player's music and effects volumes), and the listener's master volume over all.
    enum class Bus { Effects, Music };
    static float BusVolume(Bus b) { return busVolumes_[static_cast<int>(b)]; }
    static void SetBusVolume(Bus b, float v) {
        busVolumes_[static_cast<int>(b)] = v < 0 ? 0 : (v > 1 ? 1 : v);
    }

    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return clip_; }
    // Changing the clip of a playing source stops it.
    void SetClip(AudioClipPtr clip);
    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    float Pitch() const { return pitch_; }
    void SetPitch(float p);
    bool Loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    bool Mute() const { return mute_; }
    void SetMute(bool m) { mute_ = m; }
    Bus GetBus() const { return bus_; }
    void SetBus(Bus b) { bus_ = b; }
    // What the voice is given: volume × bus volume, 0 when muted (before the listener's volume).
    float EffectiveGain() const { return Gain(); }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    // 0: 2D, heard at the listener unattenuated; above 0: 3D from the object's position.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b) { spatialBlend_ = b < 0 ? 0 : (b > 1 ? 1 : b); }
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d < 0 ? 0 : d; }
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d; }
    // Doppler shift strength; 0 (the default) turns it off.
    float DopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float d) { dopplerLevel_ = d < 0 ? 0 : d; }
    // Fixed: the velocity is measured at each physics step; otherwise once per frame.
    VelocityUpdateMode GetVelocityUpdateMode() const { return velocityMode_; }
    void SetVelocityUpdateMode(VelocityUpdateMode m) { velocityMode_ = m; }
    // 0 highest .. 256 lowest, 128 by default. When every voice is busy, a play takes the voice of a
    // source of lower priority, or does not sound.
    int Priority() const { return priority_; }
    void SetPriority(int p) { priority_ = p < 0 ? 0 : (p > 256 ? 256 : p); }

    bool IsPlaying() const;
    bool IsPaused() const { return state_ == State::Paused; }
    // Play position in seconds.
    float Time() const;
    void SetTime(float seconds);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever the source plays, with the source's settings (its own voice).
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    int OneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    // A temporary object at `point` that plays `clip` once in 3D and destroys itself when done.
    static AudioSource* PlayClipAtPoint(AudioClipPtr clip, Vec3 point, float volume = 1.0f);
    // The source destroys its object once it stops by itself (used by PlayClipAtPoint).
    void SetDestroyWhenDone(bool d) { destroyWhenDone_ = d; }

    // Every live source, in creation order.
    static const std::vector<AudioSource*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        int voice;
        float volumeScale;
    };
    float Gain() const { return mute_ ? 0.0f : volume_ * BusVolume(bus_); }
    void StopVoices();
    // The audio system took voice `v` for a source of higher priority.
    void LoseVoice(int v);
    // The clip this source waits for is ready: play it (if it still should).
    void ClipArrived();

    AudioClipPtr clip_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false, playOnAwake_ = true;
    float spatialBlend_ = 0, minDistance_ = 1, maxDistance_ = 500, dopplerLevel_ = 0;
    VelocityUpdateMode velocityMode_ = VelocityUpdateMode::Auto;
    int priority_ = 128;
    Bus bus_ = Bus::Effects;
    static inline float busVolumes_[2] = {1, 1};
    bool destroyWhenDone_ = false;

    State state_ = State::Stopped;
    int voice_ = -1;
    float time_ = 0;        // position while no voice plays
    bool waiting_ = false;  // holds voice_ for a clip that is not ready yet
    std::vector<OneShot> oneShots_;
    Vec3 lastPosition_, velocity_;
    bool hasLastPosition_ = false;
};

}  // namespace engine
