#pragma once
// One day tile of the daily bonus page: the day, its coins and icon, and a mark once the streak has
// passed it. The current day's tile is highlighted (its highlighted background, a little bigger).
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

class DailyBonusItem : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::Text> dayTextField;
    engine::Ref<engine::ui::Text> prizeTextField;
    engine::Ref<engine::ui::Image> iconImg;
    engine::Ref<engine::ui::Image> bgImg;
    engine::Ref<engine::GameObject> doneMark;  // shown on days of the streak already collected
    float highlightScale = 1.2f;

    void SetValues(const std::string& day, const std::string& prize,
                   std::shared_ptr<engine::ui::Sprite> icon);
    // The tile's background (0 normal, 1 highlighted) and scale 1.
    void SetBackground(engine::Color color);
    void HighlightPrizeDay(engine::Color color);
    void SetDone(bool done);
    bool Highlighted() const { return highlighted_; }

private:
    bool highlighted_ = false;
};

}  // namespace game
