#pragma once
// Small pictures that give the worlds' flat surfaces some life: asphalt with grain, worn wheel tracks
// and a dirty verge, the ground of each world, the sea's wave crests, and the sky's panorama (clouds,
// the misty world's mountain ranges, the night's stars). Each is made once, the first time it is
// asked for, and kept for the rest of the run; the renderer repeats and filters it.
#include <memory>

#include "content/art/Art.h"
#include "engine/render/Image.h"

namespace content::art {

using ImagePtr = std::shared_ptr<const engine::Image>;

// Metres of road one asphalt picture covers along the road (road piece lengths are multiples of it).
inline constexpr float kAsphaltPeriod = 5.0f;

// The asphalt across a road of `lanes` lanes `roadWidth` wide with `shoulder` metres of pavement on
// each side: the picture spans the whole width (roadWidth + 2 * shoulder), centred on x = 0 at its
// left edge as the renderer repeats it, and kAsphaltPeriod metres along the road.
ImagePtr AsphaltImage(int styleIndex, float roadWidth, int lanes, float shoulder);
// The ground beside the road of a style, laid over world x and z every GroundImagePeriod() metres.
ImagePtr GroundImage(int styleIndex);
float GroundImagePeriod(int styleIndex);
// Wave crests on the sea, laid over world x and z.
ImagePtr WaterImage();
// The sky panorama of a style (see Material::image); null where the plain gradient is the look.
ImagePtr SkyImage(int styleIndex, const WorldStyle& style);

// Index of a style among StyleForWorld's (0 when it is not one of them).
int StyleIndexOf(const WorldStyle& style);

}  // namespace content::art
