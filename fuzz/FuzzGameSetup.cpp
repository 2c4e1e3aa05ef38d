// Feeds arbitrary bytes to the configuration loader. Whatever the input, loading ends with a
// configuration whose numbers are within the ranges the generator and the spawner rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/track/GameSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto setup = game::GameSetup::LoadFromText(text, "fuzz.json");
    if (!setup || setup->worldInfo.size() > static_cast<size_t>(game::GameSetup::MAX_WORLDS)) std::abort();
    for (const auto& w : setup->worldInfo) {
        const auto& t = w.trackInfo;
        if (w.laneCount < 3 || w.laneCount > 6 || w.lanesToBlock.size() < 5) std::abort();
        if (t.trackDataList.empty() || t.trackDataList.size() > 4 || t.stageConfiguration.empty())
            std::abort();
        if (!(t.minDistance <= 5000 && t.distForDeletion <= 1000 &&
              t.relaxDeltaTimeMin <= t.relaxDeltaTimeMax))
            std::abort();
        for (const auto& s : t.stageConfiguration)
            if (s.ambientIdList.empty()) std::abort();
    }
    return 0;
}
