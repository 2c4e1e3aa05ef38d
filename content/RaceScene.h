#pragma once
// The race in the main scene: the race controller's object under the level root (the race controller,
// the spawner and the police manager) and the object that stands for the pages (the shared run values
// and the race driver), until the screens exist.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

inline constexpr const char* kRaceControllerName = "GamePlay";
inline constexpr const char* kRacePagesName = "UIManager";

// Builds the race controller's object under `levelRoot`, with its authored values.
engine::GameObject* BuildRaceController(engine::Transform* levelRoot);
// Builds the stand-in of the page manager's object: DataForUI and the race driver.
engine::GameObject* BuildRacePages();

}  // namespace content
