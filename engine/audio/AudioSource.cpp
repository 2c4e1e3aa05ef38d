/*
 * Turns play, pause and stop requests on a component into voice operations on the audio backend. A
 * source holds at most one main voice, plus one voice for each one-shot. Voices come from
 * AudioSystem::AcquireVoice and go back through StopVoices, through LoseVoice when a more
 * important source takes them, or from the system's frame walk when the sound ends. The play
 * position is the backend's while a started voice is held, and time_ otherwise. A clip that is not
 * ready leaves the source Playing with waiting_ set until the system calls ClipArrived.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> all;
    return all;
}
void Unregister(AudioSource* s) {
    auto& all = Registry();
    // May find nothing: OnDestroy unregisters the source and the destructor does so again.
    auto it = std::find(all.begin(), all.end(), s);
    if (it != all.end()) all.erase(it);
}
AudioSystem* System() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) {
        static bool warned = false;
        if (!warned) Log::Info("No audio system is installed: audio sources stay silent");
        warned = true;
    }
    return sys;
}
}  // namespace

AudioSource::AudioSource() {
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    StopVoices();
    Unregister(this);
}

const std::vector<AudioSource*>& AudioSource::All() {
    return Registry();
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    StopVoices();
    Unregister(this);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // Stop also ends the one-shots, but a source whose state is already Stopped skips it, so its
    // one-shots play on across a change of clip.
    if (state_ != State::Stopped) Stop();
    clip_ = std::move(clip);
    time_ = 0;
}

void AudioSource::SetVolume(float v) {
    // NaN compares false with both bounds and would pass through the clamp, so it is replaced
    // first. Infinity becomes 0 too, not 1.
    volume_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::isfinite(p) ? p : 1.0f;
}

bool AudioSource::IsPlaying() const {
    if (state_ == State::Playing && waiting_) return true;
    if (state_ != State::Playing || voice_ < 0) return false;
    AudioSystem* sys = AudioSystem::Current();
    // The voice may have reached its end since the last frame walk, with state_ still Playing, so
    // the backend has the last word.
    return sys && sys->Backend().State(voice_) == audio_detail::VoiceState::Playing;
}

float AudioSource::Time() const {
    AudioSystem* sys = AudioSystem::Current();
    if (voice_ >= 0 && sys && !waiting_) return sys->Backend().Offset(voice_);
    return time_;
}

void AudioSource::SetTime(float seconds) {
    float len = clip_ ? clip_->Length() : 0.0f;
    float t = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // With a 4 s clip, 10 s wraps to 2 s when looping and stops at 4 s otherwise. A clip that is
    // not ready has length 0, so its position is kept as given and ClipArrived brings it into
    // range.
    if (len > 0 && t >= len) t = loop_ ? std::fmod(t, len) : len;
    AudioSystem* sys = AudioSystem::Current();
    if (voice_ >= 0 && sys && !waiting_)
        sys->Backend().SetOffset(voice_, t);
    else
        time_ = t;
}

void AudioSource::Play() {
    if (!gameObject() || !IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip_) return;  // a missing clip plays nothing
    AudioSystem* sys = System();
    if (!sys) return;
    auto& be = sys->Backend();
    if (state_ == State::Paused && voice_ >= 0) {
        UnPause();
        return;
    }
    if (!clip_->IsReady()) {
        // Holds a voice and starts on it when the clip is made, from the position set.
        if (voice_ < 0) voice_ = sys->AcquireVoice(this, priority_);
        if (voice_ < 0) {
            state_ = State::Stopped;
            return;
        }
        // Counted here because ClipArrived does not count; repeating Play while the clip is still
        // being made adds nothing.
        if (!waiting_) sys->CountPlay();
        state_ = State::Playing;
        waiting_ = true;
        return;
    }
    // A source that already plays restarts; one that waited for its clip starts where it was set.
    float start = state_ == State::Playing && !waiting_ ? 0.0f : time_;
    waiting_ = false;
    if (voice_ < 0) voice_ = sys->AcquireVoice(this, priority_);
    if (voice_ < 0) {
        state_ = State::Stopped;
        return;
    }
    be.Start(voice_, clip_, start, sys->ParamsFor(this, Gain(), loop_));
    state_ = State::Playing;
    time_ = 0;
    sys->CountPlay();
}

void AudioSource::Stop() {
    StopVoices();
    waiting_ = false;
    state_ = State::Stopped;
    time_ = 0;
}

// Gives back every voice but leaves state_, waiting_ and time_ to the caller; Stop resets those.
// Forgetting the voice numbers at the end makes a second call harmless, which matters because
// destruction gets here twice and a released voice may by then belong to another source.
void AudioSource::StopVoices() {
    AudioSystem* sys = AudioSystem::Current();
    if (sys) {
        if (voice_ >= 0) {
            sys->Backend().Stop(voice_);
            sys->ReleaseVoice(voice_);
        }
        for (const OneShot& o : oneShots_) {
            sys->Backend().Stop(o.voice);
            sys->ReleaseVoice(o.voice);
        }
    }
    voice_ = -1;
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return;
    if (state_ == State::Playing && voice_ >= 0) {
        // While waiting, nothing has been started on the voice, so only the state changes.
        // ClipArrived then holds back until UnPause makes the state Playing again.
        if (!waiting_) sys->Backend().Pause(voice_);
        state_ = State::Paused;
    }
    for (const OneShot& o : oneShots_) sys->Backend().Pause(o.voice);
}

void AudioSource::UnPause() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return;
    if (state_ == State::Paused && voice_ >= 0) {
        if (!waiting_) sys->Backend().Resume(voice_);
        state_ = State::Playing;
    }
    for (const OneShot& o : oneShots_) sys->Backend().Resume(o.voice);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!gameObject() || !IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip || !clip->IsReady()) return;  // a sound that is not made yet is skipped, not delayed
    AudioSystem* sys = System();
    if (!sys) return;
    // A one-shot competes for a voice with the same priority as its source. AcquireVoice takes
    // only from strictly less important owners, so a source does not steal its own voice for it.
    int v = sys->AcquireVoice(this, priority_);
    if (v < 0) return;
    float scale = std::max(0.0f, volumeScale);
    sys->Backend().Start(v, clip, 0.0f, sys->ParamsFor(this, Gain() * scale, false));
    // The scale is kept because the frame walk recomputes the gain from the source's current
    // volume: volume 0.5 with scale 0.5 gives 0.25 on the effects bus at full volume.
    oneShots_.push_back({v, scale});
    sys->CountPlay();
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClipPtr clip, Vec3 point, float volume) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(point);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    s->SetSpatialBlend(1.0f);
    s->SetVolume(volume);
    s->SetDestroyWhenDone(true);
    s->Play();
    // Without a voice or an audio system nothing would ever end and trigger the clean-up, so the
    // object goes at once. A clip still being made counts as playing and keeps it.
    if (!s->IsPlaying()) {
        Object::Destroy(go);
        return nullptr;
    }
    return s;
}

}  // namespace engine

namespace engine {
void AudioSource::ClipArrived() {
    AudioSystem* sys = System();
    // The system calls this each frame while a ready clip is waited for, so returning early only
    // postpones the start: a paused source keeps both its voice and waiting_.
    if (!waiting_ || state_ != State::Playing || voice_ < 0 || !clip_ || !clip_->IsReady() || !sys) return;
    waiting_ = false;
    // From the position set while waiting, brought within the clip now that its length is known.
    const float len = clip_->Length();
    float start = time_;
    if (len > 0 && start >= len) start = loop_ ? std::fmod(start, len) : len;
    sys->Backend().Start(voice_, clip_, start, sys->ParamsFor(this, Gain(), loop_));
    time_ = 0;
}

// Only forgets the voice. AcquireVoice has already stopped it and hands it to the new owner, so
// releasing it here would be wrong. Losing a one-shot's voice leaves the main clip playing, and
// the other way round.
void AudioSource::LoseVoice(int v) {
    if (voice_ == v) {
        voice_ = -1;
        waiting_ = false;
        state_ = State::Stopped;
        time_ = 0;
    }
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [v](const OneShot& o) { return o.voice == v; }),
        oneShots_.end());
}
}  // namespace engine
