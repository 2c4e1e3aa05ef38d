/*
 * Writes one day tile's content and look, skipping unset parts; SetBackground and
 * HighlightPrizeDay each set colour, scale and flag together, so the later call wins.
 */
#include "game/screens/DailyBonusItem.h"

namespace game {

void DailyBonusItem::SetValues(const std::string& day, const std::string& prize,
                               std::shared_ptr<engine::ui::Sprite> icon) {
    if (dayTextField) dayTextField->SetText(day);
    if (prizeTextField) prizeTextField->SetText(prize);
    // A null icon leaves the sprite that is already there.
    if (iconImg && icon) iconImg->SetSprite(std::move(icon));
}

void DailyBonusItem::SetBackground(engine::Color color) {
    if (bgImg) bgImg->SetColor(color);
    transform()->SetLocalScale({1, 1, 1});
    highlighted_ = false;
}

void DailyBonusItem::HighlightPrizeDay(engine::Color color) {
    if (bgImg) bgImg->SetColor(color);
    // Depth stays at 1; only width and height grow.
    transform()->SetLocalScale({highlightScale, highlightScale, 1});
    highlighted_ = true;
}

void DailyBonusItem::SetDone(bool done) {
    if (doneMark) doneMark->SetActive(done);
}

}  // namespace game
