/*
 * Measures a clip in two stages and gathers the results in one struct. The first stage walks the
 * samples of each channel for offset, seam step and the steps near the seam, and builds the mono
 * sum on the way. The second cuts that sum into windows, transforms each one and adds up its power
 * per frequency bin. The spectral figures are ratios of those sums, so neither loudness nor the
 * number of windows needs dividing out.
 */
#include "content/audio/ClipFigures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace content {
namespace {

// Transforms in place: the first loop puts the elements in bit-reversed order, then butterflies
// merge blocks of 2, 4, 8 and so on. The size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * 3.141592653589793 / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= wl) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Takes a copy because nth_element reorders it. The rank is rounded down: for 10 values and q =
// 0.95, 8.55 becomes index 8, the ninth smallest.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

ClipFigures MeasureClip(const engine::AudioClip& clip) {
    ClipFigures f;
    const int frames = clip.Samples(), channels = clip.Channels();
    if (frames < 2) return f;
    // The mono sum is what the spectrum is judged by; each channel has its own DC and seam.
    std::vector<double> mono(static_cast<size_t>(frames), 0.0);
    std::vector<double> steps;
    // 12 ms at 44100 Hz is 529 frames. The cap at half the clip keeps the head and tail stretches
    // from overlapping.
    const int near = std::min(frames / 2, clip.Frequency() * 12 / 1000);
    for (int ch = 0; ch < channels; ++ch) {
        double sum = 0;
        for (int i = 0; i < frames; ++i) {
            double v = clip.Sample(i, ch);
            sum += v;
            mono[static_cast<size_t>(i)] += v / channels;
        }
        double dc = sum / frames;
        if (std::fabs(dc) > std::fabs(f.dc)) f.dc = dc;
        f.seamStep = std::max(
            f.seamStep, static_cast<double>(std::fabs(clip.Sample(0, ch) - clip.Sample(frames - 1, ch))));
        // Only steps inside the clip are collected; the jump from last to first sample stays out,
        // so seamStep can be compared with them.
        for (int i = 1; i < near; ++i) {
            steps.push_back(std::fabs(clip.Sample(i, ch) - clip.Sample(i - 1, ch)));
            steps.push_back(std::fabs(clip.Sample(frames - i, ch) - clip.Sample(frames - i - 1, ch)));
        }
    }
    f.medianStep = Percentile(steps, 0.5);
    f.p95Step = Percentile(steps, 0.95);
    f.p99Step = Percentile(steps, 0.99);
    if (channels == 2) {
        double sl = 0, sr = 0, sll = 0, srr = 0, slr = 0;
        for (int i = 0; i < frames; ++i) {
            double l = clip.Sample(i, 0), r = clip.Sample(i, 1);
            sl += l, sr += r, sll += l * l, srr += r * r, slr += l * r;
        }
        double n = frames, cov = slr / n - sl * sr / (n * n);
        double vl = sll / n - sl * sl / (n * n), vr = srr / n - sr * sr / (n * n);
        // A channel without variance would divide by zero, so it counts as fully correlated.
        f.correlation = vl > 0 && vr > 0 ? cov / std::sqrt(vl * vr) : 1.0;
    }
    // The power spectrum, averaged over Hann windows (a short clip is one zero-padded window).
    const size_t win = 4096;
    std::vector<double> power(win / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf(win);
    for (size_t at = 0; at < mono.size(); at += win) {
        for (size_t i = 0; i < win; ++i) {
            double w = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * static_cast<double>(i) / win);
            buf[i] = at + i < mono.size() ? mono[at + i] * w : 0.0;
        }
        Fft(buf);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(buf[k]);
    }
    double total = 0, weighted = 0, b40 = 0, b200 = 0, a300 = 0, a2k = 0;
    for (size_t k = 1; k < power.size(); ++k) {  // the DC bin is the offset, not a sound
        // At 44100 Hz bins are about 10.8 Hz apart, so only bins 1 to 3 fall below 40 Hz.
        double hz = static_cast<double>(k) * clip.Frequency() / static_cast<double>(win);
        total += power[k];
        weighted += hz * power[k];
        if (hz < 40) b40 += power[k];
        if (hz < 200) b200 += power[k];
        if (hz >= 300) a300 += power[k];
        if (hz >= 2000) a2k += power[k];
    }
    // Silence keeps the zero defaults instead of dividing by zero.
    if (total > 0) {
        f.centroidHz = weighted / total;
        f.shareBelow40 = b40 / total;
        f.shareBelow200 = b200 / total;
        f.shareAbove300 = a300 / total;
        f.shareAbove2k = a2k / total;
    }
    return f;
}

}  // namespace content
