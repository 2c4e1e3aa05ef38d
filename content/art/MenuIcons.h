#pragma once
// Small pictures for the menu pages, painted by code at start: each world's card icon (its sky, its
// skyline, trees or mountains, its ground and its road, in the world's own colours), the prize icons
// of the rank list and the coin stacks of the daily bonus.
#include <memory>

#include "engine/render/Image.h"

namespace engine::ui {
class Sprite;
}

namespace content::art {

// World `styleIndex` (0..kComingSoonStyle) seen from its road, `width` x `height`, bottom row first.
engine::Image PaintWorldIcon(int styleIndex, int width, int height);

// The icons of the rank list's prizes, in the order of game::PrizeType: fuel can, coin, world, car.
enum class PrizeIcon { Fuel = 0, Coin = 1, World = 2, Car = 3 };
engine::Image PaintPrizeIcon(PrizeIcon icon, int size);

// A stack of `coins` coins (1..7), the daily bonus's picture of a day.
engine::Image PaintCoinStack(int coins, int size);

// A UI sprite of a painted picture, registered under `name`.
std::shared_ptr<engine::ui::Sprite> MakeSprite(const char* name, engine::Image image);

}  // namespace content::art
