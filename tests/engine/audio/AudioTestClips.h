/*
 * Makes sine clips of known pitch and level and measures pitch and loudness of samples, so a test
 * can compare what it fed in with what came out.
 */
#pragma once
// Small clips and signal measurements shared by the audio tests.
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

inline engine::AudioClipPtr SineClip(float hz, float seconds, int rate = 44100, float amp = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amp * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate));
    return engine::AudioClip::Create("sine", std::move(s), 1, rate);
}

// Frequency from the rising zero crossings of one channel of interleaved stereo, interpolated.
inline double MeasureHz(const std::vector<float>& stereo, int channel, int rate) {
    // Negative means no crossing has been found yet; real crossing times are zero or later.
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < stereo.size() / 2; ++i) {
        float a = stereo[2 * (i - 1) + static_cast<size_t>(channel)],
              b = stereo[2 * i + static_cast<size_t>(channel)];
        if (a < 0 && b >= 0) {
            // The crossing lies between samples i - 1 and i, at the fraction a / (a - b): -0.1
            // followed by 0.3 gives 0.25.
            double t = (static_cast<double>(i) - 1 + a / (a - b)) / rate;
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    // Three crossings enclose two periods, hence count - 1. One crossing alone would divide zero
    // by zero.
    return count > 1 ? (count - 1) / (last - first) : 0.0;
}

inline double Rms(const std::vector<float>& x, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
    // Brings the default end, the largest size_t, down to the vector's length.
    to = std::min(to, x.size());
    if (to <= from) return 0;
    double s = 0;
    for (size_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

}  // namespace audio_test
