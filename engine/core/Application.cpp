/*
 * Holds the process-wide quit handler and the folders for player data and game files in
 * function-local statics, which are built on first use and so do not depend on initialisation
 * order between source files. Quit runs the handler directly in its caller. The data folder is
 * chosen by the first PersistentDataPath call that finds no path set, and is then kept. Nothing
 * here takes a lock.
 */
#include "engine/core/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::function<void()>& QuitHandler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void Application::Quit() {
    // Calling an empty std::function throws, so without a handler this does nothing.
    if (QuitHandler()) QuitHandler()();
}

void Application::SetQuitHandler(std::function<void()> handler) {
    QuitHandler() = std::move(handler);
}

namespace {
std::string& DataPath() {
    static std::string p;
    return p;
}
}  // namespace

// Works from its arguments, apart from the working directory in the last fallback. With
// XDG_DATA_HOME "data" and HOME "/home/a" the path is "/home/a/.local/share/laneshift", and the
// note says why the first was passed over.
Application::DataPathChoice Application::ChooseDataPath(const char* xdgDataHome, const char* home,
                                                        const std::string& accountHome) {
    auto absolute = [](const char* v) { return v && v[0] == '/'; };
    DataPathChoice c;
    if (absolute(xdgDataHome)) {
        c.path = std::string(xdgDataHome) + "/laneshift";
        return c;
    }
    // Relative values are ignored: they would name a different folder from each working directory.
    if (xdgDataHome && *xdgDataHome)
        c.note = "XDG_DATA_HOME '" + std::string(xdgDataHome) + "' is not an absolute path and is ignored";
    auto add = [&c](const std::string& more) { c.note += (c.note.empty() ? "" : "; ") + more; };
    if (absolute(home)) {
        c.path = std::string(home) + "/.local/share/laneshift";
    } else if (!accountHome.empty() && accountHome[0] == '/') {
        c.path = accountHome + "/.local/share/laneshift";
        add(home && *home
                ? "HOME '" + std::string(home) + "' is not an absolute path, the account's home is used"
                : "HOME is not set, the account's home is used");
    } else {
        // The error_code form does not throw; if the working directory cannot be read, the path is
        // just "laneshift-data".
        std::error_code ec;
        c.path = (std::filesystem::current_path(ec) / "laneshift-data").string();
        add("no home folder is known (HOME is not set and the account has none)");
    }
    return c;
}

const std::string& Application::PersistentDataPath() {
    std::string& p = DataPath();
    if (p.empty()) {
        std::string accountHome;
        // The record lives in storage that later lookups may overwrite, so the folder is copied
        // out at once.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) accountHome = pw->pw_dir;
        DataPathChoice c = ChooseDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), accountHome);
        p = c.path;
        if (!c.note.empty()) Log::Infof("The profile is kept in '", p, "' (", c.note, ")");
    }
    std::error_code ec;
    // Runs on each call, so a folder deleted meanwhile is made again; an error does not throw and
    // the path is returned regardless.
    std::filesystem::create_directories(p, ec);
    return p;
}

// An empty path brings back the default choice at the next PersistentDataPath call.
void Application::SetPersistentDataPath(std::string path) {
    DataPath() = std::move(path);
}

namespace {
std::string& ResourcesRoot() {
    static std::string p;
    return p;
}
}  // namespace

const std::string& Application::ResourcesPath() {
    return ResourcesRoot();
}
void Application::SetResourcesPath(std::string path) {
    ResourcesRoot() = std::move(path);
}

std::string Application::ExecutableDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace engine
