/*
 * Gives a checkpoint zone its box in the level grid, which MileStoneManager uses to look up nearby
 * movers.
 */
#include "game/traffic/MileStone.h"

#include "engine/scene/GameObject.h"
#include "game/core/BoundsG.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/LevelObject.h"

namespace game {

LS_DEFINE_MESSAGES(MileStone, engine::Behaviour) {
    t.On(msg::OnInit, &MileStone::OnInit);
}

LevelObject* MileStone::Level() const {
    return GetComponent<LevelObject>();
}

void MileStone::OnInit() {
    LevelObject* lo = Level();
    if (!lo) return;
    const engine::Vec3 c = transform()->Position();
    // Radius 10 and margin 50 give a cube reaching 60 from the centre each way, for a cylinder
    // too.
    const float h = radius + searchMargin;
    lo->SetBounds(Korvex::BoundsG(c - engine::Vec3(h, h, h), c + engine::Vec3(h, h, h)));
}

}  // namespace game
