#pragma once
// The colours every page of the game is drawn in (the menus and the race's HUD share them). They follow
// the player's palette: the standard one, or one that players with the common colour-vision
// deficiencies (red-green and blue-yellow) can tell apart, after Okabe and Ito's colour set. Pages read
// the colours when they are built; Use() changes them and repaints what is already built.
#include "engine/math/Math.h"
#include "game/core/GameSettings.h"

namespace content::palette {

struct Colours {
    engine::Color panel, dim, blue, green, red, amber, grey, hudGrey, plate;
    engine::Color nitro, nitroBar, coinCount;
};

inline constexpr Colours kStandard{
    {0.07f, 0.09f, 0.16f, 1}, {0, 0, 0, 0.6f},         {0.16f, 0.45f, 0.86f, 1}, {0.16f, 0.66f, 0.33f, 1},
    {0.8f, 0.22f, 0.2f, 1},   {0.95f, 0.66f, 0.1f, 1}, {0.3f, 0.33f, 0.4f, 1},   {0.3f, 0.33f, 0.4f, 0.9f},
    {0, 0, 0, 0.45f},         {0.55f, 0.2f, 0.85f, 1}, {0.75f, 0.4f, 1, 1},      {0.75f, 1, 0.75f, 1}};
// Blue for the calm actions, bluish green for going on, vermillion for danger, yellow for what to read
// at a glance, reddish purple for the nitro: no two of them merge under protanopia, deuteranopia or
// tritanopia, and they differ in lightness too.
inline constexpr Colours kColourBlindSafe{
    {0.07f, 0.09f, 0.16f, 1}, {0, 0, 0, 0.6f},          {0.0f, 0.45f, 0.7f, 1}, {0.0f, 0.62f, 0.45f, 1},
    {0.84f, 0.37f, 0.0f, 1},  {0.94f, 0.89f, 0.26f, 1}, {0.3f, 0.33f, 0.4f, 1}, {0.3f, 0.33f, 0.4f, 0.9f},
    {0, 0, 0, 0.45f},         {0.8f, 0.47f, 0.65f, 1},  {0.9f, 0.65f, 0.8f, 1}, {0.34f, 0.71f, 0.91f, 1}};

// The colours in use (those of the palette last passed to Use()).
inline engine::Color kPanel = kStandard.panel;
inline engine::Color kDim = kStandard.dim;
inline engine::Color kBlue = kStandard.blue;
inline engine::Color kGreen = kStandard.green;
inline engine::Color kRed = kStandard.red;
inline engine::Color kAmber = kStandard.amber;
inline engine::Color kGrey = kStandard.grey;
// Over the road: a little see-through.
inline engine::Color kHudGrey = kStandard.hudGrey;
inline engine::Color kPlate = kStandard.plate;
// The race page's nitro button and bar, and the coin counter.
inline engine::Color kNitro = kStandard.nitro;
inline engine::Color kNitroBar = kStandard.nitroBar;
inline engine::Color kCoinCount = kStandard.coinCount;

const Colours& ColoursOf(game::Palette p);
game::Palette Active();
// Switches the colours to `p` and repaints every widget (and the pickups on the road) drawn in a
// colour of the palette before. Nothing happens when `p` is already in use.
void Use(game::Palette p);

}  // namespace content::palette
