#pragma once
// The root component of a track block: its entry and exits, first mark, weight in the draw, cache
// size, layers of dressing, and where its exits end on the track once strung.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/track/EndlessBlockLink.h"

namespace Korvex {
class TrackBranch;
}

namespace game {

class Mark;

class EndlessBlock : public engine::Behaviour {
    LS_DECLARE_MESSAGES(EndlessBlock)
public:
    enum class Frequency { Lowest = 0, Low = 1, Medium = 2, High = 3, Highest = 4 };
    enum class CacheSize { Small = 0, Medium = 1, Big = 2 };

    struct Layer {
        std::string name = "Layer";
        float perc = 0;
        int diffMin = 1;
        int diffMax = 100;
        bool IsRelax() const { return name.find("Relax") != std::string::npos; }
        bool Fits(int d) const { return diffMin <= d && d <= diffMax; }
    };

    // Authored.
    std::vector<engine::Ref<EndlessBlockLink>> links;  // [0] entry, [1..n] exits
    engine::Ref<Mark> firstToken;
    Frequency frequency = Frequency::Medium;
    CacheSize cacheSize = CacheSize::Small;
    bool excludeFromRelax = false;
    // Working state.
    bool used = false;
    int id = -1;
    bool toDelete = false;
    int activeLayer = -1;
    std::vector<float> endTrackPositions;
    // Authored.
    std::vector<Layer> layers;

    void Awake() override;

    int ExitCount() const { return links.empty() ? 0 : static_cast<int>(links.size()) - 1; }
    EndlessBlockLink* Exit(int exitIndex) const;
    const std::vector<Layer>& Layers() const { return layers; }

    // Strings the block's marks onto `branch`; returns the branches made at a fork (empty without one).
    virtual std::vector<std::shared_ptr<Korvex::TrackBranch>> AddToBranch(Korvex::TrackBranch& branch);
    void FillBranch(Mark* startToken, Korvex::TrackBranch& branch,
                    std::vector<std::shared_ptr<Korvex::TrackBranch>>& newBranches);
    float GetEndTrackPosition(int exit) const;
    float GetMaxEndTrackPosition() const;
    bool IsDifficultyInRange(int layer, int d) const;
    // Some layer fits d.
    bool IsDifficultyInRange(int d) const;
    // Some layer that is not a relax layer fits d (what a normal draw asks of a block).
    bool HasNormalLayerFor(int d) const;
    int FirstRelaxLayer() const;
    // Length of the road through the block, from its first mark to its exit (the longest path).
    float PathLength() const;

    void OnMove() { toDelete = false; }
};

}  // namespace game
