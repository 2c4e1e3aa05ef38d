#pragma once
// The game's own object layers (the engine names 0..5 itself).

namespace content {

constexpr int kPlayerLayer = 8;
constexpr int kBlocksLayer = 9;
constexpr int kBonusLayer = 10;
constexpr int kTrafficLayer = 11;
constexpr int kPoliceLayer = 12;

// Names the layers above (engine::LayerMask::NameToLayer("Player") == 8 afterwards). Idempotent.
void RegisterLayers();

}  // namespace content
