/*
 * Lays an endless road from cached block copies and takes it up again behind the car. BuildTables
 * turns the block sets into template ids, a weighted draw list and warm caches; OnStartGame opens
 * the first branch and lays two blocks; Update then pops, pushes and starts relax phases. A push
 * draws an id in GetRandomBlockId, takes a copy in GetFreeBlock and joins it to the previous exit
 * in PlaceBlock, while PopBlock hands the copy back through Release. The `used` flag on each copy
 * tells whether it may be handed out, and openBranches lists the ends where road can still grow.
 */
#include "game/track/EndlessTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "game/core/GameSettings.h"
#include "game/core/Matrix4x4G.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"
#include "game/track/TrackController.h"
#include "game/track/TrackWorld.h"

namespace game {

using Korvex::Matrix4x4G;
using Korvex::QuaternionG;
using Korvex::Vector3G;

namespace {
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

const char* TrackIDName(int t) {
    static const char* names[] = {"WORLD1_A", "WORLD1_B", "WORLD1_C", "WORLD1_D", "WORLD2_A", "WORLD2_B",
                                  "WORLD2_C", "WORLD2_D", "WORLD3_A", "WORLD3_B", "WORLD3_C", "WORLD3_D"};
    return t >= 0 && t < 12 ? names[t] : "UNKNOWN";
}

// Gives one null result both for an object that is no longer alive and for one without the
// component, so callers such as Release need a single test.
EndlessBlock* BlockOf(engine::GameObject* go) {
    return engine::Alive(go) ? go->GetComponent<EndlessBlock>() : nullptr;
}
}  // namespace

LS_DEFINE_MESSAGES(EndlessTrack, Singleton<EndlessTrack>) {
    t.On(msg::OnStartGame, &EndlessTrack::OnStartGame);
    t.On(msg::OnGameover, &EndlessTrack::OnGameover);
    t.On(msg::ChangeAmbient, &EndlessTrack::OnChangeAmbient);
}

// The random first seed lasts until Awake reseeds the generator; the one static generator is
// shared by all callers.
std::mt19937& EndlessTrack::rng() {
    static std::mt19937 r(std::random_device{}());
    return r;
}

int EndlessTrack::AmbientIndexOf(TrackID id) {
    int t = static_cast<int>(id);
    // Folds ids 0 to 23 onto 0 to 3, the ambient's place within its world: 9 gives 1, 6 gives 2,
    // and 23 becomes 11 and then 3. A negative id passes through and is caught by the range test
    // in SetupAmbientIndex.
    if (t > 11) t -= 12;
    if (t >= 8)
        t -= 8;
    else if (t >= 4)
        t -= 4;
    return t;
}

void EndlessTrack::SetupAmbientIndex() {
    worldBlockID = AmbientIndexOf(static_cast<TrackID>(worldBlockID));
    // A folded index can still lie beyond a world with fewer block sets, so it is checked against
    // the list. An empty list also ends at 0, without a warning.
    if (worldBlockID < 0 || worldBlockID >= static_cast<int>(worldBlockList.size())) {
        if (!worldBlockList.empty())
            engine::Log::Warningf("EndlessTrack: ambient #", worldBlockID,
                                  " has no block set in this world (it has ", worldBlockList.size(),
                                  "); the first ambient is used");
        worldBlockID = 0;
    }
}

void EndlessTrack::CopyWorldSettings() {
    const WorldTrackSettings* s = CurrentWorldTrackSettings();
    if (!s) return;
    worldBlockList = s->trackDataList;
    worldBlockID = static_cast<int>(s->worldBlockID);
    randomSetSize = s->randomSetSize;
    // The player's near draw distance lays less road ahead, never less than the traffic needs.
    minDistance = GameSettings::Current().LayAhead(s->minDistance);
    distForDeletion = s->distForDeletion;
    relaxDeltaTimeMin = s->relaxDeltaTimeMin;
    relaxDeltaTimeMax = s->relaxDeltaTimeMax;
    noRelaxAfterMeters = s->noRelaxAfterMeters;
    stageConfiguration = s->stageConfiguration;
    // Only the first slot of the first ambient gets the default block, which gives the fallback
    // ambient 0 something to lay.
    if (!worldBlockList.empty() && (worldBlockList[0].blocks.empty() || !worldBlockList[0].blocks[0])) {
        if (engine::PrefabPtr def = DefaultEndlessBlock()) {
            if (worldBlockList[0].blocks.empty())
                worldBlockList[0].blocks.push_back(def);
            else
                worldBlockList[0].blocks[0] = def;
        }
    }
}

void EndlessTrack::Awake() {
    // A generator authored with its own block sets (tools, tests) keeps them; otherwise the current
    // world's settings apply.
    if (worldBlockList.empty()) CopyWorldSettings();
    SetupAmbientIndex();
    if (!GetComponent<TrackController>()) gameObject()->AddComponent<TrackController>();
    // The follower may be absent: difficulty and track position then count as 0, and OnStartGame
    // looks for it again.
    if (!controller)
        if (engine::GameObject* p = engine::GameObject::FindWithTag("Player"))
            controller = p->GetComponent<EndlessPlayer>();
    // The draw list's shuffle follows the run's seed, so that a seeded headless run repeats.
    rng().seed(static_cast<std::mt19937::result_type>(engine::Random::Generator()()));
    // Needs the block lists and the seed from above, since building the tables ends in a shuffle
    // of the draw list.
    BuildTables();
    InstallWorldSky();
}

void EndlessTrack::BuildTables() {
    // The tables are appended to, so a second pass would double the ids and the ambient ranges.
    if (built_) return;
    built_ = true;
    for (size_t a = 0; a < worldBlockList.size(); ++a) {
        const TrackData& td = worldBlockList[a];
        // An ambient owns the closed id range minIndex..maxIndex. Three usable blocks after five
        // earlier ones give 5..7; an ambient without usable blocks gives 5..4, which the loops
        // below skip and IsCandidate rejects.
        MinMaxIndexes mm;
        mm.minIndex = static_cast<int>(blockPrefabs.size());
        firstAmbientBlocksCache.emplace_back();
        lastAmbientBlocksCache.emplace_back();
        firstAmbientBlocksData.push_back({td.trackStartID, 0});
        lastAmbientBlocksData.push_back({td.trackStartID, 0});
        for (const auto& p : td.blocks) {
            if (!p) {
                engine::Log::Warningf("EndlessTrack: ambient ",
                                      TrackIDName(static_cast<int>(td.trackStartID)),
                                      " has an empty block slot; it is skipped");
                // Skipped slots get no id, so a template id is a position in blockPrefabs and not
                // in the ambient's own list.
                continue;
            }
            blockPrefabs.push_back(p);
            blocksData.push_back({td.trackStartID, 0});
        }
        mm.maxIndex = static_cast<int>(blockPrefabs.size()) - 1;
        ambientsBlockListIndexes.push_back(mm);
    }
    blocks.assign(blockPrefabs.size(), nullptr);
    blocksCache.assign(blockPrefabs.size(), {});
    std::vector<int> entries(blockPrefabs.size(), 0), counts(blockPrefabs.size(), 0);
    std::vector<float> lengths(blockPrefabs.size(), 0.0f);
    // A weight or cache size outside its range takes the previous template's count (0 for the first).
    int prevEntries = 0, prevCount = 0;
    for (size_t i = 0; i < blockPrefabs.size(); ++i) {
        int id = static_cast<int>(i);
        engine::GameObject* first = CreateInstanceForCache(blockPrefabs[i], blocksData[i], id);
        EndlessBlock* eb = BlockOf(first);
        // A template without a usable copy keeps its id but leaves a null in `blocks` and has no
        // entries in the draw, so the other ids do not shift.
        if (!first) continue;
        blocksCache[i].emplace_back(first);
        blocks[i] = eb;
        int freq = static_cast<int>(eb->frequency);
        if (freq >= 0 && freq <= 4) {
            // The weights run 1, 3, 5, 7, 9 from Lowest to Highest; the id is put into the draw
            // list that many times.
            entries[i] = 2 * freq + 1;
        } else {
            entries[i] = prevEntries;
            engine::Log::Warningf("EndlessTrack: block '", blockPrefabs[i]->Name(), "' has frequency ", freq,
                                  " (expected 0..4); it gets the previous block's ", prevEntries,
                                  " entries in the draw");
        }
        prevEntries = entries[i];
        for (int k = 0; k < entries[i]; ++k) blockIdsLRU.push_back(id);
        int cs = static_cast<int>(eb->cacheSize);
        if (cs >= 0 && cs <= 2) {
            counts[i] = cs + 1;
        } else {
            counts[i] = prevCount;
            engine::Log::Warningf("EndlessTrack: block '", blockPrefabs[i]->Name(), "' has cache size ", cs,
                                  " (expected 0..2); it gets the previous block's ", prevCount, " copies");
        }
        prevCount = counts[i];
        // Measured on the first copy while it is still in the cache; PathLength detaches the marks
        // again, so the copy can be strung normally later.
        lengths[i] = eb->PathLength();
    }
    // Warm the caches for the worst the draw can ask: a template cannot be on the road more often
    // than it has entries in the draw list, nor more often than blocks fit between the deletion
    // distance behind the car and the look-ahead before it. So no copy is made during a run.
    for (const MinMaxIndexes& mm : ambientsBlockListIndexes) {
        float shortest = 1e30f, longest = 0;
        for (int i = mm.minIndex; i <= mm.maxIndex; ++i)
            if (blocks[static_cast<size_t>(i)] && lengths[static_cast<size_t>(i)] > 0) {
                shortest = std::min(shortest, lengths[static_cast<size_t>(i)]);
                longest = std::max(longest, lengths[static_cast<size_t>(i)]);
            }
        if (longest <= 0) continue;
        // The most blocks that fit in the kept stretch, counted with the shortest block, plus one.
        // With 200 ahead, 50 behind, a longest block of 100 and a shortest of 50 this is 350 / 50
        // = 7, plus 1 = 8. The test above guarantees that `shortest` holds a real length.
        int window = static_cast<int>(std::ceil((minDistance + distForDeletion + longest) / shortest)) + 1;
        // A chosen entry goes to the back of the draw list and comes within reach of the draw again
        // after the other entries have had their turn (fewer in relax, where some blocks sit out).
        int listed = 0;
        for (int i = mm.minIndex; i <= mm.maxIndex; ++i)
            if (blocks[static_cast<size_t>(i)] && !blocks[static_cast<size_t>(i)]->excludeFromRelax)
                listed += entries[static_cast<size_t>(i)];
        // How many draws pass before an entry can come up again: 20 listed entries and a draw set
        // of 5 give 16. The next line divides rounding up, so a window of 8 needs one turn. The
        // lower bound of 1 keeps the division valid when the list is shorter than the draw set.
        int perTurn = std::max(1, listed - std::max(1, randomSetSize) + 1);
        int turns = (window + perTurn - 1) / perTurn;
        for (int i = mm.minIndex; i <= mm.maxIndex; ++i) {
            size_t u = static_cast<size_t>(i);
            if (!blocks[u]) continue;
            // The authored cache size is a minimum. With the window of 8 and one turn, a template
            // with 3 entries gets 3 copies, or more if its cache size asks for it; one with 9
            // entries stops at 8.
            int want = std::max(counts[u], std::min(window, entries[u] * turns));
            while (static_cast<int>(blocksCache[u].size()) < want) {
                engine::GameObject* c = CreateInstanceForCache(blockPrefabs[u], blocksData[u], i);
                if (!c) break;
                blocksCache[u].emplace_back(c);
            }
        }
    }
    Shuffle();
    // End and start blocks get one copy per ambient, kept apart from the ordinary caches. Their id
    // is -1 when the prefab is not among the ordinary templates.
    for (size_t a = 0; a < worldBlockList.size(); ++a) {
        if (const auto& e = worldBlockList[a].endBlock)
            lastAmbientBlocksCache[a] = CreateInstanceForCache(e, lastAmbientBlocksData[a], TemplateIdOf(e));
        if (const auto& s = worldBlockList[a].startBlock)
            firstAmbientBlocksCache[a] =
                CreateInstanceForCache(s, firstAmbientBlocksData[a], TemplateIdOf(s));
    }
    // Marks how many copies existed when warming ended, before any run could add to
    // stats.blockCopies.
    warmCopies_ = stats.blockCopies;
    // A draw collects at most randomSetSize slots, so the list need not grow while a race runs.
    slots_.reserve(static_cast<size_t>(std::max(1, randomSetSize)));
}

// Matches by pointer or by name, and the first match wins. The result -1 equals no drawn id, so an
// unresolved entry in an exit's list matches nothing.
int EndlessTrack::TemplateIdOf(const engine::PrefabPtr& prefab) const {
    for (size_t i = 0; i < blockPrefabs.size(); ++i)
        if (blockPrefabs[i] == prefab || (prefab && blockPrefabs[i]->Name() == prefab->Name()))
            return static_cast<int>(i);
    return -1;
}

// The ids are stored on the links of this very copy, so each new copy needs the call. The copy
// must have an EndlessBlock, which CreateInstanceForCache checks first.
void EndlessTrack::ResolveLinkIds(engine::GameObject& copy) {
    EndlessBlock* eb = copy.GetComponent<EndlessBlock>();
    for (const auto& lr : eb->links) {
        EndlessBlockLink* link = lr.get();
        if (!link) continue;
        link->whiteListIds.clear();
        link->blackListIds.clear();
        for (const auto& p : link->whiteList) link->whiteListIds.push_back(TemplateIdOf(p));
        for (const auto& p : link->blackList) link->blackListIds.push_back(TemplateIdOf(p));
    }
}

engine::GameObject* EndlessTrack::CreateInstanceForCache(const engine::PrefabPtr& prefab,
                                                         const BlockData& data, int id) {
    (void)data;  // no renderer of this game uses baked light maps, so there is no index to offset
    if (!prefab || !prefab->Valid()) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab);
    EndlessBlock* eb = go->GetComponent<EndlessBlock>();
    // The component is required because everything after this point, from the draw to the release,
    // works through it; an instance without it is destroyed at once instead of staying in the
    // scene.
    if (!eb) {
        engine::Log::Errorf("EndlessTrack: block prefab '", prefab->Name(),
                            "' has no EndlessBlock; it is not used");
        engine::Object::Destroy(go);
        return nullptr;
    }
    eb->used = false;
    eb->toDelete = false;
    eb->id = id;
    ResolveLinkIds(*go);
    // A cached copy waits inactive and unused; Activate changes both together.
    go->SetActive(false);
    ++stats.blockCopies;
    return go;
}

