#pragma once
// Pictures of the vehicle art without the game: one car on a turntable, lit as a world shows it (the
// garage's view), or the whole road kit laid out on a piece of road (traffic, police, road works,
// pickups, the checkpoint gate) seen from behind like the race camera. `--preview-car`,
// `--preview-traffic` and `--preview-kit` open these scenes.

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kVehiclePreviewSceneName = "VehiclePreview";

struct VehiclePreviewOptions {
    enum class Subject { PlayerCar, Traffic, RoadKit };
    Subject subject = Subject::PlayerCar;
    // Player car 1..9; traffic model 0..10, 11 the police car, 12 the road-block car.
    int index = 1;
    int world = 0;          // the lighting (world 4 is the night)
    bool lightsOn = false;  // headlights and police lights on (always on at night)
    bool effects = false;   // a player car shows its shield, magnet ring and nitro flames
};

// Traffic index that previews the road-block car.
inline constexpr int kPreviewRoadBlockCar = 12;

void SetVehiclePreviewOptions(const VehiclePreviewOptions& options);
const VehiclePreviewOptions& GetVehiclePreviewOptions();
void RegisterVehiclePreviewScene();
// Builds the preview into the active scene now. Returns the turntable (or the kit's root).
engine::GameObject* BuildVehiclePreview(const VehiclePreviewOptions& options);

}  // namespace content
