/*
 * Shares a fixed set of backend voices among the audio sources and brings them up to date once per
 * frame. owners_ has one slot per voice, null when free; AcquireVoice fills a slot, and
 * ReleaseVoice empties it. RunFrame calls Sync, which places the listener, advances the backend,
 * then walks the sources to start clips that became ready, push current settings and free voices
 * that ended. Sources reach the system through current_, so it must stay set while they give their
 * voices back.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<audio_detail::AudioBackend> backend, bool null)
    : backend_(std::move(backend)), null_(null) {
    owners_.assign(static_cast<size_t>(backend_->VoiceCount()), nullptr);
    current_ = this;
    RunReport::AddSection("audio", [this] { return Report(); });
}

// The order matters: Shutdown needs the backend and current_, because StopVoices finds the system
// through Current(). The report section goes before the backend that Report() reads.
AudioSystem::~AudioSystem() {
    Shutdown();
    RunReport::RemoveSection("audio");
    backend_.reset();
    AudioListener::SetVolume(1.0f);
    // A system created later has made itself current, and that one is left in place.
    if (current_ == this) current_ = nullptr;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateNull() {
    return std::unique_ptr<AudioSystem>(new AudioSystem(audio_detail::MakeNullBackend(kVoices), true));
}

std::unique_ptr<AudioSystem> AudioSystem::CreateDevice() {
    std::string error;
    auto be = audio_detail::MakeOpenALBackend(kVoices, error);
    if (!be) {
        Log::Warningf("No sound device could be opened (", error, "): the game runs without sound");
        return CreateNull();
    }
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(be), false));
}

// Has no fallback to the null backend, unlike CreateDevice: the caller gets null, and the reason
// when `error` is given.
std::unique_ptr<AudioSystem> AudioSystem::CreateLoopback(int sampleRate, std::string* error) {
    std::string e;
    auto be = audio_detail::MakeOpenALLoopbackBackend(kVoices, sampleRate, e);
    if (!be) {
        if (error) *error = e;
        return nullptr;
    }
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(be), false));
}

AudioSystem* AudioSystem::Install(Engine& engine, bool headless) {
    return engine.AddSubsystem(headless ? CreateNull() : CreateDevice());
}

const char* AudioSystem::BackendName() const {
    return backend_->Name();
}

bool AudioSystem::RenderSamples(float* out, int frames) {
    return backend_->Render(out, frames);
}

int AudioSystem::VoiceCount() const {
    return backend_->VoiceCount();
}

int AudioSystem::VoicesInUse() const {
    return static_cast<int>(
        std::count_if(owners_.begin(), owners_.end(), [](AudioSource* s) { return s != nullptr; }));
}

int AudioSystem::SourcesPlaying() const {
    int n = 0;
    for (AudioSource* s : AudioSource::All())
        if (s->IsPlaying()) ++n;
    return n;
}

nlohmann::json AudioSystem::Report() const {
    nlohmann::json j;
    j["backend"] = BackendName();
    j["sources"] = AudioSource::All().size();
    j["sources_playing"] = SourcesPlaying();
    j["voices"] = VoiceCount();
    j["voices_in_use"] = VoicesInUse();
    j["peak_voices"] = peakVoices_;
    j["plays_started"] = playsStarted_;
    j["plays_dropped"] = playsDropped_;
    j["clips"] = AudioClipRegistry::Count();
    j["clip_buffers"] = backend_->ClipBuffers();
    return j;
}

int AudioSystem::AcquireVoice(AudioSource* owner, int priority) {
    if (shutDown_) return -1;
    for (size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i]) {
            owners_[i] = owner;
            // Counted after the slot is filled, so the new voice is included. Taking over a busy
            // voice below leaves the number in use unchanged and cannot raise the peak.
            peakVoices_ = std::max(peakVoices_, VoicesInUse());
            return static_cast<int>(i);
        }
    }
    // Every voice is busy: take the one of the least important source, if it matters less.
    int victim = -1;
    // A larger number means less important. For a request at 128 with owners at 100, 200 and 256,
    // the voice of the 256 is taken; with owners at 128 or below the play is dropped. Among equals
    // the lowest voice number is taken.
    for (size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i]->Priority() > priority &&
            (victim < 0 || owners_[i]->Priority() > owners_[static_cast<size_t>(victim)]->Priority()))
            victim = static_cast<int>(i);
    if (victim < 0) {
        ++playsDropped_;
        return -1;
    }
    AudioSource* old = owners_[static_cast<size_t>(victim)];
    // Silence the voice and let the old owner forget it before the slot changes hands; otherwise
    // the old source could later stop or adjust a sound that is not its own.
    backend_->Stop(victim);
    old->LoseVoice(victim);
    owners_[static_cast<size_t>(victim)] = owner;
    return victim;
}

void AudioSystem::ReleaseVoice(int voice) {
    if (voice >= 0 && static_cast<size_t>(voice) < owners_.size())
        owners_[static_cast<size_t>(voice)] = nullptr;
}

audio_detail::VoiceParams AudioSystem::ParamsFor(const AudioSource* s, float gain, bool loop) const {
    audio_detail::VoiceParams p;
    p.gain = gain;
    p.pitch = s->Pitch();
    p.loop = loop;
    p.spatial = s->SpatialBlend() > 0.0f;
    if (p.spatial && s->gameObject()) p.position = s->transform()->Position();
    // The level scales the reported speed: 20 units/s at level 0.5 is passed on as 10, and level 0
    // as no motion.
    p.velocity = s->velocity_ * s->DopplerLevel();
    p.minDistance = s->MinDistance();
    p.maxDistance = s->MaxDistance();
    return p;
}

void AudioSystem::FixedStep(float dt) {
    if (dt <= 0) return;
    for (AudioSource* s : AudioSource::All()) {
        if (s->GetVelocityUpdateMode() != AudioSource::VelocityUpdateMode::Fixed || s->DopplerLevel() <= 0 ||
            !s->gameObject())
            continue;
        Vec3 p = s->transform()->Position();
        // The first measurement has nothing to compare with and gives zero. After that, moving 0.5
        // units in a 0.02 s step gives 25 units/s.
        s->velocity_ = s->hasLastPosition_ ? (p - s->lastPosition_) / dt : Vec3{};
        s->lastPosition_ = p;
        s->hasLastPosition_ = true;
    }
}

// Shifts the remembered positions with the world, so that objects moved by the same amount show no
// speed. Otherwise a shift of 1000 units over a 0.02 s step would read as 50000 units/s.
void AudioSystem::ShiftOrigin(float dx, float dy, float dz) {
    for (AudioSource* s : AudioSource::All())
        if (s->hasLastPosition_) s->lastPosition_ = s->lastPosition_ - Vec3(dx, dy, dz);
}

void AudioSystem::RunFrame() {
    Sync(Time::UnscaledDeltaTime());
}

void AudioSystem::Sync(float realDelta) {
    if (shutDown_) return;
    // The listener.
    // The listener; without one the ears sit on the main camera (looked up now and then), else at the
    // origin looking along +z.
    Vec3 lp, lf = Vec3::Forward(), lu = Vec3::Up();
    Transform* ears = nullptr;
    if (AudioListener* l = AudioListener::Active()) {
        ears = l->transform();
    } else {
        // The counter advances only while no camera is held, which limits the tag search to one in
        // 30 such frames.
        if (!fallbackEars_ && lookups_++ % 30 == 0)
            if (GameObject* cam = GameObject::FindWithTag("MainCamera")) fallbackEars_ = cam;
        if (fallbackEars_) ears = fallbackEars_->transform();
    }
    if (ears) {
        lp = ears->Position();
        lf = ears->Forward();
        lu = ears->Up();
    }
    // The listener is given no velocity, so only the motion of the sources is passed on for the
    // doppler shift.
    backend_->SetListener(lp, lf, lu, Vec3{}, AudioListener::Volume());
    // Comes before the walk, so that a voice whose clip ends within this time step is found
    // stopped and freed in the same frame.
    backend_->Update(realDelta);

    // Sources may destroy their object below (deferred), so the list does not change while we walk it.
    for (AudioSource* s : AudioSource::All()) SyncSource(s);
    (void)realDelta;
}

void AudioSystem::SyncSource(AudioSource* s) {
    if (s->IsDestroyed() || !s->gameObject()) return;
    // Velocity only matters for the doppler shift.
    if (s->DopplerLevel() > 0 && s->GetVelocityUpdateMode() != AudioSource::VelocityUpdateMode::Fixed) {
        float dt = Time::DeltaTime();
        Vec3 p = s->transform()->Position();
        // A zero frame time keeps the last velocity instead of dividing by it.
        if (dt > 0) s->velocity_ = s->hasLastPosition_ ? (p - s->lastPosition_) / dt : Vec3{};
        s->lastPosition_ = p;
        s->hasLastPosition_ = true;
    }
    // Comes before the block below, so a clip started here is handled like any playing one in the
    // same frame.
    if (s->waiting_ && s->clip_ && s->clip_->IsReady()) s->ClipArrived();
    // A waiting source holds a voice with nothing started on it; without this test it would read
    // as Stopped and be freed before its clip arrives.
    if (s->voice_ >= 0 && !s->waiting_) {
        backend_->SetParams(s->voice_, ParamsFor(s, s->Gain(), s->Loop()));
        // A paused voice reports Paused, not Stopped, so it is kept.
        if (backend_->State(s->voice_) == audio_detail::VoiceState::Stopped) {
            // Reached the end of a non-looping clip.
            backend_->Stop(s->voice_);
            ReleaseVoice(s->voice_);
            s->voice_ = -1;
            s->state_ = AudioSource::State::Stopped;
            s->time_ = 0;
        }
    }
    for (size_t i = 0; i < s->oneShots_.size();) {
        const auto& o = s->oneShots_[i];
        if (backend_->State(o.voice) == audio_detail::VoiceState::Stopped) {
            backend_->Stop(o.voice);
            // `o` refers into the vector, so its voice must be released before the erase. The
            // index then stays put, because the next one-shot slides into this place.
            ReleaseVoice(o.voice);
            s->oneShots_.erase(s->oneShots_.begin() + static_cast<long>(i));
        } else {
            backend_->SetParams(o.voice, ParamsFor(s, s->Gain() * o.volumeScale, false));
            ++i;
        }
    }
    // Remaining one-shots delay the end, and a paused source is not done. Clearing the flag first
    // means the deferred destruction is requested once, even if the source is walked again.
    if (s->destroyWhenDone_ && s->state_ == AudioSource::State::Stopped && s->oneShots_.empty()) {
        s->destroyWhenDone_ = false;
        Object::Destroy(s->gameObject());
    }
}

// Once the flag is set, AcquireVoice refuses every request and Sync does nothing, so sources that
// outlive this stay silent. A second call returns at once.
void AudioSystem::Shutdown() {
    if (shutDown_) return;
    for (AudioSource* s : AudioSource::All()) s->StopVoices();
    shutDown_ = true;
}

}  // namespace engine
