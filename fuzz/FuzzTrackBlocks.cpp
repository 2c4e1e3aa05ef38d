// Feeds arbitrary bytes to the track block loader. Whatever the input, parsing ends and every block
// it keeps is within the ranges the block builder relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/TrackBlocks.h"
#include "engine/core/Log.h"
#include "game/track/GameSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const content::BlockDef& b : content::ParseBlockFile(text, "fuzz.json")) {
        if (b.name.empty() || b.exits.size() != 1) std::abort();
        if (!(b.length >= 1 && b.length <= 1000 && b.width >= 1 && b.width <= 200)) std::abort();
        if (b.marks < 1 || b.marks > 100 || b.layers.size() > 32 || b.scenery.size() > 4000) std::abort();
        if (b.worldIndex < 0 || b.worldIndex >= game::GameSetup::MAX_WORLDS) std::abort();
        for (const auto& l : b.layers)
            if (l.diffMin > l.diffMax) std::abort();
    }
    return 0;
}
