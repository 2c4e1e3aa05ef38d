#pragma once
// Where the game's data files are. A folder counts when it holds GameSetup.json; the first of the
// candidates that does is used: "content" beside the executable (an installed game), then the source
// tree's content folder (a development build).
#include <string>
#include <vector>

namespace app {

struct ContentFolderSearch {
    std::string folder;              // empty when no candidate holds GameSetup.json
    std::vector<std::string> tried;  // every candidate looked at, in order
};

std::vector<std::string> ContentFolderCandidates();
ContentFolderSearch FindContentFolder(const std::vector<std::string>& candidates);
// The error line when none was found: names every folder looked at.
std::string NoContentFolderMessage(const ContentFolderSearch& search);

}  // namespace app
