#include "game/track/EndlessBlockLink.h"

namespace game {

LS_DEFINE_MESSAGES(EndlessBlockLink, engine::Behaviour) {
    t.On("OnPopFromTrack", &EndlessBlockLink::OnPopFromTrack);
}

}  // namespace game
