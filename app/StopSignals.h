#pragma once
// SIGINT and SIGTERM ask the running game to stop: the frame under way finishes, the report is written
// (marked interrupted) and the profile store is closed before the process exits with 128 + the
// signal's number. A second signal of the same kind ends the process at once, as usual; a signal that
// was ignored when the game started stays ignored.
namespace app {

// Installs the handlers (again after ResetStopSignal, for tests).
void InstallStopSignals();
// The signal that asked the game to stop, or 0.
int StopSignal();
// Forgets a received signal (tests).
void ResetStopSignal();

}  // namespace app
