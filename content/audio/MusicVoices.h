#pragma once
// The instruments of the themes: a note or a drum hit becomes a voice that renders itself block by
// block into the stems and sends of a bus, keeping its oscillators and envelopes between blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/audio/Themes.h"

namespace content::music {

enum class Kind { Kick, Snare, Hat, Bass, Pad, Pluck };

// One note of the loop. `at` is the start in frames (negative: before the loop starts).
struct Event {
    Kind kind;
    int64_t at = 0;
    size_t len = 0;              // held for (frames); the voice rings on after it
    float gain = 1;              // hit or note strength
    float pan = 0;               // -1 left .. +1 right
    int midi = 0;                // bass and lead notes
    std::array<int, 4> tones{};  // pad chords
    bool open = false;           // an open hi-hat
    uint64_t seed = 0;           // the voice's own noise
};

// One block of the stems (drums, bass, pad, lead) and the sends (echo, room, the pads' ducking).
struct Bus {
    explicit Bus(size_t frames);
    void Clear(size_t frames);
    std::vector<float> drumsL, drumsR, bass, padL, padR, leadL, leadR, echo, reverb, duck;
};

class Voice {
public:
    virtual ~Voice() = default;
    // Renders the next frames of the block, from `delay` (where it starts in its first block).
    void Run(Bus& bus, size_t count);
    bool Done() const { return pos_ >= length_; }
    size_t delay = 0;

protected:
    explicit Voice(size_t length) : length_(length) {}
    // Adds frames [from, to) of the block; pos_ counts the voice's own frames.
    virtual void Render(Bus& bus, size_t from, size_t to) = 0;
    size_t pos_ = 0;

private:
    size_t length_;
};

// Frames from the start of the event to the end of its tail.
size_t VoiceLength(const Event& e);

// Room for the voices sounding at once in one render: a voice is made in a free slot, and the slot
// is free again when the voice is let go, so that a theme's thousands of notes do not each take
// heap memory. More slots are added (64 at a time) when every one is taken.
class VoiceSlots {
public:
    static constexpr size_t kChunk = 64;
    VoiceSlots();
    ~VoiceSlots();
    VoiceSlots(const VoiceSlots&) = delete;
    VoiceSlots& operator=(const VoiceSlots&) = delete;
    Voice* Make(const Event& e, const Theme& th);
    void Free(Voice* v);
    size_t Capacity() const { return chunks_.size() * kChunk; }

private:
    void AddChunk();
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::vector<void*> free_;
};

}  // namespace content::music