void EndlessTrack::Shuffle() {
    std::vector<std::pair<uint8_t, int>> keyed;
    keyed.reserve(blockIdsLRU.size());
    std::uniform_int_distribution<int> byte(0, 255);
    // Every entry gets a random byte as its sort key. Equal keys are common with 256 values, and
    // the stable sort leaves such entries in their former order, so the result depends on the seed
    // and the list alone.
    for (int id : blockIdsLRU) keyed.emplace_back(static_cast<uint8_t>(byte(rng())), id);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    blockIdsLRU.clear();
    for (const auto& k : keyed) blockIdsLRU.push_back(k.second);
}

const EndlessTrack::MinMaxIndexes& EndlessTrack::CurrentRange() const {
    // The range 0..-1 contains no id, so an ambient without tables rejects every template until
    // the last easing step ignores the ambient.
    static const MinMaxIndexes none{0, -1};
    if (worldBlockID < 0 || worldBlockID >= static_cast<int>(ambientsBlockListIndexes.size())) return none;
    return ambientsBlockListIndexes[static_cast<size_t>(worldBlockID)];
}

engine::PrefabPtr EndlessTrack::AmbientStartPrefab(int a) const {
    return a >= 0 && a < static_cast<int>(worldBlockList.size())
               ? worldBlockList[static_cast<size_t>(a)].startBlock
               : nullptr;
}
engine::PrefabPtr EndlessTrack::AmbientEndPrefab(int a) const {
    return a >= 0 && a < static_cast<int>(worldBlockList.size())
               ? worldBlockList[static_cast<size_t>(a)].endBlock
               : nullptr;
}

