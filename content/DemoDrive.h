#pragma once
// The attract drive of the main scene until the race is playable: the first player car, driven by a
// small autopilot, with the demo driver, which starts the world's endless road when it first runs.
namespace content {

// Builds the demo car in the current scene (the driver makes world 0 if the scene has none).
void BuildDemoDrive();

}  // namespace content
