/*
 * Builds miniature tracks for generator tests. A TestBlock describes a block, MakeBlock turns it
 * into a registered prefab with marks, links and layered objects, and Ambient gathers such prefabs
 * into the data the generator takes. TrackTest then puts a car and a generator into the scene: a
 * test calls MakeTrack first, usually StartRun next, and Drive to move the car frame by frame. The
 * prefab registry is shared by all of these steps and is emptied after each test.
 */
#pragma once
// Small block sets built in code, a generator on a world object, and a follower car to drive.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/Mark.h"
#include "game/track/TrackController.h"
#include "support/EngineFixture.h"

namespace trackfixture {

using game::EndlessBlock;

// A plain block needs at least one mark, since its length is divided by the count. A fork ignores
// the count and must be longer than its 20 m stem.
struct TestBlock {
    TestBlock(std::string n, float len = 50, int markCount = 2,
              EndlessBlock::Frequency f = EndlessBlock::Frequency::Lowest)
        : name(std::move(n)), length(len), marks(markCount), frequency(f) {}
    std::string name;
    float length = 50;
    int marks = 2;
    EndlessBlock::Frequency frequency = EndlessBlock::Frequency::Lowest;
    EndlessBlock::CacheSize cacheSize = EndlessBlock::CacheSize::Small;
    bool excludeFromRelax = false;
    std::vector<EndlessBlock::Layer> layers = {{"Normal", 0, 0, 100}, {"Relax", 0, 0, 100}};
    std::vector<std::string> whiteList, blackList;
    // A fork: a 20 m mark, then two paths of (length - 20) m at x = -10 and x = +10.
    bool fork = false;
};

// Appends to both lists without looking for duplicates, so link each pair once.
inline void Link(game::Mark* a, game::Mark* b) {
    a->nextLinks.emplace_back(b);
    b->prevLinks.emplace_back(a);
}

// The position is relative to the root, so the child keeps its place in the block wherever the
// root is put.
inline engine::GameObject* Child(engine::GameObject& root, const std::string& name, engine::Vec3 p) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(root.transform(), false);
    go->transform()->SetLocalPosition(p);
    return go;
}

inline game::Mark* AddMark(engine::GameObject& root, const std::string& name, engine::Vec3 p, float length) {
    auto* m = Child(root, name, p)->AddComponent<game::Mark>();
    m->lengthOrRadius = length;
    m->width = 17.5f;
    return m;
}

inline engine::PrefabPtr MakeBlock(const TestBlock& block) {
    // The builder captures the description by value, so it does not depend on the caller's
    // TestBlock staying alive.
    auto prefab = std::make_shared<engine::Prefab>(block.name, [block](engine::GameObject& root) {
        auto* b = root.AddComponent<EndlessBlock>();
        b->frequency = block.frequency;
        b->cacheSize = block.cacheSize;
        b->excludeFromRelax = block.excludeFromRelax;
        b->layers = block.layers;
        // The entry goes in first, so it is links[0] and the exits follow from index 1.
        b->links.emplace_back(Child(root, "Entry", {})->AddComponent<game::EndlessBlockLink>());
        auto exitAt = [&](engine::Vec3 p, game::Mark* first) {
            auto* link = Child(root, "Exit", p)->AddComponent<game::EndlessBlockLink>();
            // Names are looked up in the registry when the builder runs, not when the TestBlock is
            // written.
            for (const auto& n : block.whiteList) link->whiteList.push_back(engine::PrefabRegistry::Get(n));
            for (const auto& n : block.blackList) link->blackList.push_back(engine::PrefabRegistry::Get(n));
            link->firstBranchToken = first;
            b->links.emplace_back(link);
        };
        if (block.fork) {
            // With a length of 50, the stem covers z 0 to 20, both paths run 30 m from there, and
            // the exits sit at z 50. Each exit names the first mark of its own path, which tells
            // the two branches apart.
            game::Mark* stem = AddMark(root, "Stem", {0, 0, 0}, 20);
            game::Mark* left = AddMark(root, "Left", {-10, 0, 20}, block.length - 20);
            game::Mark* right = AddMark(root, "Right", {10, 0, 20}, block.length - 20);
            Link(stem, left);
            Link(stem, right);
            b->firstToken = stem;
            exitAt({-10, 0, block.length}, left);
            exitAt({10, 0, block.length}, right);
        } else {
            // A length of 50 with 2 marks gives marks of 25 m at z 0 and z 25, so they meet end to
            // end and the last one ends at the exit.
            float step = block.length / static_cast<float>(block.marks);
            game::Mark* prev = nullptr;
            for (int k = 0; k < block.marks; ++k) {
                game::Mark* m =
                    AddMark(root, "Mark" + std::to_string(k), {0, 0, step * static_cast<float>(k)}, step);
                // The first mark has no predecessor and becomes the block's entry into the chain;
                // each later one is linked to the mark before it.
                if (prev)
                    Link(prev, m);
                else
                    b->firstToken = m;
                prev = m;
            }
            exitAt({0, 0, block.length}, nullptr);
        }
        // One layered object per layer.
        for (size_t i = 0; i < block.layers.size(); ++i)
            Child(root, "Deco" + std::to_string(i), {12, 0, 5})
                ->AddComponent<game::EndlessObject>()
                ->layersMask = 1 << i;
    });
    // Registration makes the block available by name to the white and black lists of other blocks.
    engine::PrefabRegistry::Add(prefab);
    return prefab;
}