// Strictness 0 applies all filters, 1 drops difficulty and relax, 2 also drops the exit's lists,
// and 3 also drops the ambient. A template without a usable copy is refused at every level.
bool EndlessTrack::IsCandidate(int id, bool relax, int d, const EndlessBlockLink* link,
                               int strictness) const {
    const EndlessBlock* eb = blocks[static_cast<size_t>(id)].get();
    if (!eb) return false;
    if (strictness < 3) {
        const MinMaxIndexes& r = CurrentRange();
        if (id < r.minIndex || id > r.maxIndex) return false;
    }
    if (strictness < 1) {
        if (relax) {
            if (eb->excludeFromRelax) return false;
        } else if (!eb->HasNormalLayerFor(d)) {
            return false;
        }
    }
    if (strictness < 2 && link) {
        // A white list that is not empty decides alone; the black list is then not consulted.
        if (!link->whiteList.empty())
            return std::find(link->whiteListIds.begin(), link->whiteListIds.end(), id) !=
                   link->whiteListIds.end();
        return std::find(link->blackListIds.begin(), link->blackListIds.end(), id) ==
               link->blackListIds.end();
    }
    return true;
}

int EndlessTrack::GetRandomBlockId(int openBranchIndex, int nextLinkIndex) {
    int d = controller ? controller->GetDifficultyValue() : 0;
    bool relax = relaxRailsLength > 0;
    const EndlessBlockLink* link = nullptr;
    // The exit's rules come from the last block laid on this branch. A new branch has no last
    // block, or the forking block, whose exit number is passed in.
    if (openBranchIndex >= 0 && openBranchIndex < static_cast<int>(openBranches.size()))
        if (EndlessBlock* last = openBranches[static_cast<size_t>(openBranchIndex)].lastBlock)
            link = last->Exit(nextLinkIndex);
    size_t setSize = static_cast<size_t>(std::max(1, randomSetSize));
    // The road never stops: when nothing passes every filter, the filters are eased one by one
    // (difficulty and relax, then the exit's rules, then the ambient).
    for (int strictness = 0; strictness <= 3; ++strictness) {
        slots_.clear();
        // The list is read from the front, where the entries that have waited longest stand, and
        // the search stops once the draw set is full. The random choice is then made among these
        // few, which keeps a block just laid from returning at once.
        for (auto it = blockIdsLRU.begin(); it != blockIdsLRU.end(); ++it) {
            if (!IsCandidate(*it, relax, d, link, strictness)) continue;
            slots_.push_back(it);
            if (slots_.size() == setSize) break;
        }
        if (slots_.empty()) continue;
        // A draw made while an ambient's end or start block is due is not placed: no need to tell.
        bool placed = !ambientJustChanged && !(spawnFirstAmbientBlock && firstblock);
        if (strictness > 0 && placed) {
            if (stats.drawFallbacks++ < 5)
                engine::Log::Warningf("EndlessTrack: no block of ambient #", worldBlockID,
                                      " fits difficulty ", d, relax ? " in relax" : "",
                                      link ? " and the previous exit's rules" : "",
                                      "; the draw eases its filters");
        }
        break;
    }
    // Even without any filter nothing was usable. GetFreeBlock turns -1 into null unless an
    // ambient's end or start block is due.
    if (slots_.empty()) return -1;
    // The number is drawn over the full set size, and one beyond the candidates falls back to the
    // longest waiting entry: with a set of 5 and 3 candidates, 3 and 4 both take slot 0.
    size_t start = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(setSize)));
    auto chosen = start < slots_.size() ? slots_[start] : slots_[0];
    int id = *chosen;
    // Moves the chosen entry to the back without copying or allocating. The other entries of the
    // same template keep their places, so a heavy template can come up again soon.
    blockIdsLRU.splice(blockIdsLRU.end(), blockIdsLRU, chosen);
    return id;
}

