#pragma once
// The game's scenes, built by code.
namespace content {

inline constexpr const char* kMainSceneName = "MainNGameplay";

// `demoDrive`: the main scene carries the attract drive.
void RegisterScenes(bool demoDrive);

}  // namespace content
