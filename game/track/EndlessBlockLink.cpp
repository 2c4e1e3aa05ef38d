/*
 * Drops the exit's branch reference when its block leaves the road.
 */
#include "game/track/EndlessBlockLink.h"
#include "game/core/messages/TrackMessages.h"

namespace game {

LS_DEFINE_MESSAGES(EndlessBlockLink, engine::Behaviour) {
    t.On(msg::OnPopFromTrack, &EndlessBlockLink::OnPopFromTrack);
}

}  // namespace game
