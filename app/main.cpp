#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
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
    app::GameApp game(parsed.options);
    if (!game.Boot()) return 1;
    game.Run();
    bool wrote = game.WriteReport();
    if (!game.ScriptFailure().empty()) {
        std::fprintf(stderr, "laneshift: UI script failed at %s\n", game.ScriptFailure().c_str());
        return 3;
    }
    return wrote ? 0 : 1;
}
