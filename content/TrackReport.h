#pragma once
// The "track" section of the run report: what the endless road did during the run.
namespace content {

void RegisterTrackReport();

}  // namespace content
