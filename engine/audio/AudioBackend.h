#pragma once
// Internal to engine/audio: what a sound backend does for the audio system. A backend owns a fixed
// number of voices (0 .. VoiceCount()-1); the audio system hands them to sources and keeps the
// state machine. No library types appear here.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

namespace engine::audio_detail {

struct VoiceParams {
    float gain = 1;  // volume × mute × listener-independent scale
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // false: heard at the listener (2D)
    Vec3 position;
    Vec3 velocity;
    float minDistance = 1;
    float maxDistance = 500;
};

enum class VoiceState { Stopped, Playing, Paused };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual int VoiceCount() const = 0;
    virtual void SetListener(Vec3 position, Vec3 forward, Vec3 up, Vec3 velocity, float gain) = 0;
    // Starts `clip` on the voice at `offset` seconds (replaces whatever it played).
    virtual void Start(int voice, const AudioClipPtr& clip, float offset, const VoiceParams& p) = 0;
    virtual void SetParams(int voice, const VoiceParams& p) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetOffset(int voice, float seconds) = 0;
    virtual VoiceState State(int voice) const = 0;
    virtual float Offset(int voice) const = 0;
    // Once per frame with the real (unscaled) frame time; the null backend advances its voices here.
    virtual void Update(float realDelta) {}
    // Renders `frames` stereo frames of the mix into `out` (loopback devices only).
    virtual bool Render(float* out, int frames) { return false; }
    virtual int ClipBuffers() const { return 0; }
};

// A backend that plays nothing and keeps every voice's state and position in step with time.
std::unique_ptr<AudioBackend> MakeNullBackend(int voices);
// OpenAL Soft on the default output device; null (with `error` set) when no device can be opened.
std::unique_ptr<AudioBackend> MakeOpenALBackend(int voices, std::string& error);
// OpenAL Soft rendering into memory (ALC_SOFT_loopback); null when the extension is missing.
std::unique_ptr<AudioBackend> MakeOpenALLoopbackBackend(int voices, int sampleRate, std::string& error);

}  // namespace engine::audio_detail