void EndlessTrack::Activate(engine::GameObject* go) {
    if (EndlessBlock* eb = BlockOf(go)) eb->used = true;
    if (engine::Alive(go)) go->SetActive(true);
}

void EndlessTrack::Release(engine::GameObject* go) {
    EndlessBlock* eb = BlockOf(go);
    if (!eb) return;
    eb->used = false;
    // The broadcast has to come before the object is switched off, since it is sent only while the
    // block is active. It makes the exits forget their branches, so a reused copy does not lead
    // the follower into an old one.
    if (go->ActiveInHierarchy()) go->BroadcastMessage(msg::OnPopFromTrack, {}, kOptional);
    go->SetActive(false);
}

engine::GameObject* EndlessTrack::GetAmbientFirstBlock(int id, bool startGame) {
    engine::GameObject* result = nullptr;
    int a = worldBlockID;
    if (a >= 0 && a < static_cast<int>(firstAmbientBlocksCache.size())) {
        engine::GameObject* copy = firstAmbientBlocksCache[static_cast<size_t>(a)].get();
        if (copy) {
            EndlessBlock* eb = BlockOf(copy);
            // There is a single copy per ambient, so a start block still on the road cannot be
            // laid again. At the start of a branch an ordinary block then takes its place;
            // otherwise the caller gets null.
            if (eb && !eb->used) {
                eb->used = true;
                result = copy;
            }
        } else if (engine::PrefabPtr p = AmbientStartPrefab(a)) {
            copy = CreateInstanceForCache(p, firstAmbientBlocksData[static_cast<size_t>(a)], TemplateIdOf(p));
            if (copy) {
                firstAmbientBlocksCache[static_cast<size_t>(a)] = copy;
                BlockOf(copy)->used = true;
                result = copy;
            }
        }
    }
    // Passing false leaves a pending start block's flag alone, while the ordinary path below
    // GetAmbientFirstBlock still supplies a block.
    if (!result && startGame) return GetFreeBlock(id, false);
    if (result) result->SetActive(true);
    return result;
}

engine::GameObject* EndlessTrack::GetAmbientLastBlock() {
    int a = worldBlockID;
    if (a < 0 || a >= static_cast<int>(lastAmbientBlocksCache.size())) return nullptr;
    engine::GameObject* copy = lastAmbientBlocksCache[static_cast<size_t>(a)].get();
    if (copy) {
        EndlessBlock* eb = BlockOf(copy);
        if (!eb) return nullptr;
        // The single end block is still on the road, so this change of ambient goes without one.
        if (eb->used) {
            engine::Log::Infof(
                "Loaded Last Block ",
                TrackIDName(static_cast<int>(lastAmbientBlocksData[static_cast<size_t>(a)].ambient)));
            return nullptr;
        }
        // Reserves the copy but does not show it; GetFreeBlock activates it when its turn comes.
        eb->used = true;
        return copy;
    }
    if (engine::PrefabPtr p = AmbientEndPrefab(a)) {
        copy = CreateInstanceForCache(p, lastAmbientBlocksData[static_cast<size_t>(a)], TemplateIdOf(p));
        if (copy) {
            lastAmbientBlocksCache[static_cast<size_t>(a)] = copy;
            BlockOf(copy)->used = true;
        }
        return copy;
    }
    return nullptr;
}

