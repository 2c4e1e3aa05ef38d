/*
 * Keeps the enabled listeners in the order they were enabled, so the front one is heard and the
 * next takes over when it leaves.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<AudioListener*>& ActiveListeners() {
    static std::vector<AudioListener*> v;
    return v;
}
void Remove(AudioListener* l) {
    auto& v = ActiveListeners();
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
}  // namespace

AudioListener* AudioListener::Active() {
    return ActiveListeners().empty() ? nullptr : ActiveListeners().front();
}

AudioListener::~AudioListener() {
    Remove(this);
}

void AudioListener::OnEnable() {
    // Keeps a listener in the list once; re-enabling moves it to the back.
    Remove(this);
    ActiveListeners().push_back(this);
}
void AudioListener::OnDisable() {
    Remove(this);
}
void AudioListener::OnDestroy() {
    Remove(this);
}

}  // namespace engine
