#pragma once
// The prize wheel's scene (kPrizeWheelSceneName): its own camera, canvas, sound manager and profile
// keeper; the coin wheel and the diamond wheel drawn by code, the balances, the spin, exchange and back
// buttons, and the exchange and free-tries dialogs. Leaving goes through LoadMainSceneAtMap().
namespace content {

// Registers the scene (RegisterScenes calls it).
void RegisterPrizeWheelScene();

}  // namespace content