engine::GameObject* EndlessTrack::GetFreeBlock(int id, bool updateFirstAmbientBlock) {
    // After a change of ambient the next calls ignore the drawn id: the first returns the old
    // ambient's end block, the second the new ambient's start block, and ordinary blocks follow.
    // If there is no end block the start block comes at once, and with neither the call goes on to
    // the ordinary cache.
    if (ambientJustChanged) {
        ambientJustChanged = false;
        spawnFirstAmbientBlock = true;
        firstblock = GetAmbientFirstBlock(id, false);
        // The start block was reserved and shown by GetAmbientFirstBlock; it is hidden again until
        // it is laid, because the end block goes first.
        if (firstblock) firstblock->SetActive(false);
        if (engine::GameObject* lb = lastblock.get()) {
            Activate(lb);
            lastblock = nullptr;
            return lb;  // the start block follows on the next call
        }
        spawnFirstAmbientBlock = false;
        if (engine::GameObject* fb = firstblock.get()) {
            Activate(fb);
            firstblock = nullptr;
            return fb;
        }
    } else if (spawnFirstAmbientBlock && firstblock) {
        spawnFirstAmbientBlock = false;
        engine::GameObject* fb = firstblock.get();
        Activate(fb);
        firstblock = nullptr;
        return fb;
    }
    if (updateFirstAmbientBlock) spawnFirstAmbientBlock = false;
    if (id < 0 || id >= static_cast<int>(blocksCache.size())) return nullptr;
    auto& cache = blocksCache[static_cast<size_t>(id)];
    // The first unused copy is taken. If all are on the road, a new one is made below and kept in
    // the cache for later draws.
    for (const auto& r : cache) {
        EndlessBlock* eb = BlockOf(r.get());
        if (eb && !eb->used) {
            Activate(r.get());
            return r.get();
        }
    }
    engine::GameObject* copy = CreateInstanceForCache(blockPrefabs[static_cast<size_t>(id)],
                                                      blocksData[static_cast<size_t>(id)], id);
    if (!copy) return nullptr;
    copy->transform()->SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
    Activate(copy);
    cache.emplace_back(copy);
    return copy;
}

void EndlessTrack::PushBlock(int openBranchIndex, int nextLinkIndex) {
    if (openBranchIndex < 0 || openBranchIndex >= static_cast<int>(openBranches.size())) return;
    int id = GetRandomBlockId(openBranchIndex, nextLinkIndex);
    // A shared copy keeps the branch alive after its entry in openBranches is erased at a fork.
    std::shared_ptr<BlocksBranch> bb = openBranches[static_cast<size_t>(openBranchIndex)].branch;
    auto makeNode = [this](engine::GameObject* go) { return NewNode(go); };
    // The first block of a branch takes a separate path: it prefers the ambient's start block and
    // has no tail to link to. For the first branch of a run it is laid at the origin; for a branch
    // made by a fork it joins the parent's tail.
    if (bb->Empty()) {
        engine::GameObject* go = GetAmbientFirstBlock(id, true);
        if (!go) {
            if (!warnedNoBlocks_)
                engine::Log::Error("EndlessTrack: no block to lay; the world has no usable block set");
            warnedNoBlocks_ = true;
            return;
        }
        auto node = makeNode(go);
        bb->head = node;
        bb->tail = node.get();
        OpenBranch& ob = openBranches[static_cast<size_t>(openBranchIndex)];
        if (!bb->prev) {
            PlaceBlock(ob, *bb->trackBranch, nullptr, go, 0);
        } else {
            BlocksBranch* parent = bb->prev;
            auto it = std::find(parent->links.begin(), parent->links.end(), bb);
            // The child's position in the parent's links is the exit number, because the fork code
            // below fills that list by exit.
            int k = static_cast<int>(it - parent->links.begin());
            engine::GameObject* prevGo = parent->tail ? parent->tail->block.get() : nullptr;
            PlaceBlock(ob, *bb->trackBranch, prevGo, go, k);
        }
        ob.lastBlock = node->component;
        ob.lastBlockLinkIndex = 0;
        ++stats.blocksPushed;
        return;
    }
    engine::GameObject* go = GetFreeBlock(id, true);
    if (!go) {
        if (!warnedNoBlocks_)
            engine::Log::Error("EndlessTrack: no block to lay; the world has no usable block set");
        warnedNoBlocks_ = true;
        return;
    }
    auto node = makeNode(go);
    BlockNode* prevTail = bb->tail;
    node->prev = prevTail;
    // The list owns forwards: `next` is shared and `prev` is a plain pointer, so the nodes do not
    // keep each other alive in a ring.
    prevTail->next = node;
    bb->tail = node.get();
    OpenBranch& ob = openBranches[static_cast<size_t>(openBranchIndex)];
    auto newBranches = PlaceBlock(ob, *bb->trackBranch, prevTail->block.get(), go, 0);
    ob.lastBlock = node->component;
    ob.lastBlockLinkIndex = 0;
    ++stats.blocksPushed;
    // A fork: the placed block has several exits and its marks split into new branches.
    EndlessBlock* placed = node->component;
    // More than two links means an entry and at least two exits. Both conditions are needed, since
    // several exits without a split in the marks leave a single road to continue.
    if (placed->links.size() > 2 && !newBranches.empty()) {
        // Copied before the erase, because `ob` refers to the entry that is about to go. The
        // forked branch takes no more blocks; its children are opened in its place.
        EndlessBlock* lastBlock = ob.lastBlock;
        openBranches.erase(openBranches.begin() + openBranchIndex);
        size_t n = placed->links.size() - 1;
        bb->links.assign(n, nullptr);
        for (size_t i = 0; i < newBranches.size(); ++i) {
            Mark* first = newBranches[i]->First();
            size_t j = n;
            for (size_t e = 0; e < n; ++e) {
                EndlessBlockLink* link = placed->links[e + 1].get();
                // Branches come in the order of the mark links, which need not be the order of the
                // exits, so they are paired by first mark. An exit that already has a branch is
                // passed over, so no exit is given two.
                if (link && link->firstBranchToken.get() == first && !bb->links[e]) {
                    j = e;
                    break;
                }
            }
            if (j == n) {
                engine::Log::Errorf("EndlessTrack: block '", go->Name(),
                                    "' forks into a path that no exit names as its first mark");
                continue;
            }
            auto child = std::make_shared<BlocksBranch>();
            // A plain pointer back to the parent, which owns the child through its links. PopBlock
            // clears it when the parent ends, and ClearUnlinkedBranches reads that as the sign
            // that the child stands alone.
            child->prev = bb.get();
            child->trackBranch = newBranches[i];
            bb->links[j] = child;
            placed->links[j + 1]->branch = child;
            // The child opens with the forking block as its last block and its own exit number, so
            // the next draw follows the rules of that exit and Update measures from the fork's
            // end.
            openBranches.push_back({child, lastBlock, static_cast<int>(j)});
            branches.push_back(child);
            engine::Log::Infof("Link #", j, " got branch #", i);
        }
        ++stats.forks;
    }
}

