#pragma once
// The game's scenes, built by code.
namespace content {

inline constexpr const char* kMainSceneName = "MainNGameplay";

void RegisterScenes();

}  // namespace content
