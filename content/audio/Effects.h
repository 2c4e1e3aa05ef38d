#pragma once
// The sound effects by name: each a fixed recipe with its own seed, so a clip is the same every run.
#include <optional>
#include <string_view>
#include <vector>

namespace content {

// Every effect's name, sorted.
const std::vector<std::string_view>& EffectNames();
// True for the effects made to repeat seamlessly (the engine, the siren, the nitro warning).
bool IsLoopingEffect(std::string_view name);
// The effect's mono samples at the synthesizer's rate, or nothing for an unknown name.
std::optional<std::vector<float>> MakeEffect(std::string_view name);

}  // namespace content
