#pragma once
// The end of the process once the game has left (GameApp::Leave): the player's progress is on disk,
// the report written. What is still alive (the window and its GL context, the display connection, the
// sound device, the physics world, the sound clips, the synthesis workers and the memory of all of
// them) is handed back by the operating system when the process ends, at once and whole; tearing it
// down piece by piece first costs a window tens of milliseconds and saves nothing. Sound synthesis
// still under way is abandoned, not awaited.
namespace app {

// Flushes the standard streams, runs the leak check in sanitizer builds (the memory still held is
// reachable; a block lost earlier is reported and fails the run) and ends the process with `status`
// without running destructors or exit handlers.
[[noreturn]] void EndProcess(int status);

}  // namespace app
