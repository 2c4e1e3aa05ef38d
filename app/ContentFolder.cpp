/*
 * Lists where the content folder may be, picks the first place that holds GameSetup.json and words
 * the error for when none does, from the list of folders the search tried.
 */
#include "app/ContentFolder.h"

#include <filesystem>

#include "content/Content.h"
#include "engine/core/Application.h"

namespace app {

std::vector<std::string> ContentFolderCandidates() {
    std::vector<std::string> c;
    const std::string exeDir = engine::Application::ExecutableDirectory();
    // An empty directory would give plain "content", relative to the working directory.
    if (!exeDir.empty()) c.push_back((std::filesystem::path(exeDir) / "content").string());
    c.push_back(content::SourceContentFolder());
    return c;
}

ContentFolderSearch FindContentFolder(const std::vector<std::string>& candidates) {
    ContentFolderSearch s;
    for (const std::string& c : candidates) {
        s.tried.push_back(c);
        std::error_code ec;
        // The error_code overload reports failure without throwing, so an unreadable folder is
        // passed over like one without the file.
        if (std::filesystem::is_regular_file(std::filesystem::path(c) / "GameSetup.json", ec)) {
            s.folder = c;
            break;
        }
    }
    return s;
}

std::string NoContentFolderMessage(const ContentFolderSearch& search) {
    std::string where;
    // Folders /a and /b become '/a', '/b', the last quote being added below.
    for (size_t i = 0; i < search.tried.size(); ++i) where += (i ? "', '" : "'") + search.tried[i];
    if (!where.empty()) where += "'";
    return "No content folder found: none of " + where +
           " holds GameSetup.json; install the game with its content folder beside the executable";
}

}  // namespace app
