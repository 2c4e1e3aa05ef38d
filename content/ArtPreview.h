#pragma once
// A small drive through one world's look, without the game: blocks of road with their scenery,
// a few cars with blob shadows, nitro flames and police lights, and the demo camera behind a car
// tagged "Player" that drives along +z while the blocks behind it move ahead. The last look (the world
// that is not out yet) shows the "Coming Soon!" card over its grey plain. Used by screenshots
// (`--screenshot` without --demo/--bot), the renderer tests and the render benchmark.
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kArtPreviewSceneName = "ArtPreview";

struct ArtPreviewOptions {
    int world = 0;
    int lanes = 5;
    int blocks = 8;  // blocks alive at once
    float blockLength = 50.0f;
    float playerSpeed = 75.0f;  // m/s; 0 parks the car
    uint32_t seed = 1;
};

// The options the registered "ArtPreview" scene builds with.
void SetArtPreviewOptions(const ArtPreviewOptions& options);
const ArtPreviewOptions& GetArtPreviewOptions();
void RegisterArtPreviewScene();
// Builds the preview into the active scene now. Returns the player object.
engine::GameObject* BuildArtPreview(const ArtPreviewOptions& options);
// The "Coming Soon!" card over the screen (the look of the world that is not out yet). Returns its canvas.
engine::GameObject* BuildComingSoonCard();
// The "Main Camera" object tagged "MainCamera" with a camera and the demo follow component.
engine::GameObject* CreateMainCamera();
// Dresses one block of `length` metres starting at local z = 0 for a world (road and scenery).
void DressPreviewBlock(engine::GameObject& block, int world, int lanes, float length, uint32_t seed);

// Drives the player along +z and moves blocks that fell behind to the front of the road.
class PreviewDrive final : public engine::Behaviour {
public:
    float speed = 75.0f;
    float blockLength = 50.0f;
    void Update() override;
};

}  // namespace content
