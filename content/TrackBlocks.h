#pragma once
// Track blocks are data (content/blocks/*.json): each file holds a world's ambients and their blocks
// (length, marks, draw weight, cache size, layers, exit rules and scenery). They are built into block
// prefabs, registered by name ("W1A_Start", "W1A_End", "W1A_Block1", ...).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/track/EndlessBlock.h"

namespace content {

struct SceneryDef {
    std::string kind;
    engine::Vec3 position;  // footprint centre, local to the block
    engine::Vec3 size{1, 1, 1};
    int layersMask = 0;
    uint32_t seed = 0;
};

struct ExitDef {
    std::vector<std::string> whiteList;
    std::vector<std::string> blackList;
};

struct BlockDef {
    std::string name;
    std::string file;
    int worldIndex = 0;
    float length = 50;
    float width = 17.5f;
    int marks = 2;
    game::EndlessBlock::Frequency frequency = game::EndlessBlock::Frequency::Medium;
    game::EndlessBlock::CacheSize cacheSize = game::EndlessBlock::CacheSize::Small;
    bool excludeFromRelax = false;
    std::vector<game::EndlessBlock::Layer> layers;
    std::vector<ExitDef> exits;
    std::vector<SceneryDef> scenery;
};

// Parses one block file (through game::DataReader). Each problem is logged with the file, the field
// path ("ambients[0].blocks[2].length"), what is wrong (for a number: its allowed range) and what is
// left out: a block with a problem, an ambient whose own fields are wrong, or the whole file when it is
// not valid JSON or its top level is wrong. Returns the good blocks.
std::vector<BlockDef> ParseBlockFile(std::string_view text, const std::string& fileName);
// Builds the block described by `def` on `root` (the prefab builder).
void BuildBlock(engine::GameObject& root, const BlockDef& def);
// Registers a prefab for the block.
void RegisterBlockPrefab(const BlockDef& def);
// Reads every block file of the content folder and registers the blocks; checks that the exit lists
// name known blocks. Returns the number of blocks registered.
int RegisterTrackBlocks();
int RegisterTrackBlocks(const std::string& directory);
// The blocks registered so far (by RegisterTrackBlocks).
const std::vector<BlockDef>& RegisteredBlocks();

}  // namespace content
