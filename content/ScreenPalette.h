#pragma once
// The colours every page of the game is drawn in (the menus and the race's HUD share them).
#include "engine/math/Math.h"

namespace content::palette {

inline constexpr engine::Color kPanel{0.07f, 0.09f, 0.16f, 1};
inline constexpr engine::Color kDim{0, 0, 0, 0.6f};
inline constexpr engine::Color kBlue{0.16f, 0.45f, 0.86f, 1};
inline constexpr engine::Color kGreen{0.16f, 0.66f, 0.33f, 1};
inline constexpr engine::Color kRed{0.8f, 0.22f, 0.2f, 1};
inline constexpr engine::Color kAmber{0.95f, 0.66f, 0.1f, 1};
inline constexpr engine::Color kGrey{0.3f, 0.33f, 0.4f, 1};
// Over the road: a little see-through.
inline constexpr engine::Color kHudGrey{0.3f, 0.33f, 0.4f, 0.9f};
inline constexpr engine::Color kPlate{0, 0, 0, 0.45f};

}  // namespace content::palette
