#pragma once
// The prize wheel's pictures, drawn by code: the disc with its coloured sectors, rim and pegs, the
// pointer above it and the hub in its middle. White stays white, so the pictures are used untinted.
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine::ui {
class Sprite;
}

namespace content::art {

// A disc of `colors.size()` sectors (sector k centred at 90 + 360 (k + 1) / n degrees, counter-clockwise
// from the right), `size` pixels across, with a gold rim and a peg on every sector edge.
std::shared_ptr<engine::ui::Sprite> WheelDiscSprite(const char* name,
                                                    const std::vector<engine::Color>& colors, int size);
// The pointer: a downward triangle with a dark outline.
std::shared_ptr<engine::ui::Sprite> WheelPointerSprite(const char* name, int width, int height);

}  // namespace content::art
