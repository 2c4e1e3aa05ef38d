#pragma once
// Keeps the sound libraries' own error chatter off the console while the game opens its sound device.
// Without a device OpenAL Soft logs its failed attempts and ALSA prints a dozen "ALSA lib ..." lines of
// configuration errors; the game reports the outcome itself, in one warning. While a QuietAudioLibraries
// lives, ALSA's error handler is a silent one (put back when it goes); OpenAL Soft's log level is set to
// quiet for the process unless ALSOFT_LOGLEVEL is already set (the player can still ask for its log).
namespace engine::audio_detail {

class QuietAudioLibraries {
public:
    QuietAudioLibraries();
    ~QuietAudioLibraries();
    QuietAudioLibraries(const QuietAudioLibraries&) = delete;
    QuietAudioLibraries& operator=(const QuietAudioLibraries&) = delete;

private:
    void* alsa_ = nullptr;  // libasound, when present on the system
    using SetHandler = int (*)(void*);
    SetHandler setHandler_ = nullptr;
};

}  // namespace engine::audio_detail
