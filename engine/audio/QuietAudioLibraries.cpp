#include "engine/audio/QuietAudioLibraries.h"

#include <dlfcn.h>

#include <cstdlib>

namespace engine::audio_detail {
namespace {

// ALSA's handler signature: void (const char* file, int line, const char* function, int err,
// const char* fmt, ...).
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

QuietAudioLibraries::QuietAudioLibraries() {
    // Read by OpenAL Soft when it first initialises; 0 logs nothing.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads libasound itself; the library is loaded once per process, so the handler set
    // through this handle is the one its calls use. No libasound on the system: nothing to quiet.
    alsa_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa_) return;
    setHandler_ = reinterpret_cast<SetHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
    if (setHandler_) setHandler_(reinterpret_cast<void*>(&IgnoreAlsaError));
}

QuietAudioLibraries::~QuietAudioLibraries() {
    if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again
    if (alsa_) dlclose(alsa_);
}

}  // namespace engine::audio_detail
