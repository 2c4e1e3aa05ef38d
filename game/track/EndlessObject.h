#pragma once
// A piece of a block's dressing that belongs to some of its layers: shown while one of them is active.
#include "engine/scene/Component.h"

namespace game {

class EndlessObject : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EndlessObject)
public:
    // Bit k set: shown while layer k of the block is active.
    int layersMask = 0;

    bool Shown() const { return shown_; }
    void OnMove();

private:
    bool shown_ = true;
};

}  // namespace game
