#pragma once
// What the track asks of the sound manager (game/audio/SoundsMan, above the track): the world's race
// music as a world is made, and a fresh look at the music after a resume. The sound manager implements
// it; with none in the scene the calls go nowhere.
#include <string>

namespace game {

class SoundHub {
public:
    // The live sound manager, or null.
    static SoundHub* Find();
    // The race music of the world being made: a registered clip's name; empty means the world has none.
    virtual void SetInGameMusic(const std::string& clipName) = 0;
    // The player's own music may have started or stopped while the game was away.
    virtual void UpdateDeviceMusicPlaying() = 0;

protected:
    ~SoundHub() = default;
};

}  // namespace game
