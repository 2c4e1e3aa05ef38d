// The rank list: a panel over the pages with the 25 levels, what each brings and where the player
// stands; opened from the map's RANKS and from the level on the top bar.
#include <memory>
#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "content/art/MenuIcons.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "game/progression/RankMan.h"
#include "game/screens/RankListPage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIRankItem.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace kit;
using namespace palette;

namespace {

// Width and height of a row. The offsets in RowTemplate are worked out against the 940, so a
// change of width has to be checked against the description and the state text, which nearly meet.
constexpr Vec2 kRow{940, 96};

// A row with its level badge on the left (or on the right) and the prize beside it.
engine::PrefabPtr RowTemplate(const char* name, bool badgeRight) {
    // The builder keeps its own copy of badgeRight, so it can run after this call has returned;
    // the two templates differ in that flag and their names alone.
    return std::make_shared<engine::Prefab>(name, [badgeRight](GameObject& root) {
        root.SetLayer(5);
        root.AddComponent<RectTransform>()->SetSizeDelta(kRow);
        Image* bg = root.AddComponent<Image>();
        bg->SetSprite(Sprite::RoundedRect("RankRowBack", 48, 48, 14));
        bg->SetType(Image::Type::Sliced);
        bg->SetRaycastTarget(true);  // a drag on a row scrolls the list
        auto* row = root.AddComponent<game::UIRankItem>();
        row->background = bg;
        // Offsets are written as distances inward from the badge's edge and multiplied by `side`:
        // the badge's centre is at 56 from the left edge in one template, and at -56 from the
        // right edge in the other, which is 884 in a row of 940.
        const float side = badgeRight ? -1.0f : 1.0f;
        const Vec2 edge{badgeRight ? 1.0f : 0.0f, 0.5f};

        Image* link = CreateImage(&root, "RankLink", Color{0.95f, 0.75f, 0.2f, 0.8f});
        // The link, the badge and the icon leave the raycast to the background, so a drag begun on
        // one of them still scrolls.
        link->SetRaycastTarget(false);
        // It hangs from 2 above the row's bottom edge to 18 below it, which is exactly the list's
        // spacing, so it touches the next row. Change the two together.
        Rt(link)->Place({0.5f, 0}, {0.5f, 1}, {0, 2}, {10, 20});
        row->linkObject = link->gameObject();

        Image* badge = CreateImage(&root, "RankBadge", kAmber);
        badge->SetSprite(Sprite::Circle("RankBadgeDisc", 64));
        badge->SetRaycastTarget(false);
        Rt(badge)->Place(edge, {0.5f, 0.5f}, {side * 56, 0}, {76, 76});
        Label(badge->gameObject(), "RankCaption", "LEVEL", 13, {0.5f, 0.5f}, {0, 19}, {70, 16},
              TextAnchor::MiddleCenter, Color{0.12f, 0.08f, 0.02f, 1});
        row->rankNo = Label(badge->gameObject(), "rankNo", "", 32, {0.5f, 0.5f}, {0, -6}, {70, 40},
                            TextAnchor::MiddleCenter, Color{0.12f, 0.08f, 0.02f, 1});
        row->rankNo->SetFontStyle(Font::Style::Bold);

        Image* icon = CreateImage(&root, "prizeIcon", Color::White());
        icon->SetRaycastTarget(false);
        // Seen from the badge's edge, the badge covers 18 to 94, this icon 118 to 182, the
        // description 196 to 736 and the state text 746 to 916.
        Rt(icon)->Place(edge, {0.5f, 0.5f}, {side * 150, 0}, {64, 64});
        row->prizeIcon = icon;
        // Labels hang from their anchor: the description starts after the icon, the state sits at the
        // other end.
        row->rankPrizeDesc = Label(&root, "rankPrizeDesc", "", 30, edge, {side * 196, 0}, {540, 60},
                                   badgeRight ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
        row->stateText = Label(&root, "stateText", "", 26, {badgeRight ? 0.0f : 1.0f, 0.5f}, {-side * 24, 0},
                               {170, 50}, TextAnchor::MiddleCenter, Color{1, 0.92f, 0.6f, 1});
        row->stateText->SetFontStyle(Font::Style::Bold);
    });
}

}  // namespace

// Builds the panel hidden and leaves it in pages->rankListPanel. The BACK listener holds `pages`
// as a plain pointer, so it must be non-null and outlive the panel.
void BuildRankListPanel(GameObject* root, game::UIManager* pages) {
    GameObject* panel = Layer(root, "RankListPanel", Color{0.03f, 0.05f, 0.11f, 1}, true);
    Label(panel, "RankListTitle", "RANKS", 48, {0.5f, 1}, {0, -91}, {900, 70});
    Btn(panel, "RankBackBtn", "BACK", {0, 1}, {20, -110}, {180, 80}, kGrey)->OnClick().AddListener([pages] {
        pages->ShowRankList(false);
    });

    ScrollRect* scroll = CreateScrollView(panel, "RankScroll", false, true);
    scroll->gameObject()->GetComponent<Image>()->SetColor(Color{0, 0, 0, 0.2f});
    Rt(scroll)->SetAnchors({0.5f, 0}, {0.5f, 1});
    // Stretched between bottom and top, the view is 212 shorter than the panel, 106 at each end;
    // the shift of -94 turns that into 200 and 12.
    Rt(scroll)->SetSizeDelta({1000, -212});
    Rt(scroll)->SetAnchoredPosition({0, -94});  // 200 below the top, 12 above the bottom
    RectTransform* content = scroll->Content();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto* list = content->gameObject()->AddComponent<LayoutGroup>();
    list->SetDirection(LayoutGroup::Direction::Vertical);
    list->SetSpacing(18);
    list->SetPadding(0, 0, 20, 20);
    list->SetChildAlignment(TextAnchor::UpperCenter);
    list->SetFitContent(true);

    panel->AddComponent<game::RankMan>();
    auto* page = panel->AddComponent<game::RankListPage>();
    page->rankPrefLeft = RowTemplate("RankRowLeft", false);
    page->rankPrefRight = RowTemplate("RankRowRight", true);
    page->rankItemsParent = content;
    page->scrollView = scroll;
    // One index ties together the icon, its sprite name and its slot in prizeSprites: slot 2 is
    // World in all three. Reorder the lists together.
    const art::PrizeIcon icons[4] = {art::PrizeIcon::Fuel, art::PrizeIcon::Coin, art::PrizeIcon::World,
                                     art::PrizeIcon::Car};
    const char* names[4] = {"PrizeFuel", "PrizeCoin", "PrizeWorld", "PrizeCar"};
    for (int i = 0; i < 4; ++i)
        page->prizeSprites[static_cast<size_t>(i)] =
            art::MakeSprite(names[i], art::PaintPrizeIcon(icons[i], 64));
    panel->SetActive(false);
    pages->rankListPanel = panel;
}

}  // namespace content
