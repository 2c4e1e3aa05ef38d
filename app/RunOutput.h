#pragma once
// The files a run writes (the report, the screenshot): checked before the run so that they never land
// on the player's profile, and written so that a failure is always noticed and named.
#include <string>

namespace app {

// The store file of `dataDir` that `outputPath` would overwrite (the profile, its -wal/-shm/-journal
// companions, a moved-aside copy, the lock file), or empty when it is none of them. Symbolic and hard
// links to those files count too.
std::string StoreFileAt(const std::string& outputPath, const std::string& dataDir);

// Writes `text` to `path` ("-": standard output). A regular file is written to a temporary file beside
// it and renamed over it once complete, so that a full disk leaves the old file as it was; other
// files (devices, pipes), and a file in a folder where no other file can be made, are written in
// place. Every write, flush and close is checked: on failure returns false with `error` naming the
// path and the reason.
bool WriteOutputFile(const std::string& path, const std::string& text, std::string& error);

// Points a closed standard input, output or error at /dev/null, so that files the game opens later
// (the profile store) never take their places and receive text meant for them. Returns whether
// standard output was open.
bool ReserveStandardStreams();

}  // namespace app
