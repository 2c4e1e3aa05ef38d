#pragma once
// Measures of a clip that say how it will sound on small speakers and whether it loops cleanly:
// the DC offset, where its energy sits in the spectrum, how wide a stereo clip is, and the step the
// waveform takes at the loop point beside the steps around it.
#include "engine/audio/AudioClip.h"

namespace content {

struct ClipFigures {
    double dc = 0;            // mean sample value (the larger of the channels' in magnitude)
    double centroidHz = 0;    // power-weighted mean frequency
    double shareBelow40 = 0;  // shares of the power (0..1) in bands of the spectrum
    double shareBelow200 = 0;
    double shareAbove300 = 0;
    double shareAbove2k = 0;
    double correlation = 1;  // left/right correlation of a stereo clip (1 for mono)
    double seamStep = 0;     // |first - last| sample: the step taken when the loop repeats
    double medianStep = 0;   // median, 95th and 99th percentile of the steps within 12 ms of the seam
    double p95Step = 0;
    double p99Step = 0;
};

ClipFigures MeasureClip(const engine::AudioClip& clip);

}  // namespace content
