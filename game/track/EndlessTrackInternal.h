#pragma once
// The generator's run-time chain: the placed blocks of each branch of road, and the branches still
// being extended.
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Korvex {
class TrackBranch;
}

namespace game {

class EndlessBlock;
class EndlessObject;

struct EndlessTrackInternal {
    struct BlockNode {
        engine::Ref<engine::GameObject> block;
        BlockNode* prev = nullptr;
        std::shared_ptr<BlockNode> next;
        engine::Transform* transform = nullptr;
        EndlessBlock* component = nullptr;
        std::vector<EndlessObject*> objects;
    };

    struct BlocksBranch {
        std::shared_ptr<BlockNode> head;
        BlockNode* tail = nullptr;
        BlocksBranch* prev = nullptr;  // the branch this one forks from
        std::vector<std::shared_ptr<BlocksBranch>> links;
        std::shared_ptr<Korvex::TrackBranch> trackBranch;
        bool Empty() const { return !head; }
    };

    struct OpenBranch {
        std::shared_ptr<BlocksBranch> branch;
        EndlessBlock* lastBlock = nullptr;
        int lastBlockLinkIndex = 0;
    };
};

}  // namespace game
