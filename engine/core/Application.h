#pragma once
// Settings of the running application that the game may read or set: the platform, headless or
// windowed, the frame-rate target, where the player's data and the game's data files live, and quitting.
#include <functional>
#include <string>

namespace engine {

class Application {
public:
    enum class RuntimePlatform { Desktop, Android, IPhone, Web };
    static RuntimePlatform Platform() { return platform_; }
    static void SetPlatform(RuntimePlatform p) { platform_ = p; }
    static bool IsHeadless() { return headless_; }
    static void SetHeadless(bool h) { headless_ = h; }
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool RunInBackground() { return runInBackground_; }
    static void SetRunInBackground(bool v) { runInBackground_ = v; }
    // Asks the running engine to stop after this frame (nothing happens when none runs).
    static void Quit();
    static bool IsQuitting() { return quitting_; }
    static void SetQuitting(bool q) { quitting_ = q; }
    // Who stops the frame loop on Quit(): the running engine installs itself, and clears it (an empty
    // function) when it goes.
    static void SetQuitHandler(std::function<void()> handler);
    // Folder of the player's data (the profile store), created on first use. Unless set, it follows
    // the XDG rules: $XDG_DATA_HOME/laneshift, else $HOME/.local/share/laneshift, with the account's
    // home when HOME is unset; the log says where it is whenever it is not the usual place.
    static const std::string& PersistentDataPath();
    struct DataPathChoice {
        std::string path;
        std::string note;  // why it is not the usual place (empty when it is)
    };
    // The default folder from these environment values (null: unset) and the account's home folder.
    static DataPathChoice ChooseDataPath(const char* xdgDataHome, const char* home,
                                         const std::string& accountHome);
    static void SetPersistentDataPath(std::string path);
    // Folder of the game's authored data files (the configuration and its tables), read by name. Set by
    // the content at start-up; empty means the current directory.
    static const std::string& ResourcesPath();
    static void SetResourcesPath(std::string path);
    // Folder that holds the running executable (empty when it cannot be told).
    static std::string ExecutableDirectory();

private:
    static inline RuntimePlatform platform_ = RuntimePlatform::Desktop;
    static inline bool headless_ = true;
    static inline int targetFrameRate_ = -1;
    static inline bool runInBackground_ = false;
    static inline bool quitting_ = false;
};

}  // namespace engine