std::vector<std::shared_ptr<Korvex::TrackBranch>> EndlessTrack::PlaceBlock(OpenBranch& ob,
                                                                           Korvex::TrackBranch& activeBranch,
                                                                           engine::GameObject* prevBlock,
                                                                           engine::GameObject* newBlock,
                                                                           int nextLinkIndex) {
    (void)ob;
    EndlessBlock* nb = BlockOf(newBlock);
    if (!nb) return {};
    EndlessBlock* pb = BlockOf(prevBlock);
    float startPos = pb ? pb->GetEndTrackPosition(nextLinkIndex) : 0.0f;
    EndlessBlockLink* exit = pb ? pb->Exit(nextLinkIndex) : nullptr;
    engine::Transform* bt = newBlock->transform();
    // A reused copy still stands where it was last laid; at the origin the entry's world frame
    // equals its frame within the block.
    bt->SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
    if (exit && !nb->links.empty() && nb->links[0]) {
        engine::Transform* entry = nb->links[0]->transform();
        // The entry's frame within the block (the block now sits at the origin, unrotated).
        Matrix4x4G m =
            Matrix4x4G::TRS(Vector3G(entry->Position()), QuaternionG(entry->Rotation()), Vector3G::one);
        Matrix4x4G e = Matrix4x4G::FromEngine(exit->transform()->LocalToWorldMatrix());
        // The exit's frame times the inverse of the entry's frame puts the entry onto the exit:
        // with unrotated frames, an exit at z 300 and an entry at z -10 place the block at z 310.
        // Only the position is taken, and the block stays unrotated. If the frame cannot be
        // inverted, the block remains at the origin.
        if (m.InvertFast()) {
            m.Prepend(e);
            bt->SetPositionAndRotation(m.position(), engine::Quat::Identity());
        }
    }
    bool relax = relaxRailsLength > 0;
    const auto& layers = nb->layers;
    if (!relax && !layers.empty()) {
        int count = static_cast<int>(layers.size());
        int start = engine::Random::Range(0, count);
        int d = controller ? controller->GetDifficultyValue() : 0;
        // Tries the layers in a circle from a random start: with 4 layers and start 2 the order is
        // 2, 3, 0, 1. The first one that fits the difficulty and is not a relax layer wins; if
        // none does, the random start stays chosen.
        nb->activeLayer = start;
        for (int k = 0; k < count; ++k) {
            int idx = (start + k) % count;
            const auto& l = layers[static_cast<size_t>(idx)];
            if (l.Fits(d) && !l.IsRelax()) {
                nb->activeLayer = idx;
                break;
            }
        }
    } else if (relax) {
        // Without a relax layer this is -1, which hides the dressing that belongs to layers.
        nb->activeLayer = nb->FirstRelaxLayer();
    } else {
        nb->activeLayer = -1;
    }
    // Sent after the position and the active layer are set, because EndlessObject reads the layer
    // on this message to show or hide itself. The block itself clears toDelete on it, which a
    // reused copy needs.
    newBlock->BroadcastMessage(msg::OnMove, {}, kOptional);
    auto newBranches = nb->AddToBranch(activeBranch);
    if (relax) {
        // The end position is valid only after AddToBranch above. A phase of 100 with blocks of 60
        // leaves 40 after the first and is set to -1 after the second, so the following draw is a
        // normal one.
        relaxRailsLength -= nb->GetMaxEndTrackPosition() - startPos;
        if (relaxRailsLength < 0) relaxRailsLength = -1;
    }
    return newBranches;
}

std::shared_ptr<EndlessTrack::BlockNode> EndlessTrack::NewNode(engine::GameObject* go) {
    std::shared_ptr<BlockNode> node;
    // The held nodes are searched only when the pool is dry; a new node is the last resort.
    if (nodePool_.empty()) ReclaimHeldNodes();
    if (nodePool_.empty()) {
        node = std::make_shared<BlockNode>();
    } else {
        node = std::move(nodePool_.back());
        nodePool_.pop_back();
    }
    // Every recycled node grows to the largest block once, then never again.
    if (node->objects.capacity() < nodeObjectsCapacity_) node->objects.reserve(nodeObjectsCapacity_);
    node->block = go;
    node->transform = go->transform();
    node->component = go->GetComponent<EndlessBlock>();
    go->GetComponentsInChildren(node->objects, false);
    // Remembers the largest room any node has needed, so nodes taken later are reserved to that
    // size up front.
    nodeObjectsCapacity_ = std::max(nodeObjectsCapacity_, node->objects.capacity());
    return node;
}

