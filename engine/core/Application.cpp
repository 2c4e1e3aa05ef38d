#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::function<void()>& QuitHandler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void Application::Quit() {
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

const std::string& Application::PersistentDataPath() {
    std::string& p = DataPath();
    if (p.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            p = std::string(xdg) + "/laneshift";
        else if (home && *home)
            p = std::string(home) + "/.local/share/laneshift";
        else
            p = "laneshift-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p;
}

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
