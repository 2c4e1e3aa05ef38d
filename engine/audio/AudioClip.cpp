#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextClipId{1};

bool CheckFormat(std::string_view name, size_t count, int& channels, int& frequency) {
    bool ok = true;
    if (channels != 1 && channels != 2) {
        Log::Errorf("Audio clip '", name, "': ", channels,
                    " channels is not supported (mono or stereo); using mono");
        channels = 1;
        ok = false;
    }
    if (frequency < 1000 || frequency > 192000) {
        Log::Errorf("Audio clip '", name, "': sample rate ", frequency,
                    " Hz is out of range; using 44100 Hz");
        frequency = 44100;
        ok = false;
    }
    if (count % static_cast<size_t>(channels) != 0)
        Log::Warningf("Audio clip '", name, "': ", count,
                      " samples is not a whole number of frames; the last is dropped");
    return ok;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<float>&& samples,
                                             int channels, int frequency) {
    CheckFormat(name, samples.size(), channels, frequency);
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::string(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->data_ = std::move(samples);
    c->data_.resize(c->data_.size() - c->data_.size() % static_cast<size_t>(channels));
    for (float& s : c->data_)
        if (!(s == s)) s = 0.0f;  // a NaN would poison the mixer
    c->id_ = g_nextClipId.fetch_add(1);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::span<const float> samples,
                                             int channels, int frequency) {
    return Create(name, std::vector<float>(samples.begin(), samples.end()), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<int16_t>&& samples,
                                             int channels, int frequency) {
    CheckFormat(name, samples.size(), channels, frequency);
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::string(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->format_ = Format::Int16;
    c->pcm_ = std::move(samples);
    c->pcm_.resize(c->pcm_.size() - c->pcm_.size() % static_cast<size_t>(channels));
    c->id_ = g_nextClipId.fetch_add(1);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::span<const int16_t> samples,
                                             int channels, int frequency) {
    return Create(name, std::vector<int16_t>(samples.begin(), samples.end()), channels, frequency);
}

}  // namespace engine
