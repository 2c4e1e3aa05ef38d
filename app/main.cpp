#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/ProcessExit.h"
#include "app/RunOutput.h"
#include "app/StopSignals.h"
#include "engine/core/Application.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The software GL renderer frees about a megabyte at the top of the heap every frame. By default glibc
// hands such a top back to the kernel at once, and the next frame faults it in again page by page
// (zeroed): some 300 page faults a frame, a fifth of the main thread's time in a windowed frame. A
// fixed threshold keeps up to 64 MB of freed top for reuse; blocks of 128 KB and more are still mapped
// on their own and returned when freed (the sound synthesis' big buffers among them).
void KeepTheHeapTop() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// The report or screenshot path would overwrite a file of the profile store: a usage error.
bool RefusesStoreFile(const char* option, const std::string& path, const std::string& dataDir) {
    const std::string clash = app::StoreFileAt(path, dataDir);
    if (clash.empty()) return false;
    std::fprintf(stderr,
                 "laneshift: %s '%s' would overwrite '%s' of the profile store in '%s'; choose a file "
                 "outside the store\n",
                 option, path.c_str(), clash.c_str(), dataDir.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    KeepTheHeapTop();
    const bool stdoutOpen = app::ReserveStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (parsed.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "laneshift: %s\n%s", parsed.error.c_str(),
                     parsed.showUsage ? app::Usage().c_str() : "");
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.reportPath == "-" && !stdoutOpen) {
        std::fputs("laneshift: --report -: standard output is closed, the report could not be written\n",
                   stderr);
        return 1;
    }
    const std::string dataDir = o.dataDir.empty() ? engine::Application::PersistentDataPath() : o.dataDir;
    if (RefusesStoreFile("--report", o.reportPath, dataDir) ||
        RefusesStoreFile("--screenshot", o.screenshotPath, dataDir))
        return 2;

    app::InstallStopSignals();
    app::GameApp game(o);
    if (!game.Boot()) return 1;
    game.Run();
    const bool wrote = game.Leave() && !game.ScreenshotFailed();
    if (!game.ScriptFailure().empty()) {
        std::fprintf(stderr, "laneshift: UI script failed at %s\n", game.ScriptFailure().c_str());
        app::EndProcess(3);
    }
    if (!wrote || !game.BotOk()) app::EndProcess(1);
    // Stopped by SIGINT or SIGTERM: the shell's usual status for it.
    app::EndProcess(app::StopSignal() ? 128 + app::StopSignal() : 0);
}
