#pragma once
// Called by the windowed platform: SDL events go to the input module, which owns keyboard, mouse,
// touch and game-controller state. The argument is a `const SDL_Event*` (kept opaque here so that this
// header does not pull SDL into its includers).
namespace engine::input {

void InitSdlInput();  // after SDL_Init: opens game controllers already plugged in
void HandleSdlEvent(const void* sdlEvent);
void ShutdownSdlInput();

}  // namespace engine::input