void EndlessTrack::WarmNodePool() {
    // A run starts with the pool full again, so that laying blocks in a race finds a node ready.
    // Each node has room for a large block's objects: a recycled node would otherwise grow once
    // more each time a block larger than any before is laid, minutes into a race.
    constexpr size_t kWarmNodes = 16, kMinObjects = 64;
    nodeObjectsCapacity_ = std::max(nodeObjectsCapacity_, kMinObjects);
    // The capacity reserved here is also the limit: RecycleNode adds to either list only while
    // there is room, so neither reallocates during a race.
    if (nodePool_.capacity() == 0) nodePool_.reserve(64);
    if (heldNodes_.capacity() == 0) heldNodes_.reserve(64);
    ReclaimHeldNodes();
    for (auto& node : nodePool_) node->objects.reserve(nodeObjectsCapacity_);
    while (nodePool_.size() < kWarmNodes) {
        auto node = std::make_shared<BlockNode>();
        node->objects.reserve(nodeObjectsCapacity_);
        nodePool_.push_back(std::move(node));
    }
}

void EndlessTrack::ReclaimHeldNodes() {
    // A node let go frees the one after it (its `next`): go round until no more come free.
    for (bool freed = true; freed;) {
        freed = false;
        for (auto& node : heldNodes_)
            if (node && node.use_count() == 1) {
                // The count is 1, so RecycleNode takes its pool path and does not append to
                // heldNodes_ while this loop walks it. If the pool is full the node is not moved
                // out, and the assignment below frees it.
                RecycleNode(std::move(node));
                node = nullptr;
                freed = true;
            }
    }
    // Taken nodes were only set to null above, since erasing them inside the loop would disturb
    // the walk.
    std::erase(heldNodes_, nullptr);
}

void EndlessTrack::RecycleNode(std::shared_ptr<BlockNode>&& node) {
    if (!node) return;
    // A node someone else still holds (the follower's current block) is left to them, and kept here
    // until they let it go.
    if (node.use_count() != 1) {
        if (heldNodes_.capacity() == 0) heldNodes_.reserve(64);
        if (heldNodes_.size() < heldNodes_.capacity()) heldNodes_.push_back(std::move(node));
        return;
    }
    node->block = nullptr;
    node->prev = nullptr;
    // Letting go of the next node is what can bring that one down to a single holder, which is why
    // ReclaimHeldNodes goes round again.
    node->next = nullptr;
    node->transform = nullptr;
    node->component = nullptr;
    node->objects.clear();
    if (nodePool_.capacity() == 0) nodePool_.reserve(64);
    if (nodePool_.size() < nodePool_.capacity()) nodePool_.push_back(std::move(node));
}

// Returns true when the last block was popped and the branch is gone from both lists, and false
// while blocks remain or when there was nothing to pop.
bool EndlessTrack::PopBlock(const std::shared_ptr<BlocksBranch>& branchIn) {
    std::shared_ptr<BlocksBranch> branch = branchIn;  // keep it alive while it is dropped
    if (!branch || !branch->head) return false;
    std::shared_ptr<BlockNode> node = branch->head;
    Release(node->block.get());
    node->block = nullptr;
    ++stats.blocksPopped;
    if (!node->next) {
        // The children point back with plain pointers, so they must be cut loose before this
        // branch can be freed.
        for (auto& l : branch->links)
            if (l) l->prev = nullptr;
        branch->head = nullptr;
        branch->tail = nullptr;
        int oi = FindOpenBranchIndex(branch.get());
        // Without its open entry the branch is not extended any more.
        if (oi >= 0) openBranches.erase(openBranches.begin() + oi);
        branches.erase(std::remove(branches.begin(), branches.end(), branch), branches.end());
        RecycleNode(std::move(node));
        return true;
    }
    // Once the head moves on, the local `node` is the last holder unless the follower or a held
    // node still has it, and RecycleNode decides by that count.
    branch->head = node->next;
    branch->head->prev = nullptr;
    // The popped block's marks leave the branch too: an unforked road would otherwise keep every
    // mark it ever laid.
    if (Korvex::TrackBranch* tb = branch->trackBranch.get())
        if (EndlessBlock* b = branch->head->component)
            if (Mark* first = b->firstToken.get(); first && first->trackBranch == tb)
                tb->DropTokensBefore(first->trackBranchIndex);
    RecycleNode(std::move(node));
    return false;
}

void EndlessTrack::ClearUnlinkedBranches() {
    // Only while the follower drives: before that every branch is the one it will take.
    if (!controller || !controller->activeBranch) return;
    const BlocksBranch* active = controller->activeBranch.get();
    const BlockNode* activeBlock = controller->activeBlock.get();
    // Runs from the back because PopBlock erases the finished branch from this list.
    for (int i = static_cast<int>(branches.size()) - 1; i >= 0; --i) {
        std::shared_ptr<BlocksBranch> br = branches[static_cast<size_t>(i)];
        // What is left for clearing is a branch that has lost its parent and is not being driven:
        // the exits the car did not take. A branch whose tail is still the active block stays,
        // since the follower changes branch before it changes block.
        if (br->Empty() || br.get() == active || br->tail == activeBlock || br->prev) continue;
        // The branch the car came from stays until its blocks fall behind the car.
        bool ancestor = false;
        for (const BlocksBranch* p = active->prev; p; p = p->prev)
            if (p == br.get()) ancestor = true;
        if (ancestor) continue;
        engine::Log::Infof("Clearing branch #", i);
        // Pops block by block until PopBlock reports the branch gone. It also returns false for a
        // branch without a head, so an empty branch must not reach this loop.
        while (!PopBlock(br)) {
        }
    }
}

int EndlessTrack::FindOpenBranchIndex(const BlocksBranch* branch) const {
    for (size_t i = 0; i < openBranches.size(); ++i)
        if (openBranches[i].branch.get() == branch) return static_cast<int>(i);
    return -1;
}

void EndlessTrack::ChangeAmbient(TrackID next) {
    ++stats.ambientChanges;
    // The end block belongs to the ambient being left, so it is fetched before worldBlockID
    // changes. GetFreeBlock lays it on the next push.
    lastblock = GetAmbientLastBlock();
    ambientJustChanged = true;
    worldBlockID = static_cast<int>(next);
    SetupAmbientIndex();
}

