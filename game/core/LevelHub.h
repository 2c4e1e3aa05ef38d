#pragma once
// The level root (game/track/LevelRoot) as the clocks below the track see it: the object whose
// hierarchy holds the whole level and hears the game-wide broadcasts ("OnPause", "OnResume"). The level
// root implements it; with no level in the scene there is none and the broadcasts go nowhere.
namespace engine {
class GameObject;
}

namespace game {

class LevelHub {
public:
    // The live level root, or null.
    static LevelHub* Find();
    virtual engine::GameObject* LevelRootObject() const = 0;

protected:
    ~LevelHub() = default;
};

}  // namespace game
