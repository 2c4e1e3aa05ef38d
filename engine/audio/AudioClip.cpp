/*
 * Builds every clip by one path: CreatePending settles the format and the id, then Fill moves the
 * samples in and publishes them by setting the ready flag. The Create overloads run both steps at
 * once, the span ones after copying into a vector they can move. The release store comes after the
 * other writes in Fill, so a thread that sees IsReady() true through its acquire load also sees
 * the format and the samples.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Starts at 1, so the default 0 of id_ is not the id of a clip made here.
std::atomic<uint64_t> g_nextClipId{1};

// Replaces an unusable value in place instead of refusing the clip. Afterwards channels is 1 or 2
// and frequency lies in 1000..192000; Fill and Samples() divide by the channel count and rely on
// that. For example, 6 channels at 500 Hz become mono at 44100 Hz, with one error logged for each.
bool CheckFormat(std::string_view name, int& channels, int& frequency) {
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
    return ok;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::CreatePending(std::string_view name, int channels, int frequency) {
    CheckFormat(name, channels, frequency);
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::string(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->id_ = g_nextClipId.fetch_add(1);
    return c;
}

namespace {
// Whether a clip may take `count` samples now (it is not made yet); warns about a partial last frame.
bool MayFill(const std::string& name, bool ready, size_t count, int channels) {
    if (ready) {
        Log::Errorf("Audio clip '", name, "' is already made: its samples are kept");
        return false;
    }
    if (count % static_cast<size_t>(channels) != 0)
        Log::Warningf("Audio clip '", name, "': ", count,
                      " samples is not a whole number of frames; the last is dropped");
    return true;
}
}  // namespace

void AudioClip::Fill(std::vector<float>&& samples) {
    if (!MayFill(name_, IsReady(), samples.size(), channels_)) return;
    format_ = Format::Float32;
    data_ = std::move(samples);
    // Cuts back to whole frames: 7 stereo samples leave 7 - 7 % 2 = 6, which is three frames. An
    // empty vector stays empty and the clip still becomes ready, with length 0.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
    for (float& s : data_)
        if (!(s == s)) s = 0.0f;  // a NaN would poison the mixer
    ready_.store(true, std::memory_order_release);
}

void AudioClip::Fill(std::vector<int16_t>&& samples) {
    if (!MayFill(name_, IsReady(), samples.size(), channels_)) return;
    format_ = Format::Int16;
    pcm_ = std::move(samples);
    pcm_.resize(pcm_.size() - pcm_.size() % static_cast<size_t>(channels_));
    ready_.store(true, std::memory_order_release);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<float>&& samples,
                                             int channels, int frequency) {
    std::shared_ptr<AudioClip> c = CreatePending(name, channels, frequency);
    c->Fill(std::move(samples));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::span<const float> samples,
                                             int channels, int frequency) {
    return Create(name, std::vector<float>(samples.begin(), samples.end()), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::vector<int16_t>&& samples,
                                             int channels, int frequency) {
    std::shared_ptr<AudioClip> c = CreatePending(name, channels, frequency);
    c->Fill(std::move(samples));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string_view name, std::span<const int16_t> samples,
                                             int channels, int frequency) {
    return Create(name, std::vector<int16_t>(samples.begin(), samples.end()), channels, frequency);
}

}  // namespace engine
