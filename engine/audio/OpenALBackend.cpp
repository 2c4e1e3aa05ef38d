// OpenAL Soft: a pool of AL sources (one per voice), one AL buffer per clip (made on first play),
// the linear clamped distance model. Our world is left-handed (z forward), OpenAL's right-handed
// (-z forward): z is mirrored on the way in so that +x stays to the listener's right.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/QuietAudioLibraries.h"
#include "engine/core/Log.h"

namespace engine::audio_detail {
namespace {

#ifndef AL_FORMAT_MONO_FLOAT32
// For headers that lack these names; the formats are used only when AL_EXT_FLOAT32 is found at run
// time.
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#endif

// Positions, velocities and both orientation vectors must all pass through this, or panning and
// doppler would disagree: a point at z = 5 goes in as z = -5.
ALfloat Rh(float z) {
    return -z;
}

// sources_ and attached_ run in parallel, indexed by voice, while buffers_ is keyed by clip Id and
// shared by all voices that play the clip. The AL calls act on the current context, which Open
// sets and Close clears.
class OpenALBackend final : public AudioBackend {
public:
    ~OpenALBackend() override { Close(); }

    // On failure returns false with the reason in `error`. Failures before a device is opened have
    // nothing to undo; the later ones go through Close, which releases whatever was made so far.
    bool Open(int voices, bool loopback, int rate, std::string& error) {
        QuietAudioLibraries quiet;  // from before the first OpenAL call, which reads the log level
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                error = "the OpenAL extension ALC_SOFT_loopback is missing";
                return false;
            }
            auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render_ =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoop || !render_) {
                error = "the OpenAL loopback functions are missing";
                return false;
            }
            device_ = openLoop(nullptr);
            if (!device_) {
                error = "alcLoopbackOpenDeviceSOFT failed";
                return false;
            }
            // Key and value pairs ended by a 0. Stereo and float must match what Render hands out,
            // since the library writes straight into the caller's array.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    rate,
                                    0};
            context_ = alcCreateContext(device_, attrs);
            name_ = "openal-loopback";
        } else {
            device_ = alcOpenDevice(nullptr);
            if (!device_) {
                error = "alcOpenDevice found no sound device";
                return false;
            }
            context_ = alcCreateContext(device_, nullptr);
            name_ = "openal";
        }
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error = "the OpenAL context could not be made";
            Close();
            return false;
        }
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alDopplerFactor(1.0f);
        // Extensions belong to the current context, so this query has to come after
        // alcMakeContextCurrent.
        float32_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        sources_.reserve(static_cast<size_t>(voices));
        for (int i = 0; i < voices; ++i) {
            ALuint s = 0;
            // Clears any older error, so that the check below speaks only for this one source.
            alGetError();
            alGenSources(1, &s);
            // Sources are made one by one so that a smaller pool still works: if 64 are wanted and
            // the 33rd fails, VoiceCount() is 32.
            if (alGetError() != AL_NO_ERROR) break;  // the device gives fewer sources
            sources_.push_back(s);
        }
        if (sources_.empty()) {
            error = "OpenAL gave no sources";
            Close();
            return false;
        }
        attached_.assign(sources_.size(), 0);
        return true;
    }

    const char* Name() const override { return name_; }
    int VoiceCount() const override { return static_cast<int>(sources_.size()); }

    void SetListener(Vec3 p, Vec3 f, Vec3 u, Vec3 v, float gain) override {
        alListener3f(AL_POSITION, p.x, p.y, Rh(p.z));
        alListener3f(AL_VELOCITY, v.x, v.y, Rh(v.z));
        // OpenAL takes six floats here, the forward vector first and then the up vector.
        const ALfloat ori[6] = {f.x, f.y, Rh(f.z), u.x, u.y, Rh(u.z)};
        alListenerfv(AL_ORIENTATION, ori);
        alListenerf(AL_GAIN, std::max(0.0f, gain));
    }

    void Start(int v, const AudioClipPtr& clip, float offset, const VoiceParams& p) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        alSourceStop(s);
        // OpenAL refuses to change the buffer of a playing or paused source, hence the stop first.
        // From here until a new buffer is attached the voice counts as empty, so a null or
        // unusable clip leaves it Stopped.
        alSourcei(s, AL_BUFFER, 0);
        attached_[static_cast<size_t>(v)] = 0;
        if (!clip) return;
        ALuint buf = BufferFor(clip);
        if (!buf) return;
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
        attached_[static_cast<size_t>(v)] = clip->Id();
        SetParams(v, p);
        // Set after the buffer, because the offset is a place within it, and before the play call,
        // so that the sound begins there.
        alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, offset));
        alSourcePlay(s);
    }

    void SetParams(int v, const VoiceParams& p) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        // OpenAL accepts only a pitch above zero, so 0 or a negative value plays at a hundredth of
        // normal speed.
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 10.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(s, AL_POSITION, p.position.x, p.position.y, Rh(p.position.z));
            alSource3f(s, AL_VELOCITY, p.velocity.x, p.velocity.y, Rh(p.velocity.z));
            float minD = std::max(0.0f, p.minDistance);
            alSourcef(s, AL_REFERENCE_DISTANCE, minD);
            // The linear model divides by maximum minus reference distance, so the maximum is kept
            // at least a millimetre-sized step above: minimum 5 with maximum 3 gives 5.001.
            alSourcef(s, AL_MAX_DISTANCE, std::max(minD + 1e-3f, p.maxDistance));
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // Places the source on the listener with no distance falloff. Every spatial value is
            // written again because the same voice may have played a spatial sound before.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSource3f(s, AL_VELOCITY, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    void Pause(int v) override {
        if (State(v) == VoiceState::Playing) alSourcePause(sources_[static_cast<size_t>(v)]);
    }
    void Resume(int v) override {
        // The state test matters: alSourcePlay continues a paused source but would restart a
        // playing one from its beginning and set a stopped one going.
        if (State(v) == VoiceState::Paused) alSourcePlay(sources_[static_cast<size_t>(v)]);
    }
    void Stop(int v) override {
        ALuint s = sources_[static_cast<size_t>(v)];
        alSourceStop(s);
        // Detaching lets the sweep in Update delete the buffer later; OpenAL will not delete one
        // that a source still holds.
        alSourcei(s, AL_BUFFER, 0);
        attached_[static_cast<size_t>(v)] = 0;
    }
    void SetOffset(int v, float seconds) override {
        alSourcef(sources_[static_cast<size_t>(v)], AL_SEC_OFFSET, std::max(0.0f, seconds));
    }
    VoiceState State(int v) const override {
        // A source that has never played reports AL_INITIAL, which falls through to Stopped as
        // well.
        ALint st = AL_STOPPED;
        alGetSourcei(sources_[static_cast<size_t>(v)], AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING) return VoiceState::Playing;
        if (st == AL_PAUSED) return VoiceState::Paused;
        return VoiceState::Stopped;
    }
    float Offset(int v) const override {
        ALfloat o = 0;
        alGetSourcef(sources_[static_cast<size_t>(v)], AL_SEC_OFFSET, &o);
        return o;
    }
    // The time step is unused because OpenAL advances its sources itself. The sweep runs on every
    // 120th call, which is every 2 s at 60 calls a second.
    void Update(float) override {
        // Buffers of clips nobody holds any more (and no voice plays) are freed now and then.
        if (++frames_ % 120 != 0) return;
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // attached_ is cleared by Stop or Start, not when a sound runs out, so the buffer of a
            // finished voice still counts as in use, just as it does for OpenAL.
            bool inUse = std::find(attached_.begin(), attached_.end(), it->first) != attached_.end();
            if (!inUse && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Works only on a loopback device, as render_ stays null otherwise. `out` needs room for two
    // floats per frame: 512 frames fill 1024 floats.
    bool Render(float* out, int frames) override {
        if (!render_ || !device_) return false;
        render_(device_, out, frames);
        return true;
    }
    int ClipBuffers() const override { return static_cast<int>(buffers_.size()); }

private:
    struct Buffer {
        ALuint buffer = 0;
        // Weak, so that the cache does not keep a clip alive; once it expires, Update may free the
        // buffer.
        std::weak_ptr<const AudioClip> clip;
    };

    // Returns the clip's cached buffer or uploads it now; 0 means an empty clip or a refused
    // upload. A refusal is not cached, so the next Start tries again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = buffers_.find(clip->Id());
        if (it != buffers_.end()) return it->second.buffer;
        if (clip->SampleCount() == 0) return 0;
        ALuint b = 0;
        alGetError();
        alGenBuffers(1, &b);
        const bool stereo = clip->Channels() == 2;
        if (clip->GetFormat() == AudioClip::Format::Int16) {
            alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->Int16Data().data(),
                         static_cast<ALsizei>(clip->Int16Data().size() * sizeof(int16_t)), clip->Frequency());
        } else if (float32_) {
            alBufferData(b, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                         clip->FloatData().data(),
                         static_cast<ALsizei>(clip->FloatData().size() * sizeof(float)), clip->Frequency());
        } else {
            // Without float support the samples become 16-bit. Clamping first keeps the cast in
            // range: 1.5 gives 32767 and 0.5 gives 16383. The vector may go afterwards, since
            // alBufferData copies the data.
            std::vector<int16_t> pcm(clip->FloatData().size());
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::clamp(clip->FloatData()[i], -1.0f, 1.0f) * 32767.0f);
            alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->Frequency());
        }
        if (alGetError() != AL_NO_ERROR) {
            Log::Errorf("OpenAL could not take the audio clip '", clip->Name(), "'");
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers_[clip->Id()] = Buffer{b, clip};
        return b;
    }

    // The order matters: sources let go of their buffers before these are deleted, and the context
    // goes before its device. The pointers end up null and the lists empty, so a second call, such
    // as the destructor's after a failed Open, does nothing.
    void Close() {
        if (context_) {
            alcMakeContextCurrent(context_);
            for (ALuint s : sources_) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
            for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        sources_.clear();
        buffers_.clear();
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    const char* name_ = "openal";
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    bool float32_ = false;
    std::vector<ALuint> sources_;
    // Clip Id attached to each voice, 0 for none; it must change together with the source's
    // AL_BUFFER.
    std::vector<uint64_t> attached_;
    std::unordered_map<uint64_t, Buffer> buffers_;
    uint64_t frames_ = 0;
};

}  // namespace

// Null on failure, with the reason in `error`. The rate of 0 is not read for a sound device.
std::unique_ptr<AudioBackend> MakeOpenALBackend(int voices, std::string& error) {
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open(voices, false, 0, error)) return nullptr;
    return b;
}

std::unique_ptr<AudioBackend> MakeOpenALLoopbackBackend(int voices, int sampleRate, std::string& error) {
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open(voices, true, sampleRate, error)) return nullptr;
    return b;
}

}  // namespace engine::audio_detail