// Start and end blocks are optional. They are registered like the others but stay out of the list
// of regular blocks.
inline game::EndlessTrackData Ambient(game::TrackID id, std::vector<TestBlock> blocks,
                                      const TestBlock* start = nullptr, const TestBlock* end = nullptr) {
    game::EndlessTrackData d;
    d.trackStartID = id;
    for (const auto& b : blocks) d.blocks.push_back(MakeBlock(b));
    if (start) d.startBlock = MakeBlock(*start);
    if (end) d.endBlock = MakeBlock(*end);
    return d;
}

class TrackTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The registry is reached through static calls, so blocks left in it would still be there
        // for the next test.
        engine::PrefabRegistry::Clear();
        EngineTest::TearDown();
    }
    // The car first (the generator looks it up at creation), then the world with the generator.
    void MakeTrack(std::vector<game::EndlessTrackData> ambients,
                   const std::function<void(game::EndlessTrack&)>& settings = {}) {
        car = engine::GameObject::Create("Car");
        car->SetTag("Player");
        car->transform()->SetPosition({0, 0, 1});
        player = car->AddComponent<game::EndlessPlayer>();
        world = engine::GameObject::Create("THISISWORLD0");
        engine::ConstructionScope scope;
        track = world->AddComponent<game::EndlessTrack>();
        track->worldBlockList = std::move(ambients);
        track->minDistance = 100;
        track->distForDeletion = 10;
        // This and the next limit lie far beyond what a short drive reaches; a test that needs
        // other values sets them through the settings callback.
        track->relaxDeltaTimeMin = track->relaxDeltaTimeMax = 1e6f;
        track->noRelaxAfterMeters = 1e9f;
        track->randomSetSize = 1;
        StageConfiguration one;
        // Reads the list from the track because the parameter has been moved from. The fallback id
        // avoids reading element 0 of an empty list.
        one.ambientIdList = {track->worldBlockList.empty() ? game::TrackID::WORLD1_A
                                                           : track->worldBlockList[0].trackStartID};
        one.minDurationInMeters = one.maxDurationInMeters = 1e9f;
        track->stageConfiguration = {one};
        // Runs last, so a test can override any default above, and still inside the construction
        // scope. An empty function must not be called, hence the check.
        if (settings) settings(*track);
    }
    using StageConfiguration = game::StageConfiguration;
    void StartRun() {
        // The game over message goes out before the start message, so a repeated call ends the
        // previous run before beginning a new one.
        world->BroadcastMessage("OnGameover", {}, engine::SendMessageOptions::DontRequireReceiver);
        world->BroadcastMessage("OnStartGame", {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    // Drives the car `meters` down +z at `speed` m/s, one frame at a time; `each` runs after every frame.
    void Drive(float meters, float speed = 75, const std::function<void()>& each = {}) {
        // Assumes 60 frames per second: at 75 m/s a step is 1.25 m, so 100 m take 80 frames. A
        // distance that is not a whole number of steps is overshot by less than one step.
        float step = speed / 60.0f;
        for (float done = 0; done < meters; done += step) {
            // Position is read afresh every frame and only z changes, so a callback may shift the
            // car sideways, for instance onto one path of a fork.
            engine::Vec3 p = car->transform()->Position();
            p.z += step;
            car->transform()->SetPosition(p);
            engine->Frame();
            if (each) each();
        }
    }
    // The template name of a copy ("A" for "A(Clone)").
    static std::string NameOf(const engine::GameObject* go) {
        if (!go) return "-";
        // A name without the suffix comes back whole.
        std::string n = go->Name();
        size_t p = n.find("(Clone)");
        return p == std::string::npos ? n : n.substr(0, p);
    }
    // Names of the blocks on a branch, first to last.
    static std::vector<std::string> Names(const std::shared_ptr<game::EndlessTrack::BlocksBranch>& b) {
        // A null branch gives an empty list. A node whose block is gone still adds an entry, "-",
        // so the size matches the number of nodes.
        std::vector<std::string> out;
        for (auto* n = b ? b->head.get() : nullptr; n; n = n->next.get())
            out.push_back(NameOf(n->block.get()));
        return out;
    }

    // These stay null until MakeTrack has run, so StartRun and Drive must come after it.
    engine::GameObject* car = nullptr;
    engine::GameObject* world = nullptr;
    game::EndlessPlayer* player = nullptr;
    game::EndlessTrack* track = nullptr;
};

}  // namespace trackfixture
