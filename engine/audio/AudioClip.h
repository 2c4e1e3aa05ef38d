#pragma once
// A sound in memory: interleaved PCM frames (mono or stereo) at a sample rate, with a name. The
// samples stay in the format they were made in (32-bit float or 16-bit integer: long music keeps
// half the memory as 16-bit). Clips are shared, immutable once made, and handed around as AudioClipPtr.
//
// A clip may also be made pending: its name and format are known at once and it can be handed out
// and asked to play, while a worker makes its samples and fills it (once). Until then it is not
// ready: it holds no frames and a source asked to play it starts when it is filled.
#include <atomic>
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
    static std::shared_ptr<AudioClip> Create(std::string_view name, std::vector<int16_t>&& samples,
                                             int channels, int frequency);

    // A clip without its samples yet (see Fill).
    static std::shared_ptr<AudioClip> CreatePending(std::string_view name, int channels, int frequency);
    // Gives a pending clip its samples; from then on it is ready. A clip is filled once: a second
    // fill (or one of a clip made ready) is refused with an error.
    void Fill(std::vector<float>&& samples);
    void Fill(std::vector<int16_t>&& samples);
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }

    enum class Format { Float32, Int16 };

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames (one sample per channel) in the clip; 0 until it is ready. The sample accessors below
    // are for ready clips only.
    int Samples() const { return static_cast<int>(SampleCount() / static_cast<size_t>(channels_)); }
    // Interleaved samples in all (frames × channels).
    size_t SampleCount() const {
        if (!IsReady()) return 0;
        return format_ == Format::Float32 ? data_.size() : pcm_.size();
    }
    // Length in seconds.
    float Length() const { return frequency_ > 0 ? static_cast<float>(Samples()) / frequency_ : 0.0f; }
    Format GetFormat() const { return format_; }
    // The interleaved samples: FloatData() of a float clip, Int16Data() of a 16-bit one (the other is empty).
    const std::vector<float>& FloatData() const { return data_; }
    const std::vector<int16_t>& Int16Data() const { return pcm_; }
    // One sample in [-1, 1], whatever the format.
    float Sample(int frame, int channel) const {
        size_t i = static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel);
        return format_ == Format::Float32 ? data_[i] : static_cast<float>(pcm_[i]) / 32768.0f;
    }
    // A process-wide id, stable for the clip's life (backends key their buffers on it).
    uint64_t Id() const { return id_; }

private:
    AudioClip() = default;
    std::string name_;
    Format format_ = Format::Float32;
    std::vector<float> data_;
    std::vector<int16_t> pcm_;
    int channels_ = 1;
    int frequency_ = 44100;
    uint64_t id_ = 0;
    std::atomic<bool> ready_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
