#pragma once
// The rank list: a panel over the pages (opened from the map and from the level on the top bar; back
// closes it) listing the 25 levels of the rank manager on the same object, each with its prize and
// whether the player has reached it and been paid. It scrolls up and down; on opening the player's
// own level is brought into view. The arrow keys (and the pad) scroll it.
#include <array>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "game/screens/UIRankItem.h"

namespace game {

class RankListPage : public engine::Behaviour {
public:
    // Authored.
    engine::PrefabPtr rankPrefLeft, rankPrefRight;  // row templates, used in turn
    engine::Ref<engine::ui::RectTransform> rankItemsParent;
    engine::Ref<engine::ui::ScrollRect> scrollView;
    std::array<std::shared_ptr<engine::ui::Sprite>, 4> prizeSprites;  // by PrizeType
    // Rows a second the list moves while an arrow key (the pad's d-pad) is held.
    float keyRowsPerSecond = 8;

    // Working state.
    std::vector<engine::Ref<UIRankItem>> rankItems;

    UIRankItem* Row(int rank) const;
    // Reads the player's level and the prizes paid into the rows.
    void Refresh();

    void Start() override;
    void OnEnable() override;
    // Up and down scroll the list (its only control is the back button).
    void Update() override;

private:
    void FillRows();
    void ShowOwnLevel();
    bool filled_ = false;
};

}  // namespace game
