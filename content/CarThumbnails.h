#pragma once
// Pictures of the player cars for the garage's thumbnail row, drawn on the CPU from the cars' own
// models (so they exist headless as well as in a window): the model is built, its triangles are
// projected from a three-quarter view, lit by one light and filled with a depth test, four samples
// a pixel, on a clear background.
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
}

namespace content {

// Draws the models under `root` (opaque renderers only) into a width x height picture, RGBA, bottom
// row first; the models fill the picture less a small margin. Empty (clear) without any triangle.
std::vector<uint8_t> RenderModelPicture(engine::GameObject& root, int width, int height);

// The thumbnail of player car `carIndex` (0-based garage position), named "Car_<n>_Thumb" and made once.
std::shared_ptr<engine::ui::Sprite> CarThumbnail(int carIndex);

}  // namespace content
