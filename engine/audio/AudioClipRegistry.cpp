/*
 * Maps names to clips behind one mutex, where an entry holds a clip, a future that will yield one,
 * or a clip with a callback that starts its making. Find resolves all three, and Get and WaitAll
 * go through it. The mutex is not recursive, so callbacks and waits run with it released, and Find
 * looks the entry up again after a wait.
 */
#include "engine/audio/AudioClipRegistry.h"

#include <chrono>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Entry {
    AudioClipPtr clip;
    std::shared_future<AudioClipPtr> pending;
    std::function<void()> make;  // an on-demand clip not asked for yet
};
struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
};
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

void AudioClipRegistry::Add(AudioClipPtr clip) {
    if (!clip) return;
    Add(clip->Name(), clip);
}

void AudioClipRegistry::Add(std::string_view name, AudioClipPtr clip) {
    std::lock_guard lock(Reg().mutex);
    // Assigning a whole Entry replaces whatever had this name, including a future or a callback
    // that was not used yet.
    Reg().entries[std::string(name)] = Entry{std::move(clip), {}, {}};
}

void AudioClipRegistry::AddPending(std::string_view name, std::shared_future<AudioClipPtr> clip) {
    std::lock_guard lock(Reg().mutex);
    Reg().entries[std::string(name)] = Entry{nullptr, std::move(clip), {}};
}

void AudioClipRegistry::AddOnDemand(AudioClipPtr clip, std::function<void()> make) {
    if (!clip) return;
    std::lock_guard lock(Reg().mutex);
    Reg().entries[clip->Name()] = Entry{clip, {}, std::move(make)};
}

AudioClipPtr AudioClipRegistry::Find(std::string_view name) {
    std::shared_future<AudioClipPtr> wait;
    std::function<void()> make;
    AudioClipPtr found;
    {
        std::lock_guard lock(Reg().mutex);
        auto it = Reg().entries.find(name);
        if (it == Reg().entries.end()) return nullptr;
        // Taken out under the lock, so that of several threads asking at once a single one runs
        // it. The explicit null is needed because a moved-from std::function may still hold a
        // target.
        make = std::move(it->second.make);
        it->second.make = nullptr;
        found = it->second.clip;
        if (!found && it->second.pending.valid()) wait = it->second.pending;
    }
    if (make) make();  // outside the lock: it may register or queue work
    if (!wait.valid()) return found;
    AudioClipPtr c = wait.get();  // outside the lock: the worker may be registering too
    std::lock_guard lock(Reg().mutex);
    auto it = Reg().entries.find(name);
    // The entry may have been cleared or given a clip during the wait: a cleared name is not added
    // again and a newer clip stays, while this call still returns the clip it waited for.
    if (it != Reg().entries.end() && !it->second.clip) {
        it->second.clip = c;
        it->second.pending = {};
    }
    return c;
}

AudioClipPtr AudioClipRegistry::Get(std::string_view name) {
    AudioClipPtr c = Find(name);
    if (!c) Log::Warningf("Audio clip '", name, "' is unknown: nothing will play");
    return c;
}

bool AudioClipRegistry::Has(std::string_view name) {
    std::lock_guard lock(Reg().mutex);
    return Reg().entries.count(name) > 0;
}

bool AudioClipRegistry::IsReady(std::string_view name) {
    std::lock_guard lock(Reg().mutex);
    auto it = Reg().entries.find(name);
    if (it == Reg().entries.end()) return false;
    if (it->second.clip) return it->second.clip->IsReady();
    // A zero timeout only polls the future, so the lock is not held for a wait.
    return it->second.pending.valid() &&
           it->second.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::vector<std::string> AudioClipRegistry::Names() {
    std::lock_guard lock(Reg().mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : Reg().entries) out.push_back(k);
    return out;
}

int AudioClipRegistry::Count() {
    std::lock_guard lock(Reg().mutex);
    return static_cast<int>(Reg().entries.size());
}

void AudioClipRegistry::WaitAll() {
    // Walks a copy of the names, since Find locks the mutex itself. Going through Find also runs
    // the callback of each on-demand clip not asked for yet.
    for (const std::string& n : Names()) Find(n);
}

void AudioClipRegistry::Clear() {
    WaitAll();
    std::lock_guard lock(Reg().mutex);
    Reg().entries.clear();
}

}  // namespace engine
