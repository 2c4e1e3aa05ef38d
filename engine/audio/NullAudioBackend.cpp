// The silent backend: every voice runs the same state machine as a real one and its play position
// advances with the engine's real (virtual, when headless) time, so a non-looping clip ends on time.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::audio_detail {
namespace {

// Voice indices go into voices_ without a range check, so callers must pass 0 to VoiceCount() - 1.
// Time moves a position only in Update; the other calls just set a voice's state.
class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(int voices) : voices_(static_cast<size_t>(voices)) {}
    const char* Name() const override { return "null"; }
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    void SetListener(Vec3, Vec3, Vec3, Vec3, float) override {}
    void Start(int v, const AudioClipPtr& clip, float offset, const VoiceParams& p) override {
        Voice& x = voices_[static_cast<size_t>(v)];
        x.clip = clip;
        x.params = p;
        x.length = clip ? clip->Length() : 0.0f;
        x.offset = offset < 0 ? 0 : offset;
        // A null clip has length 0 and so stops at once, as does an offset at or past the end:
        // offset 2.0 in a 2 s clip gives Stopped at position 0.
        x.state = (clip && x.offset < x.length) ? VoiceState::Playing : VoiceState::Stopped;
        if (x.state == VoiceState::Stopped) x.offset = 0;
    }
    void SetParams(int v, const VoiceParams& p) override { voices_[static_cast<size_t>(v)].params = p; }
    void Pause(int v) override {
        Voice& x = voices_[static_cast<size_t>(v)];
        if (x.state == VoiceState::Playing) x.state = VoiceState::Paused;
    }
    void Resume(int v) override {
        Voice& x = voices_[static_cast<size_t>(v)];
        if (x.state == VoiceState::Paused) x.state = VoiceState::Playing;
    }
    void Stop(int v) override {
        Voice& x = voices_[static_cast<size_t>(v)];
        x.state = VoiceState::Stopped;
        x.offset = 0;
        x.clip.reset();
    }
    void SetOffset(int v, float s) override {
        Voice& x = voices_[static_cast<size_t>(v)];
        // Wraps rather than ending the voice: 5 s into a 2 s clip becomes 1 s. The length test
        // keeps fmod from a zero divisor, which would give NaN.
        if (x.length > 0) x.offset = std::fmod(std::max(0.0f, s), x.length);
    }
    VoiceState State(int v) const override { return voices_[static_cast<size_t>(v)].state; }
    float Offset(int v) const override { return voices_[static_cast<size_t>(v)].offset; }
    void Update(float dt) override {
        for (Voice& x : voices_) {
            if (x.state != VoiceState::Playing) continue;
            // Pitch scales the speed through the clip. A negative pitch counts as 0, so the voice
            // stands still and stays Playing.
            x.offset += dt * std::max(0.0f, x.params.pitch);
            if (x.offset < x.length) continue;
            if (x.params.loop && x.length > 0) {
                // Keeps the overshoot so that loops hold their timing: from 1.9 s in a 2 s clip, a
                // 0.3 s step at pitch 1 lands on 0.2 s.
                x.offset = std::fmod(x.offset, x.length);
            } else {
                x.state = VoiceState::Stopped;
                x.offset = 0;
                // Gives up the voice's share of the clip, so a finished sound does not keep it
                // alive.
                x.clip.reset();
            }
        }
    }

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        float offset = 0, length = 0;
    };
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend(int voices) {
    return std::make_unique<NullBackend>(voices);
}

}  // namespace engine::audio_detail
