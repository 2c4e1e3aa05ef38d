#pragma once
// Builds the sound manager's object with its clips taken from the synthesized library.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Makes "SoundsMan" under `parent` (the level root), wired to the registered clips. The race theme is
// the first world's until the world hands its own over.
engine::GameObject* MakeSoundsMan(engine::Transform* parent);

}  // namespace content
