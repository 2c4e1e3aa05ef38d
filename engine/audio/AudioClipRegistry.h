#pragma once
// Clips by name, filled by the content at start-up. A clip may be registered ready, or as a pending
// result (made on a worker thread); Get waits for a pending result the first time it is asked for.
// A pending clip (AudioClip::CreatePending) is registered with Add like any other: Get hands it out
// at once, and it plays once it is filled.
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClipRegistry {
public:
    static void Add(AudioClipPtr clip);  // under clip->Name()
    static void Add(std::string_view name, AudioClipPtr clip);
    static void AddPending(std::string_view name, std::shared_future<AudioClipPtr> clip);
    // A pending clip that is made only when it is first asked for: the first Get or Find calls
    // `make` (once, on the asking thread, which should hand the work on rather than do it).
    static void AddOnDemand(AudioClipPtr clip, std::function<void()> make);
    // The clip, or null (with a warning naming it) when unknown.
    static AudioClipPtr Get(std::string_view name);
    // The clip or null, without a warning.
    static AudioClipPtr Find(std::string_view name);
    static bool Has(std::string_view name);
    // True when the clip is known and already made (Get would not wait, and the clip has its samples).
    static bool IsReady(std::string_view name);
    static std::vector<std::string> Names();
    static int Count();
    // Waits for every pending result (not for pending clips, which may never be filled).
    static void WaitAll();
    static void Clear();
};

}  // namespace engine
