#pragma once
// The endless road: keeps deactivated copies of every block of the world, draws the next block by a
// weighted least-recently-used draw filtered by ambient, difficulty and the previous exit's rules,
// snaps it onto the previous exit, strings its marks into the running branches and hands blocks the
// player has left behind back to the cache. Ambient changes close the old ambient with its end block
// and open the new one with its start block; relax phases lay about 100 m in relax dressing.
#include <cstdint>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/Singleton.h"
#include "game/track/EndlessTrackInternal.h"
#include "game/track/TrackTypes.h"

namespace game {

class EndlessBlock;
class EndlessPlayer;

class EndlessTrack : public Singleton<EndlessTrack> {
    LS_DECLARE_MESSAGES(EndlessTrack)
public:
    using TrackData = EndlessTrackData;
    using BlockNode = EndlessTrackInternal::BlockNode;
    using BlocksBranch = EndlessTrackInternal::BlocksBranch;
    using OpenBranch = EndlessTrackInternal::OpenBranch;

    struct BlockData {
        TrackID ambient = TrackID::WORLD1_A;
        int lightmapserializedObjectffset = 0;
    };
    struct MinMaxIndexes {
        int minIndex = 0;
        int maxIndex = -1;
    };

    static std::mt19937& rng();

    // Settings (taken from the current world at creation unless a block list was authored).
    std::vector<TrackData> worldBlockList;
    int worldBlockID = 0;
    int randomSetSize = 5;
    engine::Ref<EndlessPlayer> controller;
    float minDistance = 25;
    float distForDeletion = 10;
    float relaxDeltaTimeMin = 35;
    float relaxDeltaTimeMax = 45;
    float noRelaxAfterMeters = 2000;
    std::vector<StageConfiguration> stageConfiguration;

    // Templates, ambient by ambient (blockPrefabs[i] makes the copies of blocks[i]; blocks[i] reads the
    // template's authored values from its first copy).
    std::vector<engine::PrefabPtr> blockPrefabs;
    std::vector<engine::Ref<EndlessBlock>> blocks;
    std::vector<BlockData> blocksData;
    bool gameStarted = false;
    engine::Ref<engine::GameObject> firstblock;
    engine::Ref<engine::GameObject> lastblock;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> blocksCache;
    std::vector<engine::Ref<engine::GameObject>> firstAmbientBlocksCache, lastAmbientBlocksCache;
    std::vector<BlockData> firstAmbientBlocksData, lastAmbientBlocksData;
    std::vector<std::shared_ptr<BlocksBranch>> branches;
    bool ambientJustChanged = false;
    bool spawnFirstAmbientBlock = false;
    std::vector<MinMaxIndexes> ambientsBlockListIndexes;
    std::vector<OpenBranch> openBranches;
    std::list<int> blockIdsLRU;
    double nextRelaxTime = -1;
    float relaxRailsLength = -1;

    // Figures for the run report.
    struct Stats {
        int64_t blocksPushed = 0;
        int64_t blocksPopped = 0;
        int64_t blockCopies = 0;
        int64_t ambientChanges = 0;
        int64_t relaxPhases = 0;
        int64_t drawFallbacks = 0;
        int64_t forks = 0;
    } stats;

    std::shared_ptr<BlocksBranch> FirstBranch() const { return branches.empty() ? nullptr : branches[0]; }

    void PushBlock(int openBranchIndex, int nextLinkIndex);
    virtual std::vector<std::shared_ptr<Korvex::TrackBranch>> PlaceBlock(OpenBranch& ob,
                                                                         Korvex::TrackBranch& activeBranch,
                                                                         engine::GameObject* prevBlock,
                                                                         engine::GameObject* newBlock,
                                                                         int nextLinkIndex);
    std::vector<std::shared_ptr<Korvex::TrackBranch>> PlaceBlock(OpenBranch& ob,
                                                                 Korvex::TrackBranch& activeBranch,
                                                                 engine::GameObject* prevBlock,
                                                                 engine::GameObject* newBlock) {
        return PlaceBlock(ob, activeBranch, prevBlock, newBlock, 0);
    }
    virtual int GetRandomBlockId(int openBranchIndex, int nextLinkIndex);
    bool PopBlock(const std::shared_ptr<BlocksBranch>& branch);
    void ClearUnlinkedBranches();
    int FindOpenBranchIndex(const BlocksBranch* branch) const;
    engine::GameObject* GetFreeBlock(int id, bool updateFirstAmbientBlock);
    engine::GameObject* GetAmbientFirstBlock(int id, bool startGame);
    engine::GameObject* GetAmbientLastBlock();
    void ChangeAmbient(TrackID next);
    void SetupAmbientIndex();
    static int AmbientIndexOf(TrackID t);
    void DestroyAllFromScene();

    // Messages.
    void OnStartGame();
    void OnGameover();
    void OnChangeAmbient(TrackID next) { ChangeAmbient(next); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Copies made at creation (block and ambient caches).
    int64_t WarmCopies() const { return warmCopies_; }
    bool InRelax() const { return relaxRailsLength > 0; }
    // Track position where the road laid so far ends (the furthest open branch).
    float RoadEnd() const;

private:
    void CopyWorldSettings();
    void BuildTables();
    engine::GameObject* CreateInstanceForCache(const engine::PrefabPtr& prefab, const BlockData& data,
                                               int id);
    void ResolveLinkIds(engine::GameObject& copy);
    int TemplateIdOf(const engine::PrefabPtr& prefab) const;
    void Shuffle();
    bool IsCandidate(int id, bool relax, int d, const class EndlessBlockLink* link, int strictness) const;
    void Activate(engine::GameObject* go);
    void Release(engine::GameObject* go);
    const MinMaxIndexes& CurrentRange() const;
    engine::PrefabPtr AmbientStartPrefab(int ambient) const;
    engine::PrefabPtr AmbientEndPrefab(int ambient) const;

    // Chain nodes of blocks that left the road, ready for the next blocks laid (a long drive lays a
    // block every second or so: recycling keeps the heap out of it).
    std::shared_ptr<BlockNode> NewNode(engine::GameObject* go);
    void RecycleNode(std::shared_ptr<BlockNode>&& node);
    void ReclaimHeldNodes();
    void WarmNodePool();
    std::vector<std::shared_ptr<BlockNode>> nodePool_;
    // Nodes of blocks that left while someone else still held them (the follower's block, and the
    // blocks after it through its `next`): they go back to the pool once only this list holds them.
    std::vector<std::shared_ptr<BlockNode>> heldNodes_;
    size_t nodeObjectsCapacity_ = 0;  // the most objects a laid block had so far
    std::vector<std::list<int>::iterator> slots_;
    int64_t warmCopies_ = 0;
    bool built_ = false;
    bool warnedNoBlocks_ = false;
};

}  // namespace game
