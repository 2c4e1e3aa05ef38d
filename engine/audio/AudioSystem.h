#pragma once
// The audio subsystem: owns the backend (OpenAL Soft on the sound device, OpenAL rendering into
// memory for tests, or the silent null backend), hands voices to sources and, at the end of every
// frame, moves the listener and the sources and reads back what finished.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSource;

class AudioSystem final : public Subsystem {
public:
    static constexpr int kVoices = 64;

    // The sound device, or (with one warning) the null backend when none can be opened.
    static std::unique_ptr<AudioSystem> CreateDevice();
    static std::unique_ptr<AudioSystem> CreateNull();
    // Renders into memory with ALC_SOFT_loopback; null (with `error`) when the extension is missing.
    static std::unique_ptr<AudioSystem> CreateLoopback(int sampleRate, std::string* error = nullptr);
    // Adds the right audio system for the run to `engine` (headless: always null).
    static AudioSystem* Install(Engine& engine, bool headless);

    ~AudioSystem() override;
    static AudioSystem* Current() { return current_; }

    const char* SubsystemName() const override { return "audio"; }
    void FixedStep(float dt) override;
    FramePhase Phase() const override { return FramePhase::Audio; }
    void RunFrame() override;
    void Shutdown() override;
    // The sources' last positions move with the scene, so that no doppler jump follows a shift.
    void ShiftOrigin(float dx, float dy, float dz) override;

    const char* BackendName() const;
    bool IsNull() const { return null_; }
    // Loopback only: renders `frames` stereo float frames of the mix.
    bool RenderSamples(float* interleavedStereo, int frames);
    // Moves listener and sources and reads back their state now (RunFrame does it every frame).
    void Sync(float realDelta);

    int VoiceCount() const;
    int VoicesInUse() const;
    int SourcesPlaying() const;
    int PlaysStarted() const { return playsStarted_; }
    int PlaysDropped() const { return playsDropped_; }
    nlohmann::json Report() const;

    // internal: used by AudioSource
    int AcquireVoice(AudioSource* owner, int priority);
    void ReleaseVoice(int voice);
    audio_detail::AudioBackend& Backend() { return *backend_; }
    void CountPlay() { ++playsStarted_; }
    audio_detail::VoiceParams ParamsFor(const AudioSource* s, float gain, bool loop) const;

private:
    AudioSystem(std::unique_ptr<audio_detail::AudioBackend> backend, bool null);
    void SyncSource(AudioSource* s);

    static inline AudioSystem* current_ = nullptr;
    std::unique_ptr<audio_detail::AudioBackend> backend_;
    bool null_ = true;
    bool shutDown_ = false;
    std::vector<AudioSource*> owners_;  // per voice; null when free
    int playsStarted_ = 0, playsDropped_ = 0, peakVoices_ = 0;
    Ref<GameObject> fallbackEars_;  // the main camera, when no listener is enabled
    uint64_t lookups_ = 0;
};

}  // namespace engine
