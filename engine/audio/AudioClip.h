#pragma once
// A sound in memory: interleaved PCM frames (mono or stereo) at a sample rate, with a name.
// Clips are shared, immutable once made, and handed around as AudioClipPtr.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // From float samples in [-1, 1] (interleaved when stereo).
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::span<const float> samples,
                                             int channels, int frequency);
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::vector<float>&& samples,
                                             int channels, int frequency);
    // From 16-bit signed samples (interleaved when stereo).
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::span<const int16_t> samples,
                                             int channels, int frequency);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames (one sample per channel) in the clip.
    int Samples() const { return static_cast<int>(data_.size() / static_cast<size_t>(channels_)); }
    // Length in seconds.
    float Length() const { return frequency_ > 0 ? static_cast<float>(Samples()) / frequency_ : 0.0f; }
    // Interleaved float samples.
    const std::vector<float>& Data() const { return data_; }
    // A process-wide id, stable for the clip's life (backends key their buffers on it).
    uint64_t Id() const { return id_; }

private:
    AudioClip() = default;
    std::string name_;
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
    uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
