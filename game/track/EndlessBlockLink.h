#pragma once
// The connection frame at a block's entry (links[0]) or one of its exits, with the rules of which
// blocks may follow through it.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "game/track/EndlessTrackInternal.h"

namespace game {

class Mark;

class EndlessBlockLink : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EndlessBlockLink)
public:
    // Authored: templates that may not follow / that alone may follow (when not empty).
    std::vector<engine::PrefabPtr> blackList;
    std::vector<engine::PrefabPtr> whiteList;
    // First mark of the path that leaves through this exit.
    engine::Ref<Mark> firstBranchToken;
    // The branch that continues through this exit (set by the generator after a fork).
    std::weak_ptr<EndlessTrackInternal::BlocksBranch> branch;

    // Template ids of the lists, resolved by the generator when the copy is made.
    std::vector<int> whiteListIds;
    std::vector<int> blackListIds;

    void OnPopFromTrack() { branch.reset(); }
};

}  // namespace game
