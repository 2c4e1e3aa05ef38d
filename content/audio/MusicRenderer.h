#pragma once
// Renders a theme into a seamless stereo loop of 16-bit samples.
#include <atomic>
#include <cstdint>
#include <vector>

#include "content/audio/Themes.h"

namespace content {

// Interleaved stereo at the synthesizer's rate. Returns nothing when `cancel` is raised midway.
std::vector<int16_t> RenderTheme(const Theme& theme, const std::atomic<bool>* cancel = nullptr);

}  // namespace content
