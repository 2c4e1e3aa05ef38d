#pragma once
// One row of the rank list: the level, what it brings, the prize's icon, and where the player stands
// with it (the start, paid, reached, next, or still ahead). `linkObject` joins it to the next row.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progression/RankMan.h"

namespace game {

enum class RankState { Start, Paid, Reached, Next, Ahead };

class UIRankItem : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> rankNo;
    engine::Ref<engine::ui::Text> rankPrizeDesc;
    engine::Ref<engine::ui::Image> prizeIcon;
    engine::Ref<engine::GameObject> linkObject;
    engine::Ref<engine::ui::Text> stateText;
    engine::Ref<engine::ui::Image> background;
    engine::Color reachedColor{0.16f, 0.42f, 0.3f, 0.95f};
    engine::Color currentColor{0.85f, 0.55f, 0.1f, 0.95f};
    engine::Color aheadColor{0.1f, 0.12f, 0.2f, 0.9f};

    // Working state.
    PrizeType prizeType = PrizeType::Fuel;
    int rank = 0;
    RankState state = RankState::Ahead;

    // The label of a state: "START", "PAID", "REACHED", "NEXT" or nothing.
    static const char* StateLabel(RankState s);
    // Where level `rank` stands for a player at `level` whose prizes are paid up to `paid`.
    static RankState StateOf(int rank, int level, int paid, int startLevel);

    void SetValues(int rankNumber, const std::string& prizeDesc, PrizeType pType,
                   std::shared_ptr<engine::ui::Sprite> sprite);
    // `current`: the player's own level.
    void SetState(RankState s, bool current);
};

}  // namespace game
