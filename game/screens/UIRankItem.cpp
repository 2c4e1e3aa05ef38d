/*
 * Works out where a rank stands against the player's progress and dresses one row to match.
 * SetValues fills in the rank and its prize, SetState the label and colours; widgets that are not
 * set are skipped.
 */
#include "game/screens/UIRankItem.h"

namespace game {

const char* UIRankItem::StateLabel(RankState s) {
    switch (s) {
        case RankState::Start:
            return "START";
        case RankState::Paid:
            return "PAID";
        case RankState::Reached:
            return "REACHED";
        case RankState::Next:
            return "NEXT";
        case RankState::Ahead:
            break;
    }
    return "";
}

// Start is tested first, so it wins over Paid. With startLevel 1, level 5 and paid 3, rank 1 is
// Start, 3 Paid, 4 Reached, 6 Next and 7 Ahead.
RankState UIRankItem::StateOf(int rank, int level, int paid, int startLevel) {
    if (rank <= startLevel) return RankState::Start;
    if (rank <= level) return rank <= paid ? RankState::Paid : RankState::Reached;
    return rank == level + 1 ? RankState::Next : RankState::Ahead;
}

void UIRankItem::SetValues(int rankNumber, const std::string& prizeDesc, PrizeType pType,
                           std::shared_ptr<engine::ui::Sprite> sprite) {
    rank = rankNumber;
    prizeType = pType;
    if (rankNo) rankNo->SetText(std::to_string(rankNumber));
    if (rankPrizeDesc) rankPrizeDesc->SetText(prizeDesc);
    // A null sprite leaves the present icon in place.
    if (prizeIcon && sprite) prizeIcon->SetSprite(std::move(sprite));
}

void UIRankItem::SetState(RankState s, bool current) {
    state = s;
    if (stateText) stateText->SetText(StateLabel(s));
    const bool reached = s == RankState::Start || s == RankState::Paid || s == RankState::Reached;
    // The player's own level outranks the reached colour; Next keeps the ahead background but gets
    // white text.
    if (background) background->SetColor(current ? currentColor : reached ? reachedColor : aheadColor);
    if (rankPrizeDesc)
        rankPrizeDesc->SetColor(reached || s == RankState::Next ? engine::Color::White()
                                                                : engine::Color{0.7f, 0.72f, 0.8f, 1});
}

}  // namespace game