// The farthest end among the branches that can still grow, or 0 when none has a block yet.
float EndlessTrack::RoadEnd() const {
    float end = 0;
    for (const auto& ob : openBranches)
        if (ob.lastBlock) end = std::max(end, ob.lastBlock->GetMaxEndTrackPosition());
    return end;
}

void EndlessTrack::OnStartGame() {
    // A start during a run ends that run first, so its blocks are free again before new ones are
    // laid.
    if (gameStarted) OnGameover();
    WarmNodePool();
    if (!controller)
        if (engine::GameObject* p = engine::GameObject::FindWithTag("Player"))
            controller = p->GetComponent<EndlessPlayer>();
    // The controller's ambient replaces the index that OnGameover reset to 0, and
    // SetupAmbientIndex then folds and checks it.
    if (TrackController* tc = GetComponent<TrackController>())
        worldBlockID = static_cast<int>(tc->CurrentAmbient());
    SetupAmbientIndex();
    gameStarted = true;
    branches.clear();
    openBranches.clear();
    auto first = std::make_shared<BlocksBranch>();
    first->trackBranch = std::make_shared<Korvex::TrackBranch>();
    branches.push_back(first);
    openBranches.push_back({first, nullptr, 0});
    // Two blocks are laid before the follower starts, so it finds marks on its first branch. The
    // first push takes the ambient's start block if there is one, the second an ordinary draw.
    PushBlock(0, 0);
    PushBlock(0, 0);
    nextRelaxTime = MasterTotalTime() + engine::Random::Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
    if (controller) controller->StartRunning(branches.empty() ? nullptr : branches[0]);
}

void EndlessTrack::OnGameover() {
    // The follower drops its branch and block before the lists are cleared, so it does not keep
    // parts of the old road alive into the next run.
    if (controller) controller->EndRunning();
    // Every cached copy is released, used or not; Release sends its message only to the active
    // ones.
    for (int i = static_cast<int>(blocksCache.size()) - 1; i >= 0; --i)
        for (const auto& r : blocksCache[static_cast<size_t>(i)]) Release(r.get());
    for (const auto& r : lastAmbientBlocksCache) Release(r.get());
    for (const auto& r : firstAmbientBlocksCache) Release(r.get());
    worldBlockID = 0;
    ambientJustChanged = false;
    spawnFirstAmbientBlock = false;
    firstblock = nullptr;
    lastblock = nullptr;
    nextRelaxTime = -1;
    relaxRailsLength = -1;
    gameStarted = false;
    // Nodes still on the branches are let go here without returning to the pool, which
    // WarmNodePool fills up again at the next start.
    openBranches.clear();
    branches.clear();
}

void EndlessTrack::Update() {
    if (!gameStarted) return;
    float pos = controller ? controller->trackPos : 0.0f;
    if (controller)
        if (LevelRoot* grid = LevelRoot::Grid())
            grid->Follow(Korvex::Vector3G(controller->transform()->Position()));
    if (auto fb = FirstBranch(); fb && fb->head && fb->head->component) {
        EndlessBlock* b = fb->head->component;
        // A block ending at 120 with a deletion distance of 50 goes once the car is past 170. At
        // most one block is popped here per frame, always the head of the first branch.
        if (!b->toDelete && pos > b->GetMaxEndTrackPosition() + distForDeletion) b->toDelete = true;
        if (b->toDelete) PopBlock(fb);
    }
    ClearUnlinkedBranches();
    // Walks down because a fork erases entry i and appends its children at the back, which leaves
    // the lower indices as they were. The children are looked at on the next frame.
    for (int i = static_cast<int>(openBranches.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(openBranches.size())) continue;
        const OpenBranch& ob = openBranches[static_cast<size_t>(i)];
        // A road ending at 500 with a minDistance of 200 gets its next block once the car passes
        // 300. Each open end receives at most one block per frame.
        if (ob.lastBlock && pos > ob.lastBlock->GetMaxEndTrackPosition() - minDistance)
            PushBlock(i, ob.lastBlockLinkIndex);
    }
    double now = MasterTotalTime();
    float session = controller ? controller->sessionMeters : 0.0f;
    // A time of -1 or 0 switches relax phases off, and late in the run the distance limit does.
    if (session < noRelaxAfterMeters && nextRelaxTime > 0 && now >= nextRelaxTime) {
        // Gives the next 100 units of newly laid road to relax blocks; PlaceBlock counts them
        // down. Road already laid ahead does not change.
        relaxRailsLength = 100;
        nextRelaxTime = now + engine::Random::Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
        ++stats.relaxPhases;
    }
}

void EndlessTrack::DestroyAllFromScene() {
    for (int i = static_cast<int>(blocksCache.size()) - 1; i >= 0; --i) {
        for (auto& r : blocksCache[static_cast<size_t>(i)]) engine::Object::Destroy(r.get());
        blocksCache[static_cast<size_t>(i)].clear();
        // `blocks` refers to the first cached copy, so it is cleared along with the cache, and
        // IsCandidate then refuses the id.
        if (static_cast<size_t>(i) < blocks.size()) blocks[static_cast<size_t>(i)] = nullptr;
    }
    for (auto& r : firstAmbientBlocksCache) {
        engine::Object::Destroy(r.get());
        r = nullptr;
    }
    for (auto& r : lastAmbientBlocksCache) {
        engine::Object::Destroy(r.get());
        r = nullptr;
    }
    branches.clear();
    openBranches.clear();
    gameStarted = false;
}

void EndlessTrack::OnDestroy() {
    // The copies are destroyed here only while the application goes on running; on quitting this
    // step is skipped. The base class is told last in both cases.
    if (!engine::Application::IsQuitting()) DestroyAllFromScene();
    Singleton<EndlessTrack>::OnDestroy();
}

}  // namespace game
