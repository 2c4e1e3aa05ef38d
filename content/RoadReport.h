#pragma once
// The "road" section of the run report: what the spawner placed and how the pools coped.
namespace content {

void RegisterRoadReport();

}  // namespace content
